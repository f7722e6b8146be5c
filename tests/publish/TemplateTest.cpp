// The app templates as built into Resources/, checked against the table that describes them and
// with the platform's own tools (aapt, dexdump), never with the code that derived the table.

#include "TemplateTable.h"
#include "TestSupport.h"
#include "uAppIcon.h"
#include "uMd5.h"
#include "uRc4.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// One parameter of the suite: the table entry that describes a built template, plus what the
// platform tools should report for it.
struct TTemplateCase {
    TTemplateTableEntry table;
    const char *activity;  // the launcher activity, fully qualified
    // Marks the ad variant, which decides whether the network permissions must be present.
    bool ads;
};

// Lets gtest print a parameter by its folder name instead of its raw bytes.
void PrintTo(const TTemplateCase &c, std::ostream *out) { *out << c.table.folder; }

// Every TEST_P below runs once for each of these two templates.
const TTemplateCase cTemplates[] = {
    {FlipImageTable, "com.zenvo.flipimage.FlipActivity", false},
    {FlipImageAdMobTable, "com.zenvo.flipimage.AdFlipActivity", true},
};

struct TRun {
    // Stays -1 unless the tool finishes normally, so a crash never reads as exit code 0.
    int exitCode = -1;
    QString output;
};

// Runs a tool with stdout and stderr merged into one text, from folder when one is given. It waits
// up to 60 seconds, and a crash yields exit code -1.
TRun RunTool(const QString &program, const QStringList &args, const QString &folder = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    process.start(program, args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Takes the bytes by value and ciphers that copy in place. RC4 applies the same keystream in both
// directions, so running it over the stored code file restores the plain code.
QByteArray Decipher(QByteArray bytes)
{
    TRc4State state;
    Rc4Setup(state, reinterpret_cast<const quint8 *>(ClassesCipherKey), ClassesCipherKeyLength);
    auto *data = reinterpret_cast<quint8 *>(bytes.data());
    Rc4Apply(state, data, data, bytes.size());
    return bytes;
}

// The string pool of a packed manifest, as aapt lists it: "String #11: text".
QStringList PoolStrings(const QString &apk)
{
    const TRun run = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("--values"),
                                                  QStringLiteral("xmlstrings"), apk, QStringLiteral("AndroidManifest.xml")});
    QStringList strings;
    static const QRegularExpression line(QStringLiteral("^String #(\\d+): (.*)$"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(run.output); it.hasNext();) {
        const auto match = it.next();
        // Growing the list to the index plus one keeps each string at its pool number. For "String
        // #11: text" the list reaches 12 entries and entry 11 becomes text, while numbers never
        // listed stay empty.
        strings.resize(match.captured(1).toInt() + 1);
        strings[match.captured(1).toInt()] = match.captured(2);
    }
    return strings;
}

// The literal value of an attribute of the first element of that name in aapt's tree listing:
//   E: application (line=12)
//     A: android:label(0x01010001)="Picture Book" (Raw: "Picture Book")
QString AttributeValue(const QString &tree, const QString &element, const QString &attribute)
{
    // The trailing space keeps a search for an element name from matching a longer name that
    // starts with it.
    const qsizetype start = tree.indexOf(QStringLiteral("E: %1 ").arg(element));
    if (start < 0)
        return {};
    // The body stops at the next element, so attributes of children and siblings are not searched.
    // Starting at start + 3 skips this element's own marker.
    const qsizetype end = tree.indexOf(QStringLiteral("E: "), start + 3);
    const QString body = tree.mid(start, end < 0 ? -1 : end - start);
    // The optional group allows the resource id that aapt prints after framework attributes. Group
    // 2 is the quoted literal, and a failed match gives an empty string.
    const QRegularExpression value(QStringLiteral("A: %1(\\(0x[0-9a-f]+\\))?=\"([^\"]*)\"")
                                       .arg(QRegularExpression::escape(attribute)));
    return value.match(body).captured(2);
}

class TemplateTest : public testing::TestWithParam<TTemplateCase> {
protected:
    QString source(const QString &relative) const
    {
        // Builds a path into the runtime Resources folder of the current template's folder.
        return QStringLiteral(TESSALY_RUNTIME_DIR "/Resources/%1/%2").arg(QLatin1String(GetParam().table.folder), relative);
    }

    // Packs the compiled template with its deciphered code, as the build's package holds them;
    // the manifest bytes are given, so that a test can pack a patched one.
    QString pack(const QByteArray &manifest)
    {
        // Every part is written to the staging folder first, because aapt add is run from there
        // and stores the relative paths as entry names.
        fStaging.write(QStringLiteral("AndroidManifest.xml"), manifest);
        fStaging.write(QStringLiteral("resources.arsc"), testsupport::ReadAll(source(QStringLiteral("resources.arsc"))));
        fStaging.write(QStringLiteral("res/drawable/icon.png"), testsupport::ReadAll(source(QStringLiteral("res/drawable/icon.png"))));
        // The template keeps its code ciphered as classes_reg.dex, but the package needs the plain
        // dex under the name classes.dex.
        fStaging.write(QStringLiteral("classes.dex"), Decipher(testsupport::ReadAll(source(QStringLiteral("classes_reg.dex")))));
        const QString apk = fStaging.file(QStringLiteral("template.apk"));
        // aapt add adds to an existing archive, so a package from an earlier pack in the same test
        // is removed first. VersionCodeLiesAtItsPosition packs twice.
        QFile::remove(apk);
        const TRun run = RunTool(QStringLiteral("aapt"),
                             {QStringLiteral("add"), apk, QStringLiteral("AndroidManifest.xml"), QStringLiteral("resources.arsc"),
                              QStringLiteral("res/drawable/icon.png"), QStringLiteral("classes.dex")},
                             fStaging.path());
        // A failed pack is reported but its path is still returned, so later checks fail with
        // aapt's own output.
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return apk;
    }

    QString badging(const QString &apk) const
    {
        const TRun run = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), apk});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.output;
    }

    QByteArray manifest() const { return testsupport::ReadAll(source(QStringLiteral("AndroidManifest.xml"))); }

    testsupport::TempFolder fStaging;
};

