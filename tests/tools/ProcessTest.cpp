#include "AppErrors.h"
#include "AppUtils.h"
#include "TestSupport.h"
#include "uProcess.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    quint32 exitCode = 12345;
    QString output;
};

ToolRun Shell(const QString &script, const QString &folder = {}, QHash<QString, QString> environment = {})
{
    ToolRun run;
    RunAndCapture({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, std::move(environment)},
                  run.exitCode, folder, run.output);
    return run;
}

} // namespace

TEST(Process, CapturesBothChannelsInOrderWithTheExitCode)
{
    const struct {
        const char *script;
        const char *output;
        quint32 exitCode;
    } cases[] = {
        {"true", "", 0},
        {"echo only-error >&2", "only-error\n", 0},
        {"echo one; echo two >&2; echo three", "one\ntwo\nthree\n", 0},
        {"echo failing; exit 1", "failing\n", 1},
        {"cat; echo stdin-was-empty", "stdin-was-empty\n", 0},   // a tool waiting for input reads end of data
        {"printf '\\357\\273\\277bom'", "bom", 0},               // UTF-8 mark dropped
        {"printf '\\377\\376h\\000i\\000'", "hi", 0},            // UTF-16 LE mark
        {"printf 'caf\\303\\251'", "caf\u00e9", 0},              // no mark: the locale's encoding
    };
    for (const auto &c : cases) {
        const ToolRun run = Shell(QString::fromUtf8(c.script));
        EXPECT_EQ(run.output, QString::fromUtf8(c.output)) << c.script;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.script;
    }
}

TEST(Process, WorkingFolderDefaultsToTheProgramsFolder)
{
    EXPECT_EQ(QDir(Shell(QStringLiteral("pwd")).output.trimmed()).canonicalPath(),
              QDir(GetExeFolder()).canonicalPath());
    testsupport::TempFolder temp;
    EXPECT_EQ(QDir(Shell(QStringLiteral("pwd"), temp.path()).output.trimmed()).canonicalPath(),
              QDir(temp.path()).canonicalPath());
}

TEST(Process, SecretsTravelInTheEnvironmentAndArgumentsStayWhole)
{
    const QString tricky = QStringLiteral("pa ss \"word\" $HOME `id` ; é");
    const ToolRun run = Shell(QStringLiteral("printf '%s|%s' \"$SECRET\" \"$0\""), {}, {{QStringLiteral("SECRET"), tricky}});
    EXPECT_EQ(run.output, tricky + QStringLiteral("|/bin/sh"));

    ToolRun echo;
    RunAndCapture({QStringLiteral("/bin/echo"), {tricky}, {}}, echo.exitCode, {}, echo.output);
    EXPECT_EQ(echo.output, tricky + QLatin1Char('\n'));
}

TEST(Process, AProgramThatCannotStartRaisesAndLeavesTheExitCode)
{
    ToolRun run;
    run.output = QStringLiteral("stale");
    try {
        RunAndCapture({QStringLiteral("/no/such/program"), {}, {}}, run.exitCode, {}, run.output);
        FAIL() << "no error raised";
    } catch (const EAppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("/no/such/program")));
    }
    EXPECT_EQ(run.exitCode, 12345u);
    EXPECT_TRUE(run.output.isEmpty());
}

TEST(Process, JavaCommandUsesThePathUntilFindJre)
{
    const TJavaCommand fresh;
    EXPECT_EQ(fresh.program, QStringLiteral("java"));
    const TCommand command = fresh.For(QStringLiteral("KeyTool.jar"), {QStringLiteral("-list")});
    EXPECT_EQ(command.arguments.mid(command.arguments.size() - 3),
              (QStringList{QStringLiteral("-jar"), QStringLiteral("KeyTool.jar"), QStringLiteral("-list")}));

    const QString java = FindJre();
    EXPECT_EQ(java, GetExeFolder() + QStringLiteral("jre/bin/java"));
    EXPECT_EQ(JavaCommand.program, java);

    ToolRun run;
    RunAndCapture({java, {QStringLiteral("-version")}, {}}, run.exitCode, {}, run.output);
    EXPECT_EQ(run.exitCode, 0u) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("version")));
}

TEST(Process, JavaToolFailuresIncludeARuntimeThatCouldNotRunTheTool)
{
    const struct {
        const char *output;
        bool failed;
    } cases[] = {{"", false},
                 {"all went well, no exception here", false},
                 {"java.io.IOException: Keystore was tampered with", true},
                 {"Error: Unable to access jarfile KeyTool.jar", true},
                 {"Exception in thread \"main\" java.lang.UnsupportedClassVersionError: ...", true},
                 {"Error: Could not find or load main class x", true}};
    for (const auto &c : cases)
        EXPECT_EQ(JavaToolFailed(QString::fromLatin1(c.output)), c.failed) << c.output;
}
