/*
 * Checks the run-length deflate encoder by inflating its output with zlib and comparing it with
 * the input. RunLengthDeflate is tried on empty, tiny, run-heavy, multi-block, random and skewed
 * data. TRunLengthDeflater is fed slices and the pieces given to its sink are joined, and a sink
 * that returns false must make add and finish report false. Output sizes are also held near zlib's
 * own run-length strategy.
 */
#include "uDeflate.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray Inflated(const QByteArray &stream, qsizetype size)
{
    // One byte more than expected lets a stream that inflates one byte too long still decode and
    // then fail the comparison; uncompress sets length to the bytes it wrote.
    QByteArray out(size + 1, '\0');
    uLongf length = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(stream.constData()),
                   uLong(stream.size())) != Z_OK)
        return QByteArrayLiteral("not a valid zlib stream");
    out.resize(qsizetype(length));
    return out;
}

// Symbol counts that grow like Fibonacci numbers (with the block's end, which counts once)
// give a Huffman code 19 bits deep, past deflate's 15, so the lengths have to be limited. One
// block's worth, the commonest symbol next each time unless it would make a run, so that
// every symbol stays a literal.
QByteArray Skewed()
{
    std::vector<int> left;
    // a and b step through the Fibonacci numbers, so the 19 symbols get counts 1, 2, 3, 5, 8 and
    // so on.
    for (int a = 1, b = 2; left.size() < 19; b = a + b, a = b - a)
        left.push_back(a);
    QByteArray data;
    for (;;) {
        int best = -1;
        for (int symbol = 0; symbol < int(left.size()); ++symbol)
            if (left[size_t(symbol)] > 0 && (data.isEmpty() || data.back() != char(symbol + 1)) &&
                (best < 0 || left[size_t(symbol)] > left[size_t(best)]))
                best = symbol;
        if (best < 0)
            return data;
        --left[size_t(best)];
        data += char(best + 1);
    }
}

QByteArray Noise(qsizetype size, int spread)
{
    QByteArray data(size, '\0');
    // A fixed seed gives the same bytes on every run; each byte lies in 0 to spread - 1.
    QRandomGenerator random(3);
    for (char &byte : data)
        byte = char(random.bounded(spread));
    return data;
}

QByteArray ZlibRunLength(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, 1, Z_DEFLATED, 15, 9, Z_RLE);
    // deflateBound sizes the output so the single Z_FINISH call completes the stream, and
    // total_out then trims the unused tail.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

TEST(RunLengthDeflate, EveryStreamInflatesBackToItsBytes)
{
    const struct {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"nothing", {}},
        {"one byte", "x"},
        {"runs of every length", [] {
             QByteArray data;
             for (int run = 1; run < 600; ++run)
                 data += QByteArray(run, char(run));
             return data;
         }()},
        {"many blocks of one byte", QByteArray(5 << 20, '\0')},
        {"noise over several blocks", Noise(300000, 256)},
        {"counts too skewed for 15-bit codes", Skewed()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Inflated(RunLengthDeflate(c.data), c.data.size()), c.data) << c.what;
}

TEST(RunLengthDeflate, PiecesAndRunsAcrossThemMakeOneStream)
{
    // The 1000-byte run of 'a' spans the first two 777-byte slices, so a run has to carry across
    // add calls.
    const QByteArray data = QByteArray(1000, 'a') + Noise(70000, 4) + QByteArray(3000, 'b');
    QByteArray stream;
    int pieces = 0;
    TRunLengthDeflater deflater([&](const QByteArray &piece) {
        stream += piece;
        ++pieces;
        return true;
    });
    for (qsizetype at = 0; at < data.size(); at += 777)
        ASSERT_TRUE(deflater.add(reinterpret_cast<const std::uint8_t *>(data.constData()) + at,
                                 std::size_t(std::min<qsizetype>(777, data.size() - at))));
    ASSERT_TRUE(deflater.finish());
    EXPECT_EQ(Inflated(stream, data.size()), data);

    // finish reports false when its sink refuses, even with nothing added.
    TRunLengthDeflater refused([](const QByteArray &) { return false; });
    EXPECT_FALSE(refused.finish());

    // A sink that refuses a piece in the middle of a block ends the encoding there.
    int offered = 0;
    TRunLengthDeflater refusedLater([&](const QByteArray &) { return ++offered < 2; });
    const QByteArray noise = Noise(4 << 20, 256);
    bool added = true;
    for (qsizetype at = 0; added && at < noise.size(); at += 1 << 20)
        added = refusedLater.add(reinterpret_cast<const std::uint8_t *>(noise.constData()) + at, std::size_t(1) << 20);
    EXPECT_FALSE(added);
    EXPECT_FALSE(refusedLater.finish());
    // The second piece is refused; the loop makes no later add, and finish after the refusal
    // offers no third piece.
    EXPECT_EQ(offered, 2);
}

TEST(RunLengthDeflate, CompressesAsZlibsRunLengthStrategyDoes)
{
    // Filtered photographs look like narrow noise; filtered drawings like long runs.
    for (const QByteArray &data : {Noise(2 << 20, 24), QByteArray(200000, 'z') + Noise(100000, 3)}) {
        const qsizetype ours = RunLengthDeflate(data).size();
        const qsizetype zlib = ZlibRunLength(data).size();
        // One percent over zlib is allowed: a 100000-byte zlib stream permits up to 101000.
        EXPECT_LE(ours, zlib * 101 / 100) << ours << " against " << zlib;
    }
}