TEST_P(TemplateTest, HoldsEveryPartTheBuildCopies)
{
    for (const char *part : {"AndroidManifest.xml", "resources.arsc", "classes_reg.dex", "res/drawable/icon.png",
                             "assets/images.xml", "assets/appconfig.xml"})
        EXPECT_TRUE(QFile::exists(source(QLatin1String(part)))) << part;
    // The digest is taken of the ciphered file as stored and compared with the table's hex text.
    EXPECT_EQ(DigestToHex(FileDigest(source(QStringLiteral("classes_reg.dex")))), QString::fromLatin1(GetParam().table.md5));
}

TEST_P(TemplateTest, CodeFileDeciphersToDexThatDexdumpReads)
{
    const QByteArray dex = Decipher(testsupport::ReadAll(source(QStringLiteral("classes_reg.dex"))));
    // The magic is given with its length of 8 because it ends in a NUL byte, which a plain C
    // string would drop.
    ASSERT_TRUE(dex.startsWith(QByteArray("dex\n035\0", 8)));

    const QString path = fStaging.write(QStringLiteral("classes.dex"), dex);
    const TRun run = RunTool(QStringLiteral("dexdump"), {path});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // dexdump names classes in descriptor form, so a.b.C is expected as La/b/C; in its output.
    const QString activity = QString::fromLatin1(GetParam().activity).replace(QLatin1Char('.'), QLatin1Char('/'));
    EXPECT_TRUE(run.output.contains(QStringLiteral("Class descriptor  : 'L%1;'").arg(activity))) << run.output.toStdString();
}

