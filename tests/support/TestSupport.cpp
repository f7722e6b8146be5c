/*
 * Implements the shared test helpers. TempFolder owns a QTemporaryDir, and every path it hands out
 * is built from path(). IsMessageWithAnyReason formats a language string with a marker as its last
 * argument, then matches the message against the text on either side of the marker.
 */
#include "TestSupport.h"

#include "uLangIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder() : fDir(QDir::tempPath() + QStringLiteral("/tessaly-test-XXXXXX"))
{
    // Throws so that a test stops at construction instead of writing under an invalid path.
    if (!fDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::path() const { return fDir.path() + QLatin1Char('/'); }

QString TempFolder::file(const QString &relative) const { return path() + relative; }

QString TempFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    // A short write counts as a failure too.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
    return target;
}

QByteArray ReadAll(const QString &path)
{
    QFile in(path);
    // A missing or unreadable file reads as an empty array.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

::testing::AssertionResult IsMessageWithAnyReason(const QString &message, int id, QVariantList args)
{
    const QString mark = QStringLiteral("\x1f");
    const QStringList around = LangFormat(id, args << mark).split(mark);
    // For a format "Cannot sign: %1." the pieces are "Cannot sign: " and "."; "Cannot sign: bad
    // key." passes, but "Cannot sign: ." fails the size check, because the reason must have at
    // least one character.
    if (around.size() == 2 && message.startsWith(around[0]) && message.endsWith(around[1]) &&
        message.size() > around[0].size() + around[1].size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << message.toStdString();
}

} // namespace testsupport
