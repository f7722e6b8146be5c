#include "uPngWriter.h"

#include "uDeflate.h"
#include "uPngPalette.h"

#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <zlib.h>

namespace {

constexpr qsizetype IdatChunkSize = 1 << 20;

// The arithmetic is in 16 bits, which the vectoriser packs eight or sixteen to a register.
inline std::int16_t Paeth(std::int16_t a, std::int16_t b, std::int16_t c)
{
    const std::int16_t pa = std::int16_t(std::abs(b - c)), pb = std::int16_t(std::abs(a - c)),
                       pc = std::int16_t(std::abs(a + b - 2 * c));
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

template <int Type>
inline std::int16_t Predict(std::int16_t a, std::int16_t b, std::int16_t c)
{
    if constexpr (Type == 1)
        return a;
    else if constexpr (Type == 2)
        return b;
    else if constexpr (Type == 3)
        return std::int16_t((a + b) >> 1);
    else if constexpr (Type == 4)
        return Paeth(a, b, c);
    else
        return 0;
}

// Filters one row with filter `Type` into `out`; returns the sum of the bytes taken as signed
// values, the usual measure of how well the row will compress. One instance per filter keeps
// the inner loop free of branches.
template <int Type>
quint64 FilterRow(const quint8 *row, const quint8 *above, qsizetype length, int bpp, quint8 *out)
{
    const auto put = [&](qsizetype i, std::int16_t a, std::int16_t c) {
        const quint8 value = quint8(row[i] - Predict<Type>(a, above[i], c));
        out[i] = value;
        return std::uint32_t(std::abs(std::int16_t(qint8(value))));
    };
    quint64 cost = 0;
    // The first pixel has no left neighbour; the rest of the loop needs no test for it.
    for (qsizetype i = 0; i < std::min<qsizetype>(bpp, length); ++i)
        cost += put(i, 0, 0);
    // 32-bit sums over pieces that cannot overflow them vectorise better than one 64-bit sum.
    for (qsizetype from = bpp; from < length; from += qsizetype(1) << 24) {
        std::uint32_t piece = 0;
        for (qsizetype i = from; i < std::min(length, from + (qsizetype(1) << 24)); ++i)
            piece += put(i, row[i - bpp], above[i - bpp]);
        cost += piece;
    }
    return cost;
}

using TFilter = quint64 (*)(const quint8 *, const quint8 *, qsizetype, int, quint8 *);
constexpr TFilter Filters[] = {FilterRow<0>, FilterRow<1>, FilterRow<2>, FilterRow<3>, FilterRow<4>};

// Filters `row` into `out`, prefixed by its filter type, with the filter that minimises the
// row's cost.
void FilterBest(const quint8 *row, const quint8 *above, qsizetype length, int bpp, quint8 *out, quint8 *candidate)
{
    quint64 best = Filters[0](row, above, length, bpp, out + 1);
    out[0] = 0;
    for (int type = 1; type <= 4; ++type) {
        const quint64 cost = Filters[type](row, above, length, bpp, candidate);
        if (cost < best) {
            best = cost;
            out[0] = quint8(type);
            std::copy(candidate, candidate + length, out + 1);
        }
    }
}

// The red, green and blue bytes of a row of opaque 32-bit pixels.
const quint8 *PackedRgb(const uchar *line, int width, QByteArray &out)
{
    const QRgb *pixels = reinterpret_cast<const QRgb *>(line);
    quint8 *to = reinterpret_cast<quint8 *>(out.data());
    for (int x = 0; x < width; ++x) {
        to[3 * x] = quint8(qRed(pixels[x]));
        to[3 * x + 1] = quint8(qGreen(pixels[x]));
        to[3 * x + 2] = quint8(qBlue(pixels[x]));
    }
    return to;
}

void AppendChunk(QByteArray &png, const char *type, const char *data, qsizetype length)
{
    char header[8];
    qToBigEndian<quint32>(quint32(length), header);
    std::copy(type, type + 4, header + 4);
    png.append(header, 8);
    png.append(data, length);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(header + 4), 4);
    if (length > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(length));
    char trailer[4];
    qToBigEndian<quint32>(quint32(crc), trailer);
    png.append(trailer, 4);
}

// zlib's string matching: at its strongest for thumbnails, tiny pictures where every byte
// counts and time does not; lighter for the book's pictures, where it is nearly as small at
// half the time.
class TZlibDeflater {
public:
    TZlibDeflater(std::function<bool(const QByteArray &)> sink, TPngMode mode) : fSink(std::move(sink))
    {
        const bool strongest = mode == TPngMode::maximum;
        fOpen = deflateInit2(&fStream, strongest ? 9 : 5, Z_DEFLATED, 15, strongest ? 9 : 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~TZlibDeflater()
    {
        if (fOpen)
            deflateEnd(&fStream);
    }
    TZlibDeflater(const TZlibDeflater &) = delete;
    TZlibDeflater &operator=(const TZlibDeflater &) = delete;

    bool add(const quint8 *data, std::size_t size) { return fOpen && run(data, size, Z_NO_FLUSH); }
    bool finish() { return fOpen && run(nullptr, 0, Z_FINISH); }

private:
    bool run(const quint8 *data, std::size_t size, int flush)
    {
        fStream.next_in = const_cast<Bytef *>(data);
        fStream.avail_in = uInt(size);
        QByteArray &out = fOut;
        for (;;) {
            fStream.next_out = reinterpret_cast<Bytef *>(out.data());
            fStream.avail_out = uInt(out.size());
            const int result = deflate(&fStream, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            const qsizetype produced = out.size() - qsizetype(fStream.avail_out);
            if (produced > 0 && !fSink(out.left(produced)))
                return false;
            if (flush == Z_FINISH ? result == Z_STREAM_END : fStream.avail_in == 0 && fStream.avail_out > 0)
                return true;
        }
    }

    std::function<bool(const QByteArray &)> fSink;
    z_stream fStream{};
    QByteArray fOut{IdatChunkSize, Qt::Uninitialized};
    bool fOpen = false;
};

// Filters the rows into the compressor, each with the filter that suits it best; with a
// palette, the rows of colour indexes.
template <typename Compressor>
bool CompressRows(const QImage &source, const TPngPalette &palette, Compressor &compressor, const std::stop_token &stop)
{
    const bool alpha = source.hasAlphaChannel();
    const QImage::Format format = !palette.isEmpty() || alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const int bpp = !palette.isEmpty() ? 1 : alpha ? 4 : 3;
    const qsizetype length = !palette.isEmpty() ? palette.rowBytes(source.width()) : qsizetype(source.width()) * bpp;
    const qsizetype stride = length + 1;
    QByteArray filtered(stride, Qt::Uninitialized);
    QByteArray candidate(length, Qt::Uninitialized);
    QByteArray above(length, '\0'); // the row above the first
    // Opaque 32-bit pixels, as photos are decoded, are packed here a row at a time; other
    // formats are converted a few rows at a time: big enough for fast conversion, small beside
    // the picture.
    const bool packs = palette.isEmpty() && source.format() == QImage::Format_RGB32;
    QByteArray packed(packs ? length : 0, Qt::Uninitialized);
    const int band = int(std::clamp<qsizetype>((qsizetype(1) << 20) / std::max<qsizetype>(length, 1), 1, 256));
    for (int top = 0; top < source.height(); top += band) {
        if (stop.stop_requested())
            return false;
        const int count = std::min(band, source.height() - top);
        QImage rows;
        if (!packs) {
            // The band is looked at where it lies, converted without a copy of its own first.
            QImage view(source.constScanLine(top), source.width(), count, source.bytesPerLine(), source.format());
            view.setColorTable(source.colorTable());
            rows = view.convertToFormat(format);
            if (rows.isNull())
                return false;
        }
        for (int y = 0; y < count; ++y) {
            const quint8 *row = packs ? PackedRgb(source.constScanLine(top + y), source.width(), packed) : rows.constScanLine(y);
            if (!palette.isEmpty()) {
                // Indexes are no quantities: differences between them mean nothing, so no filter.
                palette.index(row, source.width(), reinterpret_cast<quint8 *>(filtered.data()) + 1);
                filtered[0] = 0;
            } else {
                FilterBest(row, reinterpret_cast<const quint8 *>(above.constData()), length, bpp,
                           reinterpret_cast<quint8 *>(filtered.data()), reinterpret_cast<quint8 *>(candidate.data()));
                std::copy(row, row + length, above.data());
            }
            if (!compressor.add(reinterpret_cast<const quint8 *>(filtered.constData()), std::size_t(stride)))
                return false;
        }
    }
    return compressor.finish();
}

// Encodes the picture a band of rows at a time and hands each piece of the file to `sink` as it
// is ready, so that a large picture is never held a second time, converted, filtered or
// compressed.
template <typename Sink>
bool StreamPng(const QImage &source, TPngMode mode, const std::stop_token &stop, Sink &&sink)
{
    if (source.isNull())
        return false;
    const TPngPalette palette = TPngPalette::Of(source);
    QByteArray head("\x89PNG\r\n\x1a\n", 8);
    char header[13];
    qToBigEndian<quint32>(quint32(source.width()), header);
    qToBigEndian<quint32>(quint32(source.height()), header + 4);
    header[8] = char(!palette.isEmpty() ? palette.bitDepth() : 8); // bits per channel, or per index
    header[9] = !palette.isEmpty() ? 3 : source.hasAlphaChannel() ? 6 : 2; // palette, RGBA or RGB
    header[10] = header[11] = header[12] = 0;
    AppendChunk(head, "IHDR", header, 13);
    if (!palette.isEmpty()) {
        const QByteArray colours = palette.colours(), alphas = palette.alphas();
        AppendChunk(head, "PLTE", colours.constData(), colours.size());
        if (!alphas.isEmpty())
            AppendChunk(head, "tRNS", alphas.constData(), alphas.size());
    }
    if (!sink(head))
        return false;

    QByteArray chunk;
    const auto idat = [&](const QByteArray &data) {
        chunk.clear();
        AppendChunk(chunk, "IDAT", data.constData(), data.size());
        return sink(chunk);
    };
    // Drawings with few colours repeat shapes, which string matching finds and runs do not.
    bool compressed = false;
    if (mode == TPngMode::pictures && palette.isEmpty()) {
        TRunLengthDeflater deflater(idat);
        compressed = CompressRows(source, palette, deflater, stop);
    } else {
        TZlibDeflater deflater(idat, mode);
        compressed = CompressRows(source, palette, deflater, stop);
    }
    if (!compressed)
        return false;
    chunk.clear();
    AppendChunk(chunk, "IEND", nullptr, 0);
    return sink(chunk);
}

} // namespace

QByteArray EncodePng(const QImage &image, TPngMode mode, std::stop_token stop)
{
    QByteArray png;
    const bool done = StreamPng(image, mode, stop, [&](const QByteArray &piece) {
        png += piece;
        return true;
    });
    return done ? png : QByteArray();
}

bool WritePng(const QImage &image, const QString &path, TPngMode mode, QString *writeError, std::stop_token stop)
{
    if (writeError)
        writeError->clear();
    if (image.isNull())
        return false;
    QSaveFile file(path);
    // Unbuffered: the pieces are large already, and a failed write keeps the system's reason,
    // which a buffered file loses by the time it is committed.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const bool encoded = written && StreamPng(image, mode, stop, [&](const QByteArray &piece) {
        // A short write is retried: the retry fails and sets the system's reason.
        for (qsizetype at = 0; written && at < piece.size();) {
            const qint64 count = file.write(piece.constData() + at, piece.size() - at);
            written = count > 0;
            at += qsizetype(count);
        }
        return written;
    });
    if (encoded && file.commit())
        return true;
    if (writeError && (!written || encoded))
        *writeError = file.errorString();
    return false;
}