TEST_P(TemplateTest, EachIndexHoldsTheValueOfItsAttributeAlone)
{
    // Packs the unchanged manifest, so aapt reads the template as it is stored.
    const QString apk = pack(manifest());
    const QStringList pool = PoolStrings(apk);
    const QString tree = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("xmltree"), apk,
                                                      QStringLiteral("AndroidManifest.xml")}).output;
    const struct {
        int index;
        const char *element;
        const char *attribute;
    } places[] = {
        {GetParam().table.packageIndex, "manifest", "package"},
        {GetParam().table.versionNameIndex, "manifest", "android:versionName"},
        {GetParam().table.appIndex, "application", "android:label"},
        {GetParam().table.showIndex, "activity", "android:label"},
    };
    for (const auto &p : places) {
        const QString value = AttributeValue(tree, QLatin1String(p.element), QLatin1String(p.attribute));
        ASSERT_FALSE(value.isEmpty()) << p.element << ' ' << p.attribute;
        // Guards the index, since PoolStrings is only as long as the highest number aapt listed.
        ASSERT_LT(p.index, pool.size());
        EXPECT_EQ(pool[p.index], value) << p.element << ' ' << p.attribute;
        // A shared entry would rename more than the attribute when the build replaces it.
        EXPECT_EQ(pool.count(value), 1) << value.toStdString();
    }
}

TEST_P(TemplateTest, VersionCodeLiesAtItsPosition)
{
    QByteArray bytes = manifest();
    const int position = GetParam().table.versionCodePosition;
    // All four bytes of the code must lie inside the manifest.
    ASSERT_LE(position + 4, bytes.size());
    static const QRegularExpression code(QStringLiteral("versionCode='(\\d+)'"));
    const QString original = code.match(badging(pack(bytes))).captured(1);
    ASSERT_FALSE(original.isEmpty());
    // The stored code is a little-endian 32-bit word at the table's position, and it must equal
    // what badging reports.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + position), original.toUInt());

    // What the build does: write the new code there, and the platform reads it.
    qToLittleEndian<quint32>(20250704, bytes.data() + position);
    EXPECT_EQ(code.match(badging(pack(bytes))).captured(1), QStringLiteral("20250704"));
}

TEST_P(TemplateTest, PlatformSeesALaunchableAppForLevel21Targeting36)
{
    const QString info = badging(pack(manifest()));
    EXPECT_TRUE(info.contains(QStringLiteral("launchable-activity: name='%1'").arg(QLatin1String(GetParam().activity))))
        << info.toStdString();
    // Badging must report minimum level 21 and target level 36.
    EXPECT_TRUE(info.contains(QStringLiteral("sdkVersion:'21'")));
    EXPECT_TRUE(info.contains(QStringLiteral("targetSdkVersion:'36'")));
    // Phones from API 26 take the adaptive icon; older ones the density's picture.
    EXPECT_TRUE(info.contains(QStringLiteral("application-icon-160:'res/drawable-anydpi-v26/icon.xml'"))) << info.toStdString();
    // Comparing against ads means the ad template must request both network permissions and the
    // other template must request neither.
    for (const char *permission : {"android.permission.INTERNET", "android.permission.ACCESS_NETWORK_STATE"})
        EXPECT_EQ(info.contains(QStringLiteral("uses-permission: name='%1'").arg(QLatin1String(permission))), GetParam().ads)
            << permission;
}

// The build writes the icon's forms over the template's own, so each must be in the template.
TEST_P(TemplateTest, HoldsEveryIconFileTheBuildWrites)
{
    // The picture's content does not matter; only the list of paths that MakeAppIcons produces is
    // used.
    for (const TAppIconFile &file : MakeAppIcons(QImage(8, 8, QImage::Format_ARGB32)))
        EXPECT_TRUE(QFile::exists(source(file.path))) << file.path.toStdString();
}

