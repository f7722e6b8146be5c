#include "uKeyTool.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uProcess.h"

#include <QDir>
#include <QHash>

namespace {

const QString KeyToolJar = QStringLiteral("KeyTool.jar");
const QString StorePasswordVariable = QStringLiteral("TESSALY_STORE_PASSWORD");
const QString KeyPasswordVariable = QStringLiteral("TESSALY_KEY_PASSWORD");
const QString NewPasswordVariable = QStringLiteral("TESSALY_NEW_PASSWORD");

QStringList ListArguments(const QString &name)
{
    return {QStringLiteral("-list"), QStringLiteral("-keystore"), name,
            QStringLiteral("-storepass:env"), StorePasswordVariable};
}

} // namespace

bool KeyToolReportsFailure(const QString &output)
{
    return JavaToolFailed(output);
}

void ParseKeyList(const QString &output, QStringList *keys)
{
    if (!keys)
        return;
    // The tool ends its lines with the platform's line end; cut at CR LF after folding bare LFs into it.
    QString text = output;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QStringList lines;
    SplitText(text, QStringLiteral("\r\n"), &lines);
    for (const QString &line : std::as_const(lines)) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0)
            keys->append(line.left(comma));
    }
}

TKeyTool::TKeyTool(QObject *parent)
    : QObject(parent), fKeyRootPath(AddTrailingBackslash(GetUserDataFolder() + QStringLiteral("Keys"))),
      fToolPath(GetToolsFolder())
{
    QDir().mkpath(fKeyRootPath);
}

QString TKeyTool::DistinguishedName() const
{
    return QStringLiteral("CN = ") + fCreatorName + QStringLiteral(" OU = ") + fOrganizationalUnit +
           QStringLiteral(" O = ") + fOrganizational + QStringLiteral(" L = ") + fCityOrLocality +
           QStringLiteral(" ST = ") + fStateOrProvince + QStringLiteral(" C = ") + fCountryCode +
           QStringLiteral(" ");
}

QString TKeyTool::RunKeyTool(const QStringList &arguments, const QHash<QString, QString> &passwords) const
{
    TCommand command = JavaCommand.For(KeyToolJar, arguments);
    for (auto it = passwords.cbegin(); it != passwords.cend(); ++it)
        command.environment.insert(it.key(), it.value());
    quint32 exitCode = 0;
    QString output;
    RunAndCapture(command, exitCode, fToolPath, output);
    return output;
}

void TKeyTool::CreateKey()
{
    fKeyName = ExtractFileTitle(fKeyPath).toLower();
    const qint64 days = qint64(fValidity) * 365; // leap days are not counted
    const QStringList arguments = {
        QStringLiteral("-genkey"),  QStringLiteral("-v"),
        QStringLiteral("-keystore"), fKeyPath,
        QStringLiteral("-alias"),    fKeyName,
        QStringLiteral("-keyalg"),   QStringLiteral("RSA"),
        QStringLiteral("-keysize"),  QStringLiteral("2048"),
        QStringLiteral("-validity"), QString::number(days),
        QStringLiteral("-keypass:env"), KeyPasswordVariable,
        QStringLiteral("-storepass:env"), StorePasswordVariable,
        QStringLiteral("-dname"),    DistinguishedName(),
    };
    const QString output =
        RunKeyTool(arguments, {{KeyPasswordVariable, fKeyPassword}, {StorePasswordVariable, fKeyPassword}});
    if (KeyToolReportsFailure(output))
        throw EAppError(output);
}

bool TKeyTool::ValidateStorePassword(const QString &name, const QString &password) const
{
    return !KeyToolReportsFailure(RunKeyTool(ListArguments(name), {{StorePasswordVariable, password}}));
}

bool TKeyTool::ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                                   const QString &keypass) const
{
    // Changing the key's password to the one it has succeeds only when store password, alias
    // and key password are all right, and leaves the store as it was.
    const QStringList arguments = {
        QStringLiteral("-keypasswd"), QStringLiteral("-alias"), key,
        QStringLiteral("-keypass:env"), KeyPasswordVariable,
        QStringLiteral("-new:env"), NewPasswordVariable,
        QStringLiteral("-storepass:env"), StorePasswordVariable,
        QStringLiteral("-keystore"), name,
    };
    const QString output = RunKeyTool(arguments, {{KeyPasswordVariable, keypass},
                                                  {NewPasswordVariable, keypass},
                                                  {StorePasswordVariable, password}});
    return !KeyToolReportsFailure(output);
}

void TKeyTool::GetKeyList(const QString &name, const QString &password, QStringList *keys) const
{
    if (!keys)
        return;
    ParseKeyList(RunKeyTool(ListArguments(name), {{StorePasswordVariable, password}}), keys);
}
