#include "uPngWriter.h"

#include <QSaveFile>
#include <QtEndian>
#include <cstdlib>
#include <libdeflate.h>
#include <memory>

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
quint64 FilterRow(const quint8 *row, const quint8 *above, qsizetype length, int bpp, quint8 *out)
{
    quint64 cost = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = above[i];
        const int c = i >= bpp ? above[i - bpp] : 0;
        int predicted = 0;
        if constexpr (Type == 1)
            predicted = a;
        else if constexpr (Type == 2)
            predicted = b;
        else if constexpr (Type == 3)
            predicted = (a + b) / 2;
        else if constexpr (Type == 4)
            predicted = Paeth(a, b, c);
        const quint8 value = quint8(row[i] - predicted);
        out[i] = value;
        cost += quint64(std::abs(int(qint8(value))));
    }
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
    quint32 crc = libdeflate_crc32(0, header + 4, 4);
    if (length > 0) // a null buffer would ask for the initial value instead
        crc = libdeflate_crc32(crc, data, size_t(length));
    char trailer[4];
    qToBigEndian<quint32>(crc, trailer);
    png.append(trailer, 4);
}

} // namespace

QByteArray EncodePng(const QImage &source, int level)
{
    if (source.isNull())
        return {};
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const QByteArray filtered = FilteredRows(image, alpha ? 4 : 3);

    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(std::clamp(level, 1, 12)), &libdeflate_free_compressor);
    if (!compressor)
        return {};
    QByteArray deflated(qsizetype(libdeflate_zlib_compress_bound(compressor.get(), size_t(filtered.size()))),
                        Qt::Uninitialized);
    const size_t size = libdeflate_zlib_compress(compressor.get(), filtered.constData(), size_t(filtered.size()),
                                                 deflated.data(), size_t(deflated.size()));
    if (size == 0)
        return {};

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    char header[13];
    qToBigEndian<quint32>(quint32(image.width()), header);
    qToBigEndian<quint32>(quint32(image.height()), header + 4);
    header[8] = 8;                 // bits per channel
    header[9] = alpha ? 6 : 2;     // RGBA or RGB
    header[10] = header[11] = header[12] = 0;
    AppendChunk(png, "IHDR", header, 13);
    for (qsizetype at = 0; at < qsizetype(size); at += IdatChunkSize)
        AppendChunk(png, "IDAT", deflated.constData() + at, std::min(IdatChunkSize, qsizetype(size) - at));
    AppendChunk(png, "IEND", nullptr, 0);
    return png;
}

bool WritePng(const QImage &image, const QString &path, int level)
{
    const QByteArray png = EncodePng(image, level);
    if (png.isEmpty())
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
}
