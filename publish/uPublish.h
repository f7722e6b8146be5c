#pragma once

// One build, from a project's pictures to a signed, aligned APK: the template is staged, its
// manifest patched, the content written by the subclass, the folder packed, signed and
// aligned into the destination. Every failure raises EAppError and ends the build.

#include "uAppResource.h"
#include "uBook.h"
#include "uSigningKey.h"

class EAppError;
class TApkArchive;
class TToolSession;

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stop_token>

// Everything a build reads, copied before it starts: nothing the user changes meanwhile, and no
// global setting, reaches a running build.
struct TBuildInput {
    TBook book;
    TSigningKey key;
    QStringList pictures; // full paths, in book order
    QString projectFile;  // the project the build came from, if any; never overwritten
};

using TPublishMessage = std::function<void(const QString &text)>;

class TPublish {
public:
    // `procMessage` may be empty; it is called on the thread that runs the build.
    explicit TPublish(TBuildInput input, TPublishMessage procMessage = {});
    virtual ~TPublish();
    TPublish(const TPublish &) = delete;
    TPublish &operator=(const TPublish &) = delete;

    const TBuildInput &input() const { return fInput; }
    // The book, which a build of another form may point at another destination before running.
    TBook &book() { return fInput.book; }
    // A stop request ends the build between steps, between pictures and inside a running tool;
    // the build then raises ECancelled, with its staging folder removed.
    void setStopToken(std::stop_token stop) { fStop = std::move(stop); }
    // The Java process that runs the build's tools; a build without one starts its own.
    void setToolSession(std::shared_ptr<TToolSession> tools) { fTools = std::move(tools); }
    const std::shared_ptr<TToolSession> &toolSession() const { return fTools; }

    // Runs the whole build and returns the destination path.
    QString PublishApplication();

    // The build's work folder, with trailing separator.
    static QString BuildWorkFolder();

protected:
    virtual void InitAppSource(int appType);
    // Writes the app's content: small files into the staging folder, which is packed after,
    // and large ones straight into archive().
    virtual void copyResources(const QString &appTempPath);
    // The app's archive while copyResources runs; entries may be added from any thread.
    TApkArchive &archive() const { return *fArchive; }
    void PublishMessage(const QString &text) const;
    // Raises ECancelled once a stop was requested.
    void CheckStop() const;
    const std::stop_token &stopToken() const { return fStop; }

    std::unique_ptr<TAppResource> FappResource;

private:
    void Build(const QString &staging);
    QString PrepareManifest(const QString &templateFolder, const QString &stagingFolder) const;
    void UpdateManifest(const QString &templateFolder, const QString &stagingFolder, std::stop_token stop) const;
    // Reads the key in the tool session while the pictures are made; `stop` ends it early.
    void PrepareSigner(std::stop_token stop) const;
    // Signs the complete archive and aligns it into the destination.
    void SignPackage(const QString &archive, std::stop_token stop) const;
    void CheckValues() const;
    // Called while `error` is being handled; raises what the caller is told.
    [[noreturn]] void RaiseFailure(const QString &staging, const EAppError &error) const;

    TBuildInput fInput;
    TApkArchive *fArchive = nullptr;
    QString fIntermediate; // the archive being built, beside the destination
    TPublishMessage FOnPublishMessage;
    std::stop_token fStop;
    std::shared_ptr<TToolSession> fTools;
};

// The message that refuses a destination which is also an input of the build (the key store,
// a picture, the icon or the project file); empty when there is no clash.
QString DestinationClash(const TBuildInput &input);

// Packs `folder` into an archive named after `destination`'s file inside the folder; entries
// are relative to the folder, folders are entries, "assets" and "resources.arsc" are stored (and
// aligned) and everything else deflated. Also creates the destination's folder. Empty when no
// archive results.
QString ZipFolder(const QString &folder, const QString &destination);
