#include "uProcess.h"

#include "AppErrors.h"
#include "AppUtils.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>

TJavaCommand JavaCommand;

TCommand TJavaCommand::For(const QString &jarName, const QStringList &toolArguments) const
{
    TCommand command{program, arguments + QStringList{jarName} + toolArguments, {}};
#ifdef Q_OS_LINUX
    // Java decodes its arguments and file names in the locale's encoding; we pass UTF-8.
    command.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
#endif
    return command;
}

QString FindJre()
{
    const QString java = GetExeFolder() + QStringLiteral("jre/bin/java");
    JavaCommand.program = java;
    JavaCommand.arguments = JavaToolArguments;
    return java;
}

bool JavaToolFailed(const QString &output)
{
    static const QString Words[] = {QStringLiteral("Exception"), QStringLiteral("UnsupportedClassVersionError"),
                                    QStringLiteral("NoClassDefFoundError"), QStringLiteral("Unable to access jarfile"),
                                    QStringLiteral("Could not find or load main class")};
    for (const QString &word : Words)
        if (output.contains(word))
            return true;
    return false;
}

QString GetToolsFolder() { return GetExeFolder() + QStringLiteral("Tools/"); }

QString DecodeToolOutput(const QByteArray &bytes)
{
    const struct {
        QByteArray mark;
        QStringConverter::Encoding encoding;
    } marks[] = {{QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
                 {QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
                 {QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8}};
    for (const auto &m : marks) {
        if (bytes.startsWith(m.mark)) {
            QStringDecoder decoder(m.encoding, QStringConverter::Flag::Stateless);
            return decoder.decode(bytes.mid(m.mark.size()));
        }
    }
    return QString::fromLocal8Bit(bytes);
}

namespace {

// On the user-interface thread the window keeps painting while a tool runs; input waits, so
// no second piece of work can start meanwhile.
void WaitForEnd(QProcess &process)
{
    const bool onUiThread = QCoreApplication::instance() &&
                            QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!onUiThread) {
        process.waitForFinished(-1);
        return;
    }
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void RunAndCapture(const TCommand &command, quint32 &exitCode, const QString &workingFolder, QString &output)
{
    output.clear();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(workingFolder.isEmpty() ? GetExeFolder() : workingFolder);
    if (!command.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto it = command.environment.cbegin(); it != command.environment.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
    }
    process.start(command.program, command.arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        throw EAppError(QStringLiteral("Cannot start \"%1\": %2").arg(command.program, process.errorString()));
    WaitForEnd(process);
    exitCode = process.exitStatus() == QProcess::NormalExit ? static_cast<quint32>(process.exitCode()) : 1u;
    output = DecodeToolOutput(process.readAll());
}
