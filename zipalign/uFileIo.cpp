/*
 * Implements the bounds-checked reader and the pending output file. TInputFile learns the file's
 * size once when it opens, and every later read goes through seek, which checks the range before
 * moving. copyTo streams a range of the input in 64 KiB chunks into a TPendingFile. TPendingFile
 * creates an exclusive temporary file beside its target and counts the bytes written. It either
 * renames that file over the target in commit or deletes it in its destructor.
 */
#include "uFileIo.h"

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace {

std::string SystemMessage(int error) { return std::generic_category().message(error); }

constexpr std::size_t cCopyChunk = 1 << 16;

} // namespace

TInputFile::TInputFile(const std::filesystem::path &path)
{
    std::error_code error;
    // This rejects directories and missing paths before opening. A nonzero error means the status
    // query itself failed, so its message is used instead.
    if (!std::filesystem::is_regular_file(path, error))
        throw EZipError(error ? "cannot open: " + error.message() : "cannot open: not a regular file");
    fStream.open(path, std::ios::binary);
    if (!fStream)
        throw EZipError("cannot open: " + SystemMessage(errno));
    // The size comes from seeking to the end; tellg returns -1 when that fails.
    fStream.seekg(0, std::ios::end);
    const std::streamoff end = fStream.tellg();
    if (end < 0)
        throw EZipError("cannot read the file's size");
    fSize = static_cast<std::uint64_t>(end);
}

void TInputFile::seek(std::uint64_t offset, std::uint64_t length)
{
    // Comparing length with fSize - offset, instead of offset + length with fSize, cannot
    // overflow. For example, on a 100-byte file offset 10 with a huge length fails the second
    // test. Offset 100 with length 0 passes.
    if (offset > fSize || length > fSize - offset)
        throw EZipError("archive is truncated: a record reaches past the end of the file");
    // A short read earlier leaves failbit set, which would make this seekg fail, so the state is
    // cleared first.
    fStream.clear();
    fStream.seekg(static_cast<std::streamoff>(offset));
    if (!fStream)
        throw EZipError("read error");
}

TBytes TInputFile::readAt(std::uint64_t offset, std::uint64_t length)
{
    seek(offset, length);
    TBytes bytes(static_cast<std::size_t>(length));
    fStream.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(length));
    if (static_cast<std::uint64_t>(fStream.gcount()) != length)
        throw EZipError("read error");
    return bytes;
}

void TInputFile::copyTo(std::uint64_t offset, std::uint64_t length, TPendingFile &out)
{
    seek(offset, length);
    TBytes buffer(cCopyChunk);
    while (length > 0) {
        // For example, a length of 150000 is copied as 65536, 65536 and then 18928 bytes.
        const std::size_t part = length < cCopyChunk ? static_cast<std::size_t>(length) : cCopyChunk;
        fStream.read(reinterpret_cast<char *>(buffer.data()), static_cast<std::streamsize>(part));
        if (static_cast<std::size_t>(fStream.gcount()) != part)
            throw EZipError("read error");
        out.write(buffer.data(), part);
        length -= part;
    }
}

TPendingFile::TPendingFile(const std::filesystem::path &target) : fTarget(target)
{
    std::random_device randomSource;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // "x" claims the name exclusively; a clash with a stray file of the same name just retries.
    for (int attempt = 0; attempt < 16 && !fFile; ++attempt) {
        // The hidden name sits in the target's own folder, so the final rename does not have to
        // cross file systems.
        fPath = folder / ("." + target.filename().string() + "." + std::to_string(randomSource()) + ".tmp");
        fFile.reset(std::fopen(fPath.string().c_str(), "wbx"));
        // Only a name clash is retried, up to 16 names; any other error ends the loop and is
        // reported with its errno.
        if (!fFile && errno != EEXIST)
            break;
    }
    if (!fFile)
        throw EZipError("cannot create the output file in \"" + folder.string() + "\": " + SystemMessage(errno));
}

TPendingFile::~TPendingFile()
{
    // The stream is closed before the file is removed; an uncommitted file, including one left by
    // an exception, is always deleted.
    fFile.reset();
    if (!fCommitted) {
        std::error_code ignored;
        std::filesystem::remove(fPath, ignored);
    }
}

void TPendingFile::write(const std::uint8_t *data, std::size_t size)
{
    if (!fFile)
        throw EZipError("write after close");
    if (std::fwrite(data, 1, size, fFile.get()) != size)
        throw EZipError("cannot write the output file: " + SystemMessage(errno));
    fWritten += size;
}

void TPendingFile::close()
{
    if (!fFile)
        return;
    // errno is saved after fflush because fclose may overwrite it; the message reports the fflush
    // error if the flush failed.
    const bool flushed = std::fflush(fFile.get()) == 0;
    const int error = errno;
    // release() empties fFile even if fclose fails, so a second close() returns at once and
    // write() throws.
    const bool closed = std::fclose(fFile.release()) == 0;
    if (!flushed || !closed)
        throw EZipError("cannot write the output file: " + SystemMessage(flushed ? errno : error));
}

void TPendingFile::commit()
{
    close();
    std::error_code error;
    // std::filesystem::rename replaces an existing target file, which the -f option relies on.
    std::filesystem::rename(fPath, fTarget, error);
    if (error)
        throw EZipError("cannot move the output file into place: " + error.message());
    fCommitted = true;
}
