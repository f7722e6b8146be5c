#include "TestSupport.h"
#include "uCommandLineOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

using TAction = TParsedArguments::TAction;

QStringList Words(const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

struct TProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

QProcessEnvironment BuilderEnvironment(const TempFolder &home, const QString &password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.file(QStringLiteral(".cache")));
    env.remove(QStringLiteral("TESSALY_KEY_PASSWORD"));
    if (password.isEmpty())
        env.remove(QStringLiteral("TESSALY_STORE_PASSWORD"));
    else
        env.insert(QStringLiteral("TESSALY_STORE_PASSWORD"), password);
    return env;
}

void StartBuilder(QProcess &process, const QStringList &arguments, const QProcessEnvironment &env,
                  const QString &program = QStringLiteral(TESSALY_RUNTIME_DIR "/tessaly-build"))
{
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
}

TProgramRun RunBuilder(const QStringList &arguments, const TempFolder &home, const QString &password)
{
    QProcess process;
    StartBuilder(process, arguments, BuilderEnvironment(home, password));
    process.waitForFinished(180000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(CommandLine, ParsesTheTwoFormsAndRefusesWrongUsage)
{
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
    for (const auto &c : cases)
        EXPECT_EQ(ParseBuildArguments(Words(c.arguments)).action, c.action) << c.arguments;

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
    const QString pictures = home.file(QStringLiteral("Bilder für Anna"));
    QDir().mkpath(pictures);
    const QDir examples(QStringLiteral(TESSALY_SOURCE_DIR "/examples/book"));
    for (const QString &name : examples.entryList(QDir::Files))
        QFile::copy(examples.filePath(name), pictures + QLatin1Char('/') + name);
    const QString apk = home.file(QStringLiteral("Märchen Bücher/Book.apk"));
    const QString store = home.file(QStringLiteral("Keys/books.key"));

    const TProgramRun built = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--new-keystore"),
                                          QStringLiteral("--owner"), QStringLiteral("CN=Test"), QStringLiteral("--keystore"),
                                          store, QStringLiteral("-o"), apk, pictures},
                                         home, QStringLiteral("secret123"));
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    const QStringList lines = built.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], apk);
    EXPECT_TRUE(lines[1].contains(QRegularExpression(QStringLiteral("^SHA-256 certificate fingerprint: ([0-9A-F]{2}:){31}[0-9A-F]{2}$"))));
    EXPECT_TRUE(built.err.contains(QStringLiteral("picture 6 of 6")));

    const TProgramRun wrongPassword = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--keystore"),
                                                  store, QStringLiteral("-o"), apk, pictures},
                                                 home, QStringLiteral("not-the-password"));
    EXPECT_EQ(wrongPassword.exitCode, 1);
    EXPECT_FALSE(wrongPassword.err.isEmpty());

    const TProgramRun noPassword = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--keystore"),
                                               store, pictures},
                                              home, QString());
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_TRUE(noPassword.err.contains(QStringLiteral("TESSALY_STORE_PASSWORD")));

    const TProgramRun badPackage = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--package"),
                                               QStringLiteral("com.ex4mple.books.album"), pictures},
                                              home, QStringLiteral("secret123"));
    EXPECT_EQ(badPackage.exitCode, 2);
    EXPECT_TRUE(badPackage.err.contains(QStringLiteral("digits"))) << badPackage.err.toStdString();

    const TProgramRun hyphen = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--package"),
                                           QStringLiteral("com.zenvo.image.my-book"), pictures},
                                          home, QStringLiteral("secret123"));
    EXPECT_EQ(hyphen.exitCode, 2);
    EXPECT_TRUE(hyphen.err.contains(QStringLiteral("The package name must have two or more parts"))) << hyphen.err.toStdString();
}

namespace {

// A store, pictures and a destination, for the tests that watch what a build leaves behind.
struct TBookFixture {
    TempFolder home;
    QString store = home.file(QStringLiteral("books.key"));
    QString picture = home.file(QStringLiteral("page.png"));
    QString apk = home.file(QStringLiteral("out/Book.apk"));

