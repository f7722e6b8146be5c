#pragma once

// Reading what the bundle tests write with tools nobody here wrote.

#include "TestSupport.h"

#include <QProcess>

namespace testsupport {

// What protoc makes of `message` read as `type`, a message of the project's .proto files,
// followed by "exit" and protoc's exit code.
inline QString Decode(const QByteArray &message, const QString &type, const TempFolder &temp)
{
    const QString file = temp.write(QStringLiteral("message.pb"), message);
    QProcess protoc;
    protoc.setStandardInputFile(file);
    protoc.setProcessChannelMode(QProcess::MergedChannels);
    const QString proto = type == QLatin1String("BundleConfig") ? QStringLiteral("Config.proto") : QStringLiteral("Resources.proto");
    protoc.start(QStringLiteral("protoc"), {QStringLiteral("--decode=tessaly.bundle.") + type, QStringLiteral("-I"),
                                            QStringLiteral(TESSALY_SOURCE_DIR "/publish/proto"), proto});
    protoc.waitForFinished(60000);
    return QString::fromUtf8(protoc.readAll()) + QStringLiteral("exit %1").arg(protoc.exitCode());
}

} // namespace testsupport
