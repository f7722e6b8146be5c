// The aligner's zip reader on arbitrary bytes: a broken archive raises EZipError. An archive it
// accepts must align, and the aligned copy must then check as aligned.

#include "uZipAligner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const std::filesystem::path &ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::filesystem::path path = base / ("tessaly-zip-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        static const std::filesystem::path removeAtExit = path;
        std::atexit([] { std::filesystem::remove_all(removeAtExit); });
        return path;
    }();
    return folder;
}

constexpr std::uint32_t cAlignment = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::filesystem::path input = ScratchFolder() / "input.zip";
    std::ofstream(input, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data),
                                                                    std::streamsize(size));
    try {
        CheckAlignment(input, cAlignment);
    } catch (const EZipError &) {
        return 0;
    }
    TPendingFile out(ScratchFolder() / "aligned.zip");
    try {
        WriteAligned(input, out, cAlignment);
    } catch (const EZipError &) {
        return 0; // a signing block that aligning would break
    }
    out.close();
    if (!CheckAlignment(out.path(), cAlignment).isAligned())
        std::abort();
    return 0;
}
