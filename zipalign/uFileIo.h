#pragma once

// File access for the aligner: a bounds-checked reader and an output written beside its final
// name. Plain C++ so the tool needs nothing beyond the standard library.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

// Every failure the aligner reports; the message says what is wrong, without the file's path.
class EZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TBytes = std::vector<std::uint8_t>;

class TPendingFile;

// A file read at offsets that are checked against its size first, so a corrupt archive can
// never make a read run past the end.
class TInputFile {
public:
    explicit TInputFile(const std::filesystem::path &path);

    std::uint64_t size() const { return fSize; }
    TBytes readAt(std::uint64_t offset, std::uint64_t length);
    void copyTo(std::uint64_t offset, std::uint64_t length, TPendingFile &out);

private:
    void seek(std::uint64_t offset, std::uint64_t length);

    std::ifstream fStream;
    std::uint64_t fSize = 0;
};

// A new file written under a temporary name in its target's folder and renamed over the target
// only by commit(), so a failure at any point leaves no partial file behind.
class TPendingFile {
public:
    explicit TPendingFile(const std::filesystem::path &target);
    ~TPendingFile();
    TPendingFile(const TPendingFile &) = delete;
    TPendingFile &operator=(const TPendingFile &) = delete;

    void write(const std::uint8_t *data, std::size_t size);
    void write(const TBytes &bytes) { write(bytes.data(), bytes.size()); }
    std::uint64_t written() const { return fWritten; }
    void close();                                        // raises on a disk error
    const std::filesystem::path &path() const { return fPath; }
    void commit();                                       // renames over the target

private:
    struct TCloser {
        void operator()(std::FILE *file) const { std::fclose(file); }
    };

    std::filesystem::path fTarget;
    std::filesystem::path fPath;
    std::unique_ptr<std::FILE, TCloser> fFile;
    std::uint64_t fWritten = 0;
    bool fCommitted = false;
};
