/*
 * Checks that TAppResource copies a template folder into a staging folder, deciphers the
 * RC4-enciphered code file on the way, and refuses code files whose digest or index does not match
 * its table. The fixture writes a template under Resources/Book with assets, res, a table file, a
 * manifest, a .svn folder and the enciphered classes_reg.dex, then records the hex MD5 of that
 * file. TTestResource registers that digest as entry 1 of the classes table, so tests ask for
 * index 1 to succeed and index 2 to fail. Staging-folder names and DecryptClasses on empty and
 * missing files are checked separately.
 */
#include "AppUtils.h"
#include "TestSupport.h"
#include "uAppResource.h"
#include "uMd5.h"
#include "uRc4.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// The plain code the staged classes.dex must equal byte for byte. The header holds a NUL, so its
// length of 8 is given explicitly rather than read up to the first zero.
const QByteArray Dex = QByteArray("dex\n035\0", 8) + QByteArray("the code of the book");

// Takes the bytes by value and returns them RC4-enciphered with the program's classes key. RC4 is
// its own inverse, so this gives the form that deciphering has to turn back into Dex.
QByteArray Encipher(QByteArray bytes)
{
    TRc4State state;
    // The key schedule is set up fresh on each call, so every call starts at the beginning of the
    // keystream and equal inputs give equal outputs.
    Rc4Setup(state, reinterpret_cast<const quint8 *>(ClassesCipherKey), ClassesCipherKeyLength);
    // Works in place on the local copy; bytes.data() detaches it from the caller's array, so the
    // caller's bytes stay unchanged.
    Rc4Apply(state, reinterpret_cast<const quint8 *>(bytes.constData()), reinterpret_cast<quint8 *>(bytes.data()),
             bytes.size());
    return bytes;
}

// A template folder laid out like the shipped ones, with a table that describes it.
class TTestResource : public TAppResource {
public:
    // Rooted at <temp>/Resources with the name Book, so getRootPath yields Resources/Book/ as the
    // first test expects.
    TTestResource(const TempFolder &temp, const QString &md5) : TAppResource(QStringLiteral("Book"), temp.file(QStringLiteral("Resources")))
    {
        // Registers the code file as index 1 with the given digest. Passing a different digest is
        // how a test makes validation fail.
        fClasses.append({1, md5, QStringLiteral("classes_reg.dex")});
    }
};

class AppResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fTemp.write(QStringLiteral("Resources/Book/assets/images.xml"), "<images/>");
        // A version-control folder that copying must leave out.
        fTemp.write(QStringLiteral("Resources/Book/assets/.svn/entries"), "x");
        fTemp.write(QStringLiteral("Resources/Book/res/drawable/icon.png"), "png");
        fTemp.write(QStringLiteral("Resources/Book/resources.arsc"), "arsc");
        // In the template, but the copy must not include it.
        fTemp.write(QStringLiteral("Resources/Book/AndroidManifest.xml"), "manifest");
        // Written enciphered, so the digest taken next is of the enciphered bytes, not of Dex.
        const QString code = fTemp.write(QStringLiteral("Resources/Book/classes_reg.dex"), Encipher(Dex));
        fMd5 = DigestToHex(FileDigest(code));
    }
    QString root() const { return fTemp.file(QStringLiteral("Resources/Book/")); }
    QString stage() const { return fTemp.file(QStringLiteral("stage/")); }

    TempFolder fTemp;
    QString fMd5;
};

} // namespace

