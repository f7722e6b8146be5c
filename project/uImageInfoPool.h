#pragma once

// The records of a book's pictures and the pools that hold them. An owning pool (the build's
// list of packed pictures) releases its records when cleared or destroyed; a borrowing pool
// lists records that another pool owns and never releases them.

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class TImageInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString resourceFile READ resourceFile WRITE setResourceFile)
    Q_PROPERTY(QString thumbnailPath READ thumbnailPath WRITE setThumbnailPath)
    Q_PROPERTY(QString fileInApk READ fileInApk WRITE setFileInApk)
public:
    TImageInfo() = default;
    explicit TImageInfo(const QString &resourceFile) : fResourceFile(resourceFile) {}

    // Takes the source picture of `imageInfo`; the package names stay.
    void Copy(const TImageInfo &imageInfo) { fResourceFile = imageInfo.fResourceFile; }

    QString resourceFile() const { return fResourceFile; }
    void setResourceFile(const QString &value) { fResourceFile = value; }
    QString thumbnailPath() const { return fThumbnailPath; }
    void setThumbnailPath(const QString &value) { fThumbnailPath = value; }
    QString fileInApk() const { return fFileInApk; }
    void setFileInApk(const QString &value) { fFileInApk = value; }

private:
    QString fResourceFile;
    QString fThumbnailPath;
    QString fFileInApk;
};

// Non-owning references, in pool order.
using TImageInfoList = QList<TImageInfo *>;

enum class TPoolOwnership { owning, borrowing };

class TImageInfoPool {
public:
    explicit TImageInfoPool(TPoolOwnership ownership = TPoolOwnership::owning);
    TImageInfoPool(const TImageInfoPool &) = delete;
    TImageInfoPool &operator=(const TImageInfoPool &) = delete;
    ~TImageInfoPool();

    // Owning pool: appends the record and takes it over. Returns the record.
    TImageInfo *put(std::unique_ptr<TImageInfo> imageInfo);
    // Borrowing pool: appends a record that another pool owns and outlives this one.
    void put(TImageInfo *imageInfo);

    const TImageInfoList &list() const { return fimageInfos; }
    void Clear();  // an owning pool releases its records, first to last
    TPoolOwnership ownership() const { return fOwnership; }

private:
    TPoolOwnership fOwnership;
    TImageInfoList fimageInfos;
    std::vector<std::unique_ptr<TImageInfo>> fOwned; // empty in a borrowing pool
};
