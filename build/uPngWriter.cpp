#include "uPngWriter.h"

#include <QSaveFile>
#include <QtEndian>
#include <cstdlib>
#include <zlib.h>

namespace {

constexpr qsizetype IdatChunkSize = 1 << 20;

quint8 Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return quint8(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters one row with filter `Type` into `out`; returns the sum of the bytes taken as signed
// values, the usual measure of how well the row will compress. One instance per filter keeps
// the inner loop free of branches.
template <int Type>
inline quint8 Predict(int a, int b, int c)
{
    if constexpr (Type == 1)
        return quint8(a);
    else if constexpr (Type == 2)
        return quint8(b);
    else if constexpr (Type == 3)
        return quint8((a + b) / 2);
    else if constexpr (Type == 4)
        return Paeth(a, b, c);
    else
        return 0;
}

template <int Type>
quint64 FilterRow(const quint8 *row, const quint8 *above, qsizetype length, int bpp, quint8 *out)
{
    quint64 cost = 0;
    const auto put = [&](qsizetype i, int a, int c) {
        const quint8 value = quint8(row[i] - Predict<Type>(a, above[i], c));
        out[i] = value;
        cost += quint64(std::abs(int(qint8(value))));
    };
    // The first pixel has no left neighbour; the rest of the loop needs no test for it.
    for (qsizetype i = 0; i < std::min<qsizetype>(bpp, length); ++i)
        put(i, 0, 0);
    for (qsizetype i = bpp; i < length; ++i)
        put(i, row[i - bpp], above[i - bpp]);
    return cost;
}

using TFilter = quint64 (*)(const quint8 *, const quint8 *, qsizetype, int, quint8 *);
constexpr TFilter Filters[] = {FilterRow<0>, FilterRow<1>, FilterRow<2>, FilterRow<3>, FilterRow<4>};

// Each row, prefixed by its filter type, with the filter that minimises the row's cost.
QByteArray FilteredRows(const QImage &image, int bpp)
{
    const qsizetype length = qsizetype(image.width()) * bpp;
    QByteArray filtered((length + 1) * image.height(), Qt::Uninitialized);
    QByteArray candidate(length, Qt::Uninitialized);
    const QByteArray zeros(length, '\0'); // the row above the first
    for (int y = 0; y < image.height(); ++y) {
        const quint8 *row = image.constScanLine(y);
        const quint8 *above = y > 0 ? image.constScanLine(y - 1) : reinterpret_cast<const quint8 *>(zeros.constData());
        quint8 *out = reinterpret_cast<quint8 *>(filtered.data()) + (length + 1) * y;
        quint64 best = Filters[0](row, above, length, bpp, out + 1);
        out[0] = 0;
        for (int type = 1; type <= 4; ++type) {
            const quint64 cost = Filters[type](row, above, length, bpp, reinterpret_cast<quint8 *>(candidate.data()));
            if (cost < best) {
                best = cost;
                out[0] = quint8(type);
                std::copy(candidate.cbegin(), candidate.cend(), out + 1);
            }
        }
    }
    return filtered;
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

// Run-length matching suits filtered photographs and flat drawings alike: on the books we
// measured it was both smaller and several times faster than full string matching.
QByteArray Deflate(const QByteArray &data, TPngMode mode)
{
    z_stream stream{};
    const bool pictures = mode == TPngMode::pictures;
    if (deflateInit2(&stream, pictures ? 1 : 9, Z_DEFLATED, 15, 9, pictures ? Z_RLE : Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return done ? out : QByteArray();
}

} // namespace

QByteArray EncodePng(const QImage &source, TPngMode mode)
{
    if (source.isNull())
        return {};
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const QByteArray filtered = FilteredRows(image, alpha ? 4 : 3);

    const QByteArray deflated = Deflate(filtered, mode);
    if (deflated.isEmpty())
        return {};

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    char header[13];
    qToBigEndian<quint32>(quint32(image.width()), header);
    qToBigEndian<quint32>(quint32(image.height()), header + 4);
    header[8] = 8;                 // bits per channel
    header[9] = alpha ? 6 : 2;     // RGBA or RGB
    header[10] = header[11] = header[12] = 0;
    AppendChunk(png, "IHDR", header, 13);
    for (qsizetype at = 0; at < deflated.size(); at += IdatChunkSize)
        AppendChunk(png, "IDAT", deflated.constData() + at, std::min(IdatChunkSize, deflated.size() - at));
    AppendChunk(png, "IEND", nullptr, 0);
    return png;
}

bool WritePng(const QImage &image, const QString &path, TPngMode mode)
{
    const QByteArray png = EncodePng(image, mode);
    if (png.isEmpty())
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
}
