#pragma once

// The app's archive written front to back in one pass: each entry as it comes, from any thread,
// the data of stored entries starting on a 4-byte boundary (so Android can map them and the
// archive needs no aligning copy), then the central directory. A picture's bytes reach the
// disk once, in the archive itself.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

class TRecord;

class TApkArchive {
public:
    // Creates the archive, replacing a file of that name; raises EAppError when it cannot.
    explicit TApkArchive(const QString &path);
    // An archive that was not finished is removed.
    ~TApkArchive();
    TApkArchive(const TApkArchive &) = delete;
    TApkArchive &operator=(const TApkArchive &) = delete;

    const QString &path() const { return fPath; }

    // Adds an entry; "name/" adds a folder. Safe from several threads at once: the checksum and
    // the compression run in the caller's thread, only the writing takes turns. Raises EAppError.
    void add(const QString &name, const QByteArray &data, bool stored);
    void addFolder(const QString &name);
    // The file's bytes as an entry.
    void addFile(const QString &name, const QString &file, bool stored);
    // Writes the central directory and closes the file; raises EAppError.
    void finish();

private:
    struct TEntry {
        QByteArray name;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint16 method = 0;
        bool folder = false;
        quint32 localOffset = 0;
    };
    void append(TEntry entry, const QByteArray &data);
    // Writes the entry's local header, then has `writeData` write its `size` bytes.
    void append(TEntry entry, qint64 size, const std::function<void()> &writeData);
    void Describe(TRecord &record, std::size_t at, const TEntry &entry) const;
    void write(const char *data, qint64 size);
    [[noreturn]] void fail(const QString &reason) const;

    QString fPath;
    QFile fFile;
    std::mutex fLock;
    std::vector<TEntry> fEntries;
    qint64 fOffset = 0;
    quint16 fTime = 0;
    quint16 fDate = 0;
    bool fFinished = false;
};

// Whether an entry is stored rather than deflated: the assets, which the app maps, and the
// resource table, which Android refuses compressed in apps that target API 30 and later.
bool IsStoredEntry(const QString &name);

// Adds every file below `folder` (hidden ones and `skip` excepted), named relative to it, stored
// or deflated as IsStoredEntry says; with `folders`, every folder below it too (an app package
// needs no folder entries).
void AddFolderTree(TApkArchive &archive, const QString &folder, bool folders, const QString &skip = {});