    TBookFixture()
    {
        QImage noise(1200, 1200, QImage::Format_RGB32); // slow enough to convert that a build can be caught
        quint32 state = 1;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, state = state * 1664525u + 1013904223u);
        noise.save(picture);
        const TProgramRun made = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--new-keystore"),
                                             QStringLiteral("--owner"), QStringLiteral("CN=Test"), QStringLiteral("--keystore"),
                                             store, QStringLiteral("-o"), apk, picture},
                                            home, QStringLiteral("secret123"));
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    QStringList arguments(int pictures) const
    {
        return QStringList{QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--thumbnails"),
                           QStringLiteral("--keystore"), store, QStringLiteral("-o"), apk} +
               QStringList(pictures, picture);
    }
    QStringList stagingFolders() const
    {
        return QDir(home.file(QStringLiteral(".cache/zenvo/Tessaly"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST(CommandLine, RefusesADestinationThatIsAnInput)
{
    TBookFixture book;
    const QByteArray store = ReadAll(book.store);
    const QByteArray picture = ReadAll(book.picture);
    for (const QString &destination : {book.store, book.picture}) {
        QStringList arguments = book.arguments(2);
        arguments[arguments.indexOf(QStringLiteral("-o")) + 1] = destination;
        const TProgramRun run = RunBuilder(arguments, book.home, QStringLiteral("secret123"));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("The destination %1 is also").arg(destination))) << run.err.toStdString();
    }
    EXPECT_EQ(ReadAll(book.store), store);
    EXPECT_EQ(ReadAll(book.picture), picture);
}

TEST(CommandLine, CtrlCCancelsCleanly)
{
    TBookFixture book;
    const QByteArray before = ReadAll(book.apk);
    QProcess process;
    StartBuilder(process, book.arguments(60), BuilderEnvironment(book.home, QStringLiteral("secret123")));
    process.setReadChannel(QProcess::StandardError);
    QByteArray err;
    while (!err.contains("picture 1 of 60") && process.waitForReadyRead(60000))
        err += process.readAllStandardError();
    ASSERT_TRUE(err.contains("picture 1 of 60")) << err.toStdString();
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("Build cancelled.")) << err.toStdString();
    EXPECT_FALSE(err.contains("picture 60 of 60"));
    EXPECT_EQ(ReadAll(book.apk), before);
    EXPECT_EQ(book.stagingFolders(), QStringList());
}

// Each user builds in a work folder of their own: one user's build never locks another out.
TEST(CommandLine, TwoUsersBuildOneAfterTheOther)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root to run a build as a second user";
    TBookFixture book;
    TempFolder other;
    const QString otherHome = other.file(QStringLiteral("home"));
    QDir().mkpath(otherHome + QStringLiteral("/out"));
    for (const QString &path : {other.path(), book.home.path()})
        QFile::setPermissions(path, QFile::Permissions(0x7755)); // rwxr-xr-x: the second user reads the fixture
    QFile::setPermissions(book.store, QFile::Permissions(0x6644));
    QFile::setPermissions(book.picture, QFile::Permissions(0x6644));
    ASSERT_EQ(::chown(QFile::encodeName(otherHome).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chown(QFile::encodeName(otherHome + QStringLiteral("/out")).constData(), 65534, 65534), 0);

    const TProgramRun first = RunBuilder(book.arguments(2), book.home, QStringLiteral("secret123"));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();

    QProcessEnvironment env = BuilderEnvironment(book.home, QStringLiteral("secret123"));
    env.insert(QStringLiteral("HOME"), otherHome);
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QStringList arguments = book.arguments(2);
    arguments[arguments.indexOf(QStringLiteral("-o")) + 1] = otherHome + QStringLiteral("/out/Book.apk");
    QProcess second;
    StartBuilder(second,
                 QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                             QStringLiteral("--"), QStringLiteral(TESSALY_RUNTIME_DIR "/tessaly-build")} + arguments,
                 env, QStringLiteral("setpriv"));
    ASSERT_TRUE(second.waitForFinished(180000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(otherHome + QStringLiteral("/out/Book.apk")));
}
