#include "uBundlePublish.h"

#include "AppErrors.h"
#include "uAppBundle.h"
#include "uJarSigner.h"
#include "uLangIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <filesystem>

QString PublishBundle(TPublish &publisher, std::stop_token stop, const TPublishMessage &message)
{
    if (const QString clash = DestinationClash(publisher.input()); !clash.isEmpty())
        throw EAppError(clash);
    TBook &book = publisher.book();
    const QString destination = book.destination;
    // Both lie hidden beside the destination, so the finished bundle only has to be renamed into place.
    const QFileInfo target(destination);
    const QString hidden = target.absolutePath() + QStringLiteral("/.") + target.fileName();
    const QString apk = hidden + QStringLiteral(".apk-part");
    const QString bundle = hidden + QStringLiteral(".part");
    // One build makes a given bundle at a time. The lock of a build that was killed is stale, and
    // the parts that build left are removed.
    QDir().mkpath(target.absolutePath());
    QLockFile lock(hidden + QStringLiteral(".lock"));
    if (!lock.tryLock(0))
        throw EAppError(LangFormat(lang::lsBundleBusy, {destination}));
    QFile::remove(apk);
    QFile::remove(bundle);
    book.destination = apk;
    const auto cleanUp = qScopeGuard([&] {
        book.destination = destination;
        QFile::remove(apk);
        QFile::remove(bundle);
    });
    publisher.PublishApplication();
    if (stop.stop_requested())
        throw ECancelled(LangText(lang::lsBuildCancelled));
    if (message)
        message(LangText(lang::lsProgressBundle));
    WriteAppBundle(apk, bundle, book.FullPackageName());
    TJarSigner signer;
    signer.setStopToken(stop);
    signer.setSession(publisher.toolSession());
    signer.signJarFile(publisher.input().key, bundle);
    std::error_code error;
    std::filesystem::rename(QFileInfo(bundle).filesystemFilePath(), QFileInfo(destination).filesystemFilePath(), error);
    if (error)
        throw EAppError(LangFormat(lang::lsBuildWriteFailed, {QFileInfo(destination).absolutePath(),
                                                              QString::fromStdString(error.message())}));
    return destination;
}
