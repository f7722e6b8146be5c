/*
 * Checks the builder's command line in two ways. ParseBuildArguments and ParseOwner are called
 * directly with word lists and owner texts. The built tessaly-build program is also run as a
 * separate process under a temporary HOME, and its exit code, standard output and standard error
 * are checked. The process runs depend on their order: the first one creates the keystore that the
 * wrong-password and no-password runs then try to open.
 */
#include "TestSupport.h"
#include "uCommandLineOptions.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

using TAction = TParsedArguments::TAction;

// Splits on single spaces and drops empty pieces, so "" gives an empty list, which is the
// no-argument case. It also means no argument can hold a space, which is why the parsed case below
// passes "My Book" in a list it builds itself.
QStringList Words(const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

struct TProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The key password variable is always removed. The store password is set only for a non-empty
// password, so passing an empty QString tests the missing-password path. Standard input is the
// null device, so any read from it ends at once instead of waiting.
TProgramRun RunBuilder(const QStringList &arguments, const TempFolder &home, const QString &password)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("TESSALY_KEY_PASSWORD"));
    if (password.isEmpty())
        env.remove(QStringLiteral("TESSALY_STORE_PASSWORD"));
    else
        env.insert(QStringLiteral("TESSALY_STORE_PASSWORD"), password);
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(TESSALY_RUNTIME_DIR "/tessaly-build"), arguments);
    process.waitForFinished(180000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(CommandLine, ParsesTheTwoFormsAndRefusesWrongUsage)
{
    // "--version-code" is refused at 0, at 1001 and for non-digits, but the parsed case below
    // accepts 7. "--new-keystore" on its own is refused, while the process run below builds once
    // it is given --owner and --keystore.
    const struct {
        const char *arguments;
        TAction action;
    } cases[] = {
        {"book.xml", TAction::build},
        {"--name Book a.jpg pics", TAction::build},
        {"-h", TAction::help},
        {"--version", TAction::version},
        {"", TAction::usageError},
        {"a.xml b.xml", TAction::usageError},
        {"--name Book", TAction::usageError},
        {"--version-code 0 book.xml", TAction::usageError},
        {"--version-code 1001 book.xml", TAction::usageError},
        {"--version-code x book.xml", TAction::usageError},
        {"--thumbnails --no-thumbnails book.xml", TAction::usageError},
        {"--new-keystore book.xml", TAction::usageError},
        {"--bogus book.xml", TAction::usageError},
    };
    // The failing case's argument text is streamed after the expectation, so the report names it.
    for (const auto &c : cases)
        EXPECT_EQ(ParseBuildArguments(Words(c.arguments)).action, c.action) << c.arguments;

    // Each option's value lands in its own request field. The two files after the options become
    // the pictures, in the order given.
    const TParsedArguments parsed = ParseBuildArguments(
        {QStringLiteral("-q"), QStringLiteral("--name"), QStringLiteral("My Book"), QStringLiteral("--version-code"),
         QStringLiteral("7"), QStringLiteral("--no-thumbnails"), QStringLiteral("--ads"), QStringLiteral("pub-1"),
         QStringLiteral("-o"), QStringLiteral("x.apk"), QStringLiteral("a.jpg"), QStringLiteral("b.png")});
    ASSERT_EQ(parsed.action, TAction::build);
    EXPECT_EQ(parsed.request.name, QStringLiteral("My Book"));
    EXPECT_EQ(parsed.request.pictures, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")}));
    EXPECT_EQ(parsed.request.versionCode, 7);
    EXPECT_EQ(parsed.request.thumbnails, false);
    EXPECT_EQ(parsed.request.adsPublisherId, QStringLiteral("pub-1"));
    EXPECT_EQ(parsed.request.output, QStringLiteral("x.apk"));
    EXPECT_TRUE(parsed.request.quiet);
}

TEST(CommandLine, OwnerTextBecomesTheSixNameParts)
{
    // A lower-case key ("o=") is accepted, and its value fills part 2. An unknown key or an empty
    // text gives no value at all.
    const auto parts = ParseOwner(QStringLiteral("CN=Ann Lee, o=Picture Books, C=DE"));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ((*parts)[0], QStringLiteral("Ann Lee"));
    EXPECT_EQ((*parts)[2], QStringLiteral("Picture Books"));
    EXPECT_EQ((*parts)[5], QStringLiteral("DE"));
    EXPECT_FALSE(ParseOwner(QStringLiteral("XX=1")).has_value());
    EXPECT_FALSE(ParseOwner(QString()).has_value());
}

TEST(CommandLine, BuildsABookAndReportsFailuresWithTheirExitCodes)
{
    TempFolder home;
    const QString pictures = QStringLiteral(TESSALY_SOURCE_DIR "/examples/book");
    const QString apk = home.file(QStringLiteral("Book.apk"));
    const QString store = home.file(QStringLiteral("Keys/books.key"));

    // Creates the keystore at Keys/books.key with the password "secret123". The runs below depend
    // on this keystore.
    const TProgramRun built = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--new-keystore"),
                                          QStringLiteral("--owner"), QStringLiteral("CN=Test"), QStringLiteral("--keystore"),
                                          store, QStringLiteral("-o"), apk, pictures},
                                         home, QStringLiteral("secret123"));
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    // Standard output holds exactly two lines: the APK path, then the fingerprint as 32 upper-case
    // hex byte pairs joined by colons. Progress goes to standard error instead.
    const QStringList lines = built.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], apk);
    EXPECT_TRUE(lines[1].contains(QRegularExpression(QStringLiteral("^SHA-256 certificate fingerprint: ([0-9A-F]{2}:){31}[0-9A-F]{2}$"))));
    EXPECT_TRUE(built.err.contains(QStringLiteral("picture 6 of 6")));

    // Opens the same keystore with another password. This is a failure while running, so the exit
    // code is 1.
    const TProgramRun wrongPassword = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--keystore"),
                                                  store, QStringLiteral("-o"), apk, pictures},
                                                 home, QStringLiteral("not-the-password"));
    EXPECT_EQ(wrongPassword.exitCode, 1);
    EXPECT_FALSE(wrongPassword.err.isEmpty());

    // No -o is given and no password variable is set. This also exits with 1, and the message
    // names the variable the user must set.
    const TProgramRun noPassword = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--keystore"),
                                               store, pictures},
                                              home, QString());
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_TRUE(noPassword.err.contains(QStringLiteral("TESSALY_STORE_PASSWORD")));

    // A package segment containing a digit is rejected with exit code 2. That code is kept apart
    // from the value 1 used for failures while running.
    const TProgramRun badPackage = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--package"),
                                               QStringLiteral("com.ex4mple.books.album"), pictures},
                                              home, QStringLiteral("secret123"));
    EXPECT_EQ(badPackage.exitCode, 2);
    EXPECT_TRUE(badPackage.err.contains(QStringLiteral("digits"))) << badPackage.err.toStdString();
}
