/*
 * Tests the aligner at Tools/zipalign by running it as a program and checking its exit code,
 * output and result, with /usr/bin/zipalign as an independent checker. A small zip writer builds
 * awkward archives byte by byte: odd data offsets, extra fields, data descriptors, comments, gaps
 * and signing blocks. A small reader lists each entry's name, method, CRC and stored bytes, so
 * contents can be compared before and after alignment. Three groups follow: archives that must
 * come out aligned with unchanged contents, a signed aligned package that must be copied
 * unchanged, and inputs that must be refused; overwrite and usage rules close the file.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>

// The aligner is tested through its command line, the way the signing step runs it; Debian's
// own aligner checks the results independently.

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// The aligner under test, taken from the built runtime folder.
const QString cOurAligner = QStringLiteral(TESSALY_RUNTIME_DIR "/Tools/zipalign");
// Used only to check results, with -c, never to produce them in the tests.
const QString cDebianAligner = QStringLiteral("/usr/bin/zipalign");

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
    std::string all() const { return (out + err).toStdString(); } // for failure messages
};

// Waits up to 120 s; a timeout is a non-fatal failure, and the run's output is still read. A crash
// or kill leaves exitCode -1, which no case expects.
ToolRun RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    ToolRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// ---- A tiny zip writer and reader, enough to build awkward archives and compare contents.

// Little-endian fields appended one after the other.
struct Fields {
    QByteArray bytes;
    Fields &u16(quint32 value) { bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF)); return *this; }
    Fields &u32(quint32 value) { return u16(value & 0xFFFF).u16(value >> 16); }
    Fields &raw(const QByteArray &more) { bytes += more; return *this; }
};

// Reads past the end give 0, so a broken result fails the comparisons instead of crashing.
quint32 GetLe16(const QByteArray &bytes, qsizetype at)
{
    // A read that would pass either end of bytes gives 0: GetLe16 of a 3-byte array at 2 is 0.
    // GetLe32 joins two such reads, so a 32-bit read half past the end keeps its low half.
    return at < 0 || at + 2 > bytes.size() ? 0 : quint8(bytes[at]) | quint8(bytes[at + 1]) << 8;
}
quint32 GetLe32(const QByteArray &bytes, qsizetype at) { return GetLe16(bytes, at) | GetLe16(bytes, at + 2) << 16; }
// Overwrites four bytes in place, so the size of bytes stays the same.
void SetLe32(QByteArray &bytes, qsizetype at, quint32 value) { bytes.replace(at, 4, Fields().u32(value).bytes); }

// The CRC-32 that zip records, computed bit by bit with the reflected polynomial 0xEDB88320,
// starting from all ones and inverted at the end.
quint32 Crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Deflate data as one uncompressed final block: a valid compressed entry with known bytes.
QByteArray Deflated(const QByteArray &data)
{
    // One stored deflate block. The byte 0x01 marks it final and uncompressed, followed by the
    // length and its one's complement; for 5 bytes that is 01 05 00 FA FF, then the data. data
    // must hold at most 65535 bytes, the most one such block carries.
    const quint32 size = quint32(data.size());
    return Fields().raw("\x01").u16(size).u16(~size & 0xFFFF).raw(data).bytes;
}

// How the sizes follow an entry's data when flag bit 3 is set: Signed writes the optional
// 0x08074b50 signature before the CRC and sizes, Bare writes only the CRC and sizes.
enum class Descriptor { None, Signed, Bare };

struct TestEntry {
    QByteArray name;
    QByteArray data;
    bool compressed = false;
    QByteArray extra;                         // local extra field
    Descriptor descriptor = Descriptor::None; // sizes after the data (flag bit 3)
};

TestEntry Stored(const QByteArray &name, const QByteArray &data, const QByteArray &extra = {},
                 Descriptor descriptor = Descriptor::None)
{
    return {name, data, false, extra, descriptor};
}

TestEntry Compressed(const QByteArray &name, const QByteArray &data, Descriptor descriptor = Descriptor::None)
{
    return {name, data, true, {}, descriptor};
}

struct TestArchive {
    QList<TestEntry> entries;
    QByteArray comment;
    QByteArray gap; // between the last entry and the central directory
};

// Writes the local headers and data in entry order while the central records collect in a separate
// Fields. It then appends the gap, the central directory and the end record with its comment.
// Every entry gets version 20, the same date and time and no central extra field, so only the
// local extra differs between an entry's two headers.
QByteArray MakeZip(const TestArchive &archive)
{
    Fields zip, central;
    for (const TestEntry &entry : archive.entries) {
        const QByteArray payload = entry.compressed ? Deflated(entry.data) : entry.data;
        const quint32 crc = Crc32(entry.data);
        const bool deferred = entry.descriptor != Descriptor::None;
        // The part both headers share; a local header with a descriptor leaves CRC and sizes 0.
        const auto shared = [&](bool local) {
            const bool zero = local && deferred;
            // 26 bytes, from version needed to extra length. Flag 8 marks a descriptor; method 8
            // is deflate and 0 is stored.
            return Fields().u16(20).u16(deferred ? 8 : 0).u16(entry.compressed ? 8 : 0).u16(0).u16(0x21)
                .u32(zero ? 0 : crc).u32(zero ? 0 : quint32(payload.size())).u32(zero ? 0 : quint32(entry.data.size()))
                .u16(quint32(entry.name.size())).u16(local ? quint32(entry.extra.size()) : 0).bytes;
        };
        // The local header offset is zip's size before this entry's local header is appended,
        // which is why the central record is written first.
        central.u32(0x02014b50).u16(20).raw(shared(false)).u16(0).u16(0).u16(0).u32(0).u32(quint32(zip.bytes.size()));
        central.raw(entry.name);
        zip.u32(0x04034b50).raw(shared(true)).raw(entry.name).raw(entry.extra).raw(payload);
        if (entry.descriptor == Descriptor::Signed)
            zip.u32(0x08074b50);
        if (deferred)
            zip.u32(crc).u32(quint32(payload.size())).u32(quint32(entry.data.size()));
    }
    zip.raw(archive.gap);
    // The offset includes the gap, so the directory is found after it.
    const quint32 centralOffset = quint32(zip.bytes.size()), count = quint32(archive.entries.size());
    // Both disk numbers are 0, and the entry count on this disk equals the total.
    zip.raw(central.bytes).u32(0x06054b50).u16(0).u16(0).u16(count).u16(count);
    zip.u32(quint32(central.bytes.size())).u32(centralOffset).u16(quint32(archive.comment.size())).raw(archive.comment);
    return zip.bytes;
}

// One entry as the archive describes it: method and CRC come from its central record, and the
// stored bytes are read at dataOffset for the central compressed size.
struct ReadEntry {
    QByteArray name;
    quint32 method, crc;
    QByteArray stored; // the entry's bytes as they lie in the file
    quint32 dataOffset;
    // Ignoring dataOffset lets an aligned output equal its input, although alignment moves
    // entries.
    bool operator==(const ReadEntry &other) const // everything but the position
    {
        return name == other.name && method == other.method && crc == other.crc && stored == other.stored;
    }
};

// Lets googletest print a ReadEntry in failure messages as its name and data offset.
void PrintTo(const ReadEntry &entry, std::ostream *out)
{
    *out << entry.name.toStdString() << " @" << entry.dataOffset;
}

// Reads a well-formed archive whose comment holds no end-record signature.
QList<ReadEntry> ReadZip(const QByteArray &zip)
{
    // The end record is searched from the back; a comment holding its signature would be taken for
    // it, and an archive without one gives an empty list.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06"));
    QList<ReadEntry> entries;
    if (end < 0)
        return entries;
    // The directory offset is at end+16 and the total entry count at end+10. Each central record
    // is 46 bytes plus its name, extra and comment.
    for (qsizetype at = GetLe32(zip, end + 16), n = 0; n < GetLe16(zip, end + 10); ++n) {
        const quint32 nameLength = GetLe16(zip, at + 28), local = GetLe32(zip, at + 42);
        // Data starts after the local header's 30 bytes and its own name and extra lengths. They
        // are read from the local header, not the central record, since the two extra fields can
        // differ in length, as MakeZip's already do.
        const quint32 dataOffset = local + 30 + GetLe16(zip, local + 26) + GetLe16(zip, local + 28);
        entries.append({zip.mid(at + 46, nameLength), GetLe16(zip, at + 10), GetLe32(zip, at + 16),
                        zip.mid(dataOffset, GetLe32(zip, at + 20)), dataOffset});
        at += 46 + nameLength + GetLe16(zip, at + 30) + GetLe16(zip, at + 32);
    }
    return entries;
}

// Deterministic bytes that differ with seed; i / 251 shifts the pattern every 251 bytes, so it
// does not simply repeat every 256. For seed 1, bytes 0 and 1 are 7 and 138.
QByteArray Filler(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 7 + i / 251) & 0xFF);
    return bytes;
}

// Two stored entries, both at odd offsets.
TestArchive OddArchive()
{
    return {{Stored("a", "first"), Stored("bb", "second entry")}, {}, {}};
}

// ---- Alignment of archives with stored entries at odd offsets.

struct AlignCase {
    const char *label;
    TestArchive archive;
};

void PrintTo(const AlignCase &aCase, std::ostream *out) { *out << aCase.label; }

class ZipAlignArchives : public ::testing::TestWithParam<AlignCase> {};

TEST_P(ZipAlignArchives, StoredEntriesComeOutAlignedWithContentsUnchanged)
{
    const TempFolder folder;
    const QByteArray input = MakeZip(GetParam().archive);
    const QString in = folder.write(QStringLiteral("in.zip"), input), out = folder.file(QStringLiteral("out.apk"));
    // Debian's checker must reject the input, so a pass below cannot come from an archive that was
    // already aligned.
    ASSERT_NE(RunTool(cDebianAligner, {"-c", "4", in}).exitCode, 0) << "the fixture must start unaligned";
    // -c only checks; our aligner must report the same failure, with exit 1.
    const ToolRun check = RunTool(cOurAligner, {"-c", "4", in});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains("Verification FAILED")) << check.all();

    // -f allows writing out, and -v lists each entry with its result.
    const ToolRun align = RunTool(cOurAligner, {"-f", "-v", "4", in, out});
    ASSERT_EQ(align.exitCode, 0) << align.all();
    EXPECT_EQ(align.out.count("Verification succesful"), 1) << align.all();
    for (const TestEntry &entry : GetParam().archive.entries) {
        const QByteArray line = entry.name + (entry.compressed ? " (OK - compressed)" : " (OK)");
        EXPECT_TRUE(align.out.contains(line)) << align.all();
    }
    EXPECT_EQ(RunTool(cDebianAligner, {"-c", "4", out}).exitCode, 0);
    EXPECT_EQ(RunTool(cOurAligner, {"-c", "4", out}).exitCode, 0);

    const QByteArray output = ReadAll(out);
    const QList<ReadEntry> before = ReadZip(input), after = ReadZip(output);
    EXPECT_EQ(after, before);
    for (const ReadEntry &entry : after)
        EXPECT_TRUE(entry.method != 0 || entry.dataOffset % 4 == 0) << entry.name.toStdString();
    // The archive comment stays the last bytes of the file.
    EXPECT_TRUE(output.endsWith(GetParam().archive.comment));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";
}

// Each case is named by its label. Beyond odd offsets, the cases cover an existing local extra
// field, descriptors, empty entries and a comment, a 200000-byte entry, a 13-byte gap before the
// directory and a UTF-8 name.
INSTANTIATE_TEST_SUITE_P(
    ZipAlign, ZipAlignArchives,
    ::testing::Values(
        AlignCase{"OddOffsetsAmongCompressed",
                  {{Stored("a", "one"), Compressed("res/x.xml", Filler(300, 1)), Stored("bb", "two"),
                    Stored("ccc", Filler(77, 2))},
                   {}, {}}},
        AlignCase{"ExistingExtraFieldKept",
                  {{Stored("e", "extra", QByteArray("\xfe\xca\x02\x00\x07\x08", 6))}, {}, {}}},
        AlignCase{"DataDescriptors",
                  {{Stored("d1", "signed descriptor", {}, Descriptor::Signed),
                    Compressed("d2", Filler(40, 3), Descriptor::Bare),
                    Stored("d33", "bare descriptor", {}, Descriptor::Bare)},
                   {}, {}}},
        AlignCase{"EmptyEntriesAndComment",
                  {{Stored("assets/", ""), Stored("assets/empty", ""), Stored("z", "after")},
                   "an archive comment", {}}},
        AlignCase{"EntryLargerThanOneCopyChunk",
                  {{Stored("x", "odd"), Stored("assets/big.png", Filler(200000, 4))}, {}, {}}},
        AlignCase{"GapBeforeTheDirectoryDropped", {{Stored("g", "gap")}, {}, QByteArray(13, '\0')}},
        AlignCase{"NamesPastAscii", {{Stored("a", "x"), Stored("assets/M\xc3\xa4rchen.jpg", "picture")}, {}, {}}}),
    [](const auto &info) { return std::string(info.param.label); });

// ---- A signed package that is already aligned comes out byte for byte.

// A small package built, aligned and signed (schemes v1 to v3) with Debian's tools.
QString MakeSignedPackage(const TempFolder &folder)
{
    folder.write(QStringLiteral("AndroidManifest.xml"),
                 "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"org.example.a\">"
                 "<uses-sdk android:minSdkVersion=\"21\" android:targetSdkVersion=\"30\"/><application/></manifest>");
    folder.write(QStringLiteral("assets/page.bin"), Filler(5001, 5));
    const QString unaligned = folder.file(QStringLiteral("unaligned.apk"));
    const QString package = folder.file(QStringLiteral("signed.apk")), store = folder.file(QStringLiteral("store.p12"));
    const QList<QPair<QString, QStringList>> steps = {
        {"/usr/bin/aapt",
         {"package", "-M", folder.file("AndroidManifest.xml"), "-A", folder.file("assets"), "-0", "bin", "-I",
          "/usr/share/android-framework-res/framework-res.apk", "-F", unaligned}},
        {cDebianAligner, {"4", unaligned, package}},
        {"/usr/lib/jvm/default-java/bin/keytool",
         {"-genkeypair", "-storetype", "PKCS12", "-keystore", store, "-storepass", "secret1", "-alias", "test",
          "-keyalg", "RSA", "-keysize", "2048", "-validity", "1000", "-dname", "CN=Test"}},
        {"/usr/bin/apksigner", {"sign", "--ks", store, "--ks-pass", "pass:secret1", package}},
    };
    // EXPECT rather than ASSERT: a failing step is reported with its output, and the later steps
    // still run. The test's signing-block assertion then stops it.
    for (const auto &[program, arguments] : steps) {
        const ToolRun run = RunTool(program, arguments);
        EXPECT_EQ(run.exitCode, 0) << program.toStdString() << ": " << run.all();
    }
    return package;
}

TEST(ZipAlign, AlignedSignedPackageIsCopiedByteForByte)
{
    const TempFolder folder;
    const QString package = MakeSignedPackage(folder), out = folder.file(QStringLiteral("out.apk"));
    const QByteArray input = ReadAll(package);
    // Without a signing block, the byte-for-byte comparison would not show that signed packages
    // are left alone.
    ASSERT_TRUE(input.contains("APK Sig Block 42")) << "the fixture must carry a signing block";

    const ToolRun align = RunTool(cOurAligner, {"-f", "-v", "4", package, out});
    ASSERT_EQ(align.exitCode, 0) << align.all();
    EXPECT_TRUE(align.out.contains("Verification succesful"));
    EXPECT_TRUE(align.out.contains("assets/page.bin (OK)")) << align.all();
    // The whole file, signing block included, must be unchanged, and apksigner must still accept
    // it.
    EXPECT_TRUE(ReadAll(out) == input);
    const ToolRun verify = RunTool(QStringLiteral("/usr/bin/apksigner"), {"verify", out});
    EXPECT_EQ(verify.exitCode, 0) << verify.all();
}

// ---- Inputs that are refused: a clear message, a failing exit code and no output file.

struct RefusedCase {
    const char *label;
    std::optional<QByteArray> input; // none: the input file is missing
    const char *message;
};

void PrintTo(const RefusedCase &aCase, std::ostream *out) { *out << aCase.label; }

class ZipAlignRefused : public ::testing::TestWithParam<RefusedCase> {};

// For each refused input both modes fail. Aligning gives exit 1 with the message on stderr and
// writes nothing, while checking with -c gives exit 1 with the message on stdout alongside
// Verification FAILED.
TEST_P(ZipAlignRefused, FailsClearlyAndLeavesNoOutput)
{
    const TempFolder folder;
    const QString in = folder.file(QStringLiteral("in.zip")), out = folder.file(QStringLiteral("out.apk"));
    if (GetParam().input)
        folder.write(QStringLiteral("in.zip"), *GetParam().input);

    const ToolRun align = RunTool(cOurAligner, {"-f", "-v", "4", in, out});
    EXPECT_EQ(align.exitCode, 1);
    EXPECT_TRUE(align.err.contains(GetParam().message)) << align.all();
    EXPECT_FALSE(align.out.contains("succesful"));
    EXPECT_FALSE(QFile::exists(out));
    // Hidden files count too, so a leftover temporary file would show. The one file allowed is
    // in.zip, which is absent when the input is missing.
    EXPECT_LE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";

    const ToolRun check = RunTool(cOurAligner, {"-c", "4", in});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains("Verification FAILED")) << check.all();
    EXPECT_TRUE(check.out.contains(GetParam().message)) << check.all();
}

// The record that OddArchiveWith changes: the first central record or the end record.
enum class Record { FirstCentral, End };

// The odd archive with the 32-bit field at `field` of one of its records changed.
QByteArray OddArchiveWith(Record record, qsizetype field, quint32 value)
{
    QByteArray zip = MakeZip(OddArchive());
    const qsizetype end = zip.size() - 22;
    // OddArchive has no comment, so the end record is the last 22 bytes; for FirstCentral, field
    // is counted from the directory offset the end record holds. Field 16 of the end record is the
    // directory offset, while 20 and 42 of a central record are the compressed size and the local
    // header offset.
    SetLe32(zip, (record == Record::End ? end : GetLe32(zip, end + 16)) + field, value);
    return zip;
}

QByteArray OddArchiveCutInHalf()
{
    const QByteArray zip = MakeZip(OddArchive());
    // Half the bytes: the end record, being the last 22, is cut away, so no end signature is left.
    return zip.left(zip.size() / 2);
}

// The last central record is gone, while the end record still counts it.
QByteArray OddArchiveMissingARecord()
{
    QByteArray zip = MakeZip(OddArchive());
    const qsizetype end = zip.size() - 22, central = GetLe32(zip, end + 16);
    // The second central record is found by searching for its signature past the start of the
    // first.
    const qsizetype lastRecord = zip.indexOf("PK\x01\x02", central + 1);
    // Cuts from that record up to the end record, which moves to lastRecord; both count fields
    // still say 2.
    zip.remove(lastRecord, end - lastRecord);
    // end+12 of an end record is the directory size. It now covers only the first record, so the
    // directory is one record short of its count.
    SetLe32(zip, lastRecord + 12, quint32(lastRecord - central));
    return zip;
}

QByteArray OddArchiveWithZip64Locator()
{
    QByteArray zip = MakeZip(OddArchive());
    // A zip64 locator signature followed by 16 zero bytes, 20 bytes in all, put right before the
    // end record. The end record's offsets still hold, since all of it lies after the directory.
    return zip.insert(zip.size() - 22, QByteArray("PK\x06\x07") + QByteArray(16, '\0'));
}

// The frame of a package signing block: its size before and after the (here empty) contents.
QByteArray SigningBlock() { return Fields().u32(24).u32(0).u32(24).u32(0).raw("APK Sig Block 42").bytes; }

// Each expected text is only part of a message, matched with contains; MissingFile writes no
// in.zip at all. The offset cases use 0x7FFFFFF0, far past the file. DataSizePastTheDirectory
// gives the first entry 0x00FFFFFF bytes, while EntriesOverlap gives it 20 instead of its 5,
// reaching into the second entry.
INSTANTIATE_TEST_SUITE_P(
    ZipAlign, ZipAlignRefused,
    ::testing::Values(
        RefusedCase{"MissingFile", std::nullopt, "cannot open"},
        RefusedCase{"EmptyFile", QByteArray(), "not a zip archive"},
        RefusedCase{"PlainText", QByteArray("just some text, not an archive\n"), "not a zip archive"},
        RefusedCase{"CutInHalf", OddArchiveCutInHalf(), "not a zip archive"},
        RefusedCase{"CentralDirectoryCutShort", OddArchiveMissingARecord(), "fewer records"},
        RefusedCase{"DirectoryOffsetOutsideTheFile", OddArchiveWith(Record::End, 16, 0x7FFFFFF0),
                    "central directory does not end"},
        RefusedCase{"LocalOffsetOutsideTheFile", OddArchiveWith(Record::FirstCentral, 42, 0x7FFFFFF0),
                    "offset points outside"},
        RefusedCase{"DataSizePastTheDirectory", OddArchiveWith(Record::FirstCentral, 20, 0x00FFFFFF), "reaches past"},
        RefusedCase{"EntriesOverlap", OddArchiveWith(Record::FirstCentral, 20, 20), "overlaps"},
        RefusedCase{"Zip64", OddArchiveWithZip64Locator(), "zip64"}),
    [](const auto &info) { return std::string(info.param.label); });

// Realigning moves the entries a signing block covers, so the block would be left invalid.
TEST(ZipAlign, UnalignedSignedArchiveIsRefused)
{
    const TempFolder folder;
    TestArchive archive = OddArchive();
    // The signing block goes in the gap, right before the central directory, where a package's
    // signing block lies.
    archive.gap = SigningBlock();
    const QString in = folder.write(QStringLiteral("in.zip"), MakeZip(archive));
    const QString out = folder.file(QStringLiteral("out.apk"));
    // Run without -v; the refusal must still come on stderr and leave no output file.
    const ToolRun align = RunTool(cOurAligner, {"-f", "4", in, out});
    EXPECT_EQ(align.exitCode, 1);
    EXPECT_TRUE(align.err.contains("signed but not aligned")) << align.all();
    EXPECT_FALSE(QFile::exists(out));
}

// ---- Output file handling and usage.

TEST(ZipAlign, ReplacesAnExistingOutputOnlyWithForce)
{
    const TempFolder folder;
    const QString in = folder.write(QStringLiteral("in.zip"), MakeZip(OddArchive()));
    const QString out = folder.write(QStringLiteral("out.apk"), "old contents");
    // Without -f an existing output is kept: exit 1, and the message points at -f.
    const ToolRun refused = RunTool(cOurAligner, {"4", in, out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("-f")) << refused.all();
    EXPECT_EQ(ReadAll(out), "old contents");

    // With -f the old file is replaced by an aligned archive of the same entries.
    EXPECT_EQ(RunTool(cOurAligner, {"-f", "4", in, out}).exitCode, 0);
    EXPECT_EQ(ReadZip(ReadAll(out)), ReadZip(ReadAll(in)));
    EXPECT_EQ(RunTool(cDebianAligner, {"-c", "4", out}).exitCode, 0);
}

TEST(ZipAlign, WrongUsageShowsTheUsageText)
{
    // Each list is malformed: no arguments, a missing input or output, one argument too many, an
    // unknown option, alignment 0, not a number, a number with trailing letters, 8192, -c with -f,
    // and -c with an output file.
    const QList<QStringList> cases = {
        {}, {"4"}, {"-c", "4"}, {"4", "in.zip"}, {"4", "a", "b", "c"}, {"-x", "4", "a", "b"}, {"0", "a", "b"},
        {"four", "a", "b"}, {"4x", "a", "b"}, {"8192", "a", "b"}, {"-c", "-f", "4", "a"}, {"-c", "4", "a", "b"},
    };
    for (const QStringList &arguments : cases) {
        const ToolRun run = RunTool(cOurAligner, arguments);
        // Usage errors exit 2, apart from the exit 1 of a run that fails, and print only to
        // stderr.
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("Usage: ")) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
