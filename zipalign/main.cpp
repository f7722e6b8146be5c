/*
 * Command-line front end that parses the flags, the alignment and the file paths, then either
 * checks an existing archive or writes an aligned copy and checks that. ParseOptions fills a
 * TOptions, and main hands it to Check or Align according to the -c flag. Align streams the copy
 * into a TPendingFile, closes it, reads it back through CheckAlignment and commits it only when
 * every stored entry passes. The exit code is 0 on success, 1 on any failure and 2 on a usage
 * error.
 */
#include "uFileIo.h"
#include "uZipAligner.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int cExitFailure = 1;
constexpr int cExitUsage = 2;
constexpr std::uint32_t cMaxAlignment = 4096;

const char cUsage[] =
    "Usage: zipalign [-f] [-v] ALIGNMENT INFILE OUTFILE\n"
    "       zipalign -c [-v] ALIGNMENT INFILE\n"
    "\n"
    "Writes a copy of INFILE in which the data of every stored (uncompressed) entry starts at a\n"
    "multiple of ALIGNMENT bytes, then verifies the copy.\n"
    "  -c  only check the alignment of INFILE\n"
    "  -f  replace OUTFILE if it exists\n"
    "  -v  list every entry while verifying\n"
    "ALIGNMENT is a whole number from 1 to 4096 (4 for Android packages).\n";

struct TOptions {
    bool check = false;
    bool force = false;
    bool verbose = false;
    std::uint32_t alignment = 0;
    std::vector<std::filesystem::path> files;
};

bool ParseAlignment(std::string_view text, std::uint32_t &alignment)
{
    // Accepts only the whole string as a decimal number in range. For example, "4" gives 4 and
    // passes. "4k" stops parsing at 'k', so the end test fails. "0" and "8192" parse but fail the
    // range test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), alignment);
    return error == std::errc() && end == text.data() + text.size() && alignment >= 1 && alignment <= cMaxAlignment;
}

bool ParseOptions(int argc, char **argv, TOptions &options)
{
    int i = 1;
    // Flags must come before the alignment, and the loop stops at the first argument that does not
    // start with '-'. A combined flag such as "-cv" is not split and counts as unknown.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string_view option = argv[i];
        if (option == "-c")
            options.check = true;
        else if (option == "-f")
            options.force = true;
        else if (option == "-v")
            options.verbose = true;
        else
            return false;
    }
    if (i == argc || !ParseAlignment(argv[i], options.alignment))
        return false;
    options.files.assign(argv + i + 1, argv + argc);
    // Check mode needs exactly one file and refuses -f, while align mode needs exactly two files.
    // For example, "-c -f 4 a.zip" and "4 a.zip" are both usage errors.
    return options.check ? !options.force && options.files.size() == 1 : options.files.size() == 2;
}

void PrintVerification(const std::filesystem::path &archive, const TAlignmentReport &report, bool verbose)
{
    if (verbose)
        std::cout << "Verifying alignment of \"" << archive.string() << "\" (" << report.alignment << ")...\n";
    PrintReport(std::cout, report, verbose);
}

int Check(const TOptions &options)
{
    const std::filesystem::path &archive = options.files[0];
    try {
        const TAlignmentReport report = CheckAlignment(archive, options.alignment);
        PrintVerification(archive, report, options.verbose);
        return report.isAligned() ? 0 : cExitFailure;
    } catch (const EZipError &error) {
        std::cout << "Verification FAILED: \"" << archive.string() << "\": " << error.what() << '\n';
        return cExitFailure;
    }
}

// The copy is checked under its temporary name and moved into place only when it passes, so a
// failed run never leaves an output file.
int Align(const TOptions &options)
{
    const std::filesystem::path &source = options.files[0];
    const std::filesystem::path &target = options.files[1];
    // A failed status query is treated as "no such file"; the later create or rename then reports
    // any real problem.
    std::error_code ignored;
    if (!options.force && std::filesystem::exists(target, ignored)) {
        std::cerr << "zipalign: \"" << target.string() << "\" exists; use -f to replace it\n";
        return cExitFailure;
    }
    try {
        TPendingFile out(target);
        WriteAligned(source, out, options.alignment);
        // Closing flushes every byte to disk before the copy is reopened by the separate reader in
        // CheckAlignment; a write error here throws into the outer handler.
        out.close();
        TAlignmentReport report;
        try {
            // The inner handler keeps structural faults of the copy apart from failures of the
            // source. A verification failure goes to stdout, the same as with -c, and returning
            // here leaves `out` uncommitted, so its destructor deletes the temporary file.
            report = CheckAlignment(out.path(), options.alignment);
        } catch (const EZipError &error) {
            std::cout << "Verification FAILED: \"" << target.string() << "\": " << error.what() << '\n';
            return cExitFailure;
        }
        // The commit comes before printing, so a rename failure throws into the outer handler as
        // "cannot align" and no success line is printed.
        if (report.isAligned())
            out.commit();
        PrintVerification(target, report, options.verbose);
        return report.isAligned() ? 0 : cExitFailure;
    } catch (const EZipError &error) {
        std::cerr << "zipalign: cannot align \"" << source.string() << "\": " << error.what() << '\n';
        return cExitFailure;
    }
}

} // namespace

int main(int argc, char **argv)
{
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << cUsage;
        return cExitUsage;
    }
    return options.check ? Check(options) : Align(options);
}