TEST_F(AppResourceTest, CopiesTheTemplateAndDeciphersTheCode)
{
    TTestResource resource(fTemp, fMd5);
    EXPECT_EQ(resource.getRootPath(), root());
    EXPECT_TRUE(resource.ValidateClasses(1));
    // Stale files already in the stage show that copying overwrites them.
    fTemp.write(QStringLiteral("stage/classes.dex"), "stale");
    fTemp.write(QStringLiteral("stage/resources.arsc"), "stale");

    ASSERT_TRUE(resource.CopyResources(stage(), 1));
    EXPECT_EQ(ReadAll(stage() + QStringLiteral("classes.dex")), Dex);
    EXPECT_EQ(ReadAll(stage() + QStringLiteral("resources.arsc")), QByteArray("arsc"));
    EXPECT_EQ(ReadAll(stage() + QStringLiteral("assets/images.xml")), QByteArray("<images/>"));
    EXPECT_TRUE(QFileInfo::exists(stage() + QStringLiteral("res/drawable/icon.png")));
    EXPECT_FALSE(QFileInfo::exists(stage() + QStringLiteral("assets/.svn")));
    EXPECT_FALSE(QFileInfo::exists(stage() + QStringLiteral("AndroidManifest.xml"))); // the manifest step writes it
    // The descriptor is copied only when the template has one; the next step adds it and copies
    // again.
    EXPECT_FALSE(QFileInfo::exists(stage() + QStringLiteral("assembly-descriptor.xml")));

    fTemp.write(QStringLiteral("Resources/Book/assembly-descriptor.xml"), "descriptor");
    ASSERT_TRUE(resource.CopyResources(stage(), 1));
    EXPECT_EQ(ReadAll(stage() + QStringLiteral("assembly-descriptor.xml")), QByteArray("descriptor"));
}

TEST_F(AppResourceTest, ADamagedOrUnknownCodeFileFailsTheChecks)
{
    TTestResource resource(fTemp, fMd5);
    // Index 2 has no table entry, so validation and copying both refuse it.
    EXPECT_FALSE(resource.ValidateClasses(2));
    EXPECT_FALSE(resource.CopyResources(stage(), 2));
    // A digest that differs only in letter case is refused, so the comparison does not ignore
    // case.
    EXPECT_FALSE(TTestResource(fTemp, fMd5.toUpper()).ValidateClasses(1));

    QByteArray damaged = Encipher(Dex);
    // One flipped bit changes the file's MD5, so it no longer matches the registered digest.
    damaged[3] = static_cast<char>(damaged[3] ^ 1);
    fTemp.write(QStringLiteral("Resources/Book/classes_reg.dex"), damaged);
    EXPECT_FALSE(resource.ValidateClasses(1));
    QFile::remove(root() + QStringLiteral("classes_reg.dex"));
    EXPECT_FALSE(resource.ValidateClasses(1));
}

TEST_F(AppResourceTest, AMissingResFolderFailsAfterTheAssetsWereCopied)
{
    // Without res the copy fails partway through: assets are already in the stage and stay there.
    QDir(root() + QStringLiteral("res")).removeRecursively();
    TTestResource resource(fTemp, fMd5);
    EXPECT_FALSE(resource.CopyResources(stage(), 1));
    EXPECT_TRUE(QFileInfo::exists(stage() + QStringLiteral("assets/images.xml")));
}

TEST_F(AppResourceTest, StagingFolderNamesHaveTenDigitsFromOneToEight)
{
    TTestResource resource(fTemp, fMd5);
    const QRegularExpression form(QStringLiteral("^Book[1-8]{10}$"));
    const QString first = resource.ApplicationFolder();
    const QString second = resource.ApplicationFolder();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    // Two calls must give different names, so each call draws a new name.
    EXPECT_NE(first, second);
}

TEST_F(AppResourceTest, DecipheringAnEmptyFileGivesAnEmptyFile)
{
    const QString empty = fTemp.write(QStringLiteral("empty.bin"), QByteArray());
    const QString target = fTemp.file(QStringLiteral("out.dex"));
    EXPECT_TRUE(DecryptClasses(empty, target));
    EXPECT_EQ(QFileInfo(target).size(), 0);
    // A missing source makes DecryptClasses fail, while an empty source succeeds.
    EXPECT_FALSE(DecryptClasses(fTemp.file(QStringLiteral("missing")), target));
}