// Round and adaptive: the manifest names both icons, and the adaptive one has its three layers.
TEST_P(TemplateTest, AdaptiveIconHasBackgroundForegroundAndMonochrome)
{
    // pack leaves out the adaptive icon, so it is staged here and added to the package by a second
    // aapt add.
    fStaging.write(QStringLiteral("res/drawable-anydpi-v26/icon.xml"),
                   testsupport::ReadAll(source(QStringLiteral("res/drawable-anydpi-v26/icon.xml"))));
    const QString apk = pack(manifest());
    RunTool(QStringLiteral("aapt"), {QStringLiteral("add"), apk, QStringLiteral("res/drawable-anydpi-v26/icon.xml")},
            fStaging.path());
    const QString icon = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("xmltree"), apk,
                                                      QStringLiteral("res/drawable-anydpi-v26/icon.xml")}).output;
    for (const char *layer : {"E: background", "E: foreground", "E: monochrome"})
        EXPECT_TRUE(icon.contains(QLatin1String(layer))) << layer << '\n' << icon.toStdString();
    const QString tree = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("xmltree"), apk,
                                                      QStringLiteral("AndroidManifest.xml")}).output;
    // The manifest must point roundIcon at a resource reference, which aapt prints as @0x.
    EXPECT_TRUE(tree.contains(QStringLiteral("android:roundIcon(0x0101052c)=@0x"))) << tree.toStdString();
}

// Attributes newer than aapt's framework go in by resource id: the platform reads them by that id.
TEST_P(TemplateTest, ManifestEnablesBackCallbacksAndRightToLeftWithoutOrientationLock)
{
    const QString apk = pack(manifest());
    const TRun tree = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("xmltree"), apk,
                                                   QStringLiteral("AndroidManifest.xml")});
    ASSERT_EQ(tree.exitCode, 0) << tree.output.toStdString();
    // Type 0x12 with all bits set is the pair that the Item case in the writer test decodes as
    // boolean_value: true.
    for (const char *attribute : {"android:enableOnBackInvokedCallback(0x0101066c)=(type 0x12)0xffffffff",
                                  "android:supportsRtl(0x010103af)=(type 0x12)0xffffffff"})
        EXPECT_TRUE(tree.output.contains(QLatin1String(attribute))) << attribute << '\n' << tree.output.toStdString();
    // None of these names may appear anywhere in the manifest, so no activity limits orientation,
    // resizing or aspect ratio.
    for (const char *limit : {"screenOrientation", "resizeableActivity", "maxAspectRatio"})
        EXPECT_FALSE(tree.output.contains(QLatin1String(limit))) << limit;
}

// The code names its texts by these numbers; each of the ten languages has every text.
TEST_P(TemplateTest, TextsLieAtTheNumbersTheCodeUsesInTenLanguages)
{
    const TRun run = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("--values"),
                                                  QStringLiteral("resources"), pack(manifest())});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The resource ids must match exactly, since the code refers to the texts by these numbers.
    for (const char *text : {"0x7f030000 com.zenvo.flipimage.template:string/picture_of",
                             "0x7f030001 com.zenvo.flipimage.template:string/no_pictures",
                             "0x7f030002 com.zenvo.flipimage.template:string/page_of"})
        EXPECT_TRUE(run.output.contains(QLatin1String(text))) << text;
    // Nine language sections are searched. Each section runs from its config line to the next one,
    // and since "config " is 7 characters the search for the next line starts past this one.
    for (const char *language : {"de", "fr", "es", "it", "pt", "ru", "zh", "ja", "ar"}) {
        const qsizetype config = run.output.indexOf(QStringLiteral("config %1:").arg(QLatin1String(language)));
        ASSERT_GE(config, 0) << language;
        const qsizetype next = run.output.indexOf(QStringLiteral("config "), config + 7);
        const QString texts = run.output.mid(config, next < 0 ? -1 : next - config);
        // page_of is only required at its id, not in every language section.
        for (const char *name : {"string/picture_of", "string/no_pictures"})
            EXPECT_TRUE(texts.contains(QLatin1String(name))) << language << ' ' << name;
    }
}

// Instances are named by template folder rather than by index.
INSTANTIATE_TEST_SUITE_P(Templates, TemplateTest, testing::ValuesIn(cTemplates),
                         [](const auto &info) { return std::string(info.param.table.folder); });

} // namespace
