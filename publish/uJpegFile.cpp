#include "uJpegFile.h"

#include "uJpegEntropy.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

constexpr quint8 SOI = 0xD8, EOI = 0xD9, SOS = 0xDA, DQT = 0xDB, DNL = 0xDC, DRI = 0xDD, EXP = 0xDF;
constexpr quint8 DHT = 0xC4, JPG = 0xC8, DAC = 0xCC, APP0 = 0xE0, APP1 = 0xE1, APP14 = 0xEE, COM = 0xFE, TEM = 0x01;

// An Adobe segment tells a decoder how the colour channels are coded in its first 12 bytes
// ("Adobe", a version, two flag words, the transform); anything after them is no decoder's.
constexpr int AdobeLength = 12;

bool IsFrame(quint8 marker) { return marker >= 0xC0 && marker <= 0xCF && marker != DHT && marker != JPG && marker != DAC; }
bool IsRestart(quint8 marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Components named R, G and B hold colours as they are, as decoders read such a frame.
bool NamesRgb(const TJpegCoding &coding)
{
    return coding.components.size() == 3 && coding.components[0].id == 'R' && coding.components[1].id == 'G' &&
           coding.components[2].id == 'B';
}

// The orientation tag (0x0112) of the first image directory of an EXIF block: "Exif\0\0", then
// a TIFF header in either byte order.
int ExifOrientation(const QByteArray &payload)
{
    if (!payload.startsWith(QByteArrayLiteral("Exif\0\0")))
        return 1;
    const QByteArray tiff = payload.mid(6);
    const bool little = tiff.startsWith("II");
    if (!little && !tiff.startsWith("MM"))
        return 1;
    const auto read16 = [&](qsizetype at) -> int {
        if (at < 0 || at + 2 > tiff.size())
            return -1;
        const uchar *p = reinterpret_cast<const uchar *>(tiff.constData()) + at;
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    const auto read32 = [&](qsizetype at) -> qint64 {
        if (at < 0 || at + 4 > tiff.size())
            return -1;
        const uchar *p = reinterpret_cast<const uchar *>(tiff.constData()) + at;
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    const qint64 directory = read32(4);
    const int entries = read16(directory);
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + qint64(i) * 12;
        if (read16(entry) == 0x0112 && read16(entry + 2) == 3) {
            const int value = read16(entry + 8);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

// Values of the first quantisation table in a DQT segment's payload (8 or 16 bits a value).
qint64 FirstTableSum(const QByteArray &payload)
{
    if (payload.isEmpty())
        return 0;
    const bool wide = (quint8(payload[0]) >> 4) != 0;
    if (payload.size() < 1 + 64 * (wide ? 2 : 1))
        return 0;
    qint64 sum = 0;
    for (int i = 0; i < 64; ++i)
        sum += wide ? qFromBigEndian<quint16>(payload.constData() + 1 + 2 * i) : quint8(payload[1 + i]);
    return sum;
}

// The pixels of one MCU: 8 x 8 for a single channel, else 8 times the largest sampling factors.
QSize BlockSize(const TJpegCoding &coding)
{
    if (coding.components.size() == 1)
        return {8, 8};
    int h = 1, v = 1;
    for (const TJpegComponent &c : coding.components) {
        h = std::max(h, c.h);
        v = std::max(v, c.v);
    }
    return {8 * h, 8 * v};
}

// What decoders take, and what they refuse however well the codes walk.
constexpr int LargestSide = 65500;
constexpr int MostBlocksInMcu = 10;

// The dequantised DC level of a block as a decoder at an eighth of the size gives it.
int Level(int coefficient, int quant) { return std::clamp(((coefficient * quant + 4) >> 3) + 128, 0, 255); }

// The picture at an eighth of its size, one pixel per luma block from the blocks' DC
// coefficients, the other components taken from the block that covers the pixel; grey or
// YCbCr only. Null when a plane or a quantisation table is missing, or where a decoder would
// refuse the frame, so that a decoder has its say.
QImage EighthPicture(const TJpegCoding &coding, const std::vector<TDcPlane> &planes, const std::array<int, 4> &dcQuant)
{
    const size_t count = coding.components.size();
    if ((count != 1 && count != 3) || planes.size() != count || coding.width > LargestSide || coding.height > LargestSide)
        return {};
    int hMax = 1, vMax = 1, blocks = 0;
    for (const TJpegComponent &c : coding.components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
        blocks += c.h * c.v;
    }
    if (count > 1 && blocks > MostBlocksInMcu)
        return {};
    std::array<const TDcPlane *, 3> plane{};
    for (size_t i = 0; i < count; ++i) {
        const TJpegComponent &c = coding.components[i];
        const auto found = std::find_if(planes.begin(), planes.end(), [&](const TDcPlane &p) { return p.componentId == c.id; });
        if (found == planes.end() || dcQuant[size_t(c.quantTable)] == 0)
            return {};
        plane[i] = &*found;
    }
    const int width = (coding.width + 7) / 8, height = (coding.height + 7) / 8;
    QImage image(width, height, count == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto level = [&](size_t i, int x, int y) {
        const TJpegComponent &c = coding.components[i];
        const size_t at = size_t(y * c.v / vMax) * size_t(plane[i]->stride) + size_t(x * c.h / hMax);
        return at < plane[i]->values.size() ? Level(plane[i]->values[at], dcQuant[size_t(c.quantTable)]) : 128;
    };
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (count == 1) {
                line[x] = uchar(level(0, x, y));
                continue;
            }
            const double luma = level(0, x, y), cb = level(1, x, y) - 128, cr = level(2, x, y) - 128;
            const auto channel = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
            reinterpret_cast<QRgb *>(line)[x] = qRgb(channel(luma + 1.402 * cr), channel(luma - 0.344136 * cb - 0.714136 * cr),
                                                     channel(luma + 1.772 * cb));
        }
    }
    return image;
}

// The DC value of each quantisation table in a DQT segment's payload, as far as it is well made.
void TakeDcQuant(const QByteArray &payload, std::array<int, 4> &dcQuant)
{
    for (qsizetype at = 0; at < payload.size();) {
        const bool wide = (quint8(payload[at]) >> 4) != 0;
        const int slot = quint8(payload[at]) & 15;
        const qsizetype length = 1 + 64 * (wide ? 2 : 1);
        if (slot > 3 || at + length > payload.size())
            return;
        dcQuant[size_t(slot)] = wide ? qFromBigEndian<quint16>(payload.constData() + at + 1) : quint8(payload[at + 1]);
        at += length;
    }
}

class TJpegReader {
public:
    TJpegReader(const QByteArray &jpeg, bool walkCodes) : fJpeg(jpeg), fWalkCodes(walkCodes) {}

    std::optional<TJpegLayout> read()
    {
        if (byte(0) != 0xFF || byte(1) != SOI)
            return std::nullopt;
        fLayout.stripped.reserve(fJpeg.size());
        fLayout.stripped.append("\xFF\xD8", 2);
        for (qsizetype at = 2;;) {
            if (byte(at) != 0xFF) {
                fCutShort = at >= fJpeg.size();
                return std::nullopt;
            }
            while (byte(at + 1) == 0xFF) // fill bytes
                ++at;
            const int marker = byte(at + 1);
            if (marker < 0) {
                fCutShort = true;
                return std::nullopt;
            }
            if (IsRestart(quint8(marker)) || marker == TEM) { // no segment; decoders pass over them
                at += 2;
                continue;
            }
            if (marker == EOI) {
                fLayout.stripped.append("\xFF\xD9", 2);
                if (fScans == 1 && !fSawAdobe && !NamesRgb(fCoding))
                    fLayout.eighth = EighthPicture(fCoding, fDcPlanes, fDcQuant);
                return fLayout.width > 0 && fSawScan ? std::optional(fLayout) : std::nullopt;
            }
            const int length = byte(at + 2) << 8 | byte(at + 3);
            if (byte(at + 3) < 0 || at + 2 + length > fJpeg.size()) {
                fCutShort = true;
                return std::nullopt;
            }
            if (length < 2)
                return std::nullopt;
            const QByteArray payload = fJpeg.mid(at + 4, length - 2);
            const qsizetype next = at + 2 + length;
            if (!take(quint8(marker), payload, fJpeg.mid(at, 2 + length)))
                return std::nullopt;
            at = marker == SOS ? scan(next, payload) : next;
            if (at < 0) {
                fCutShort = true;
                return std::nullopt;
            }
        }
    }

    // Whether read() ran out of data before the end marker.
    bool cutShort() const { return fCutShort; }

private:
    int byte(qsizetype at) const { return at < fJpeg.size() ? quint8(fJpeg[at]) : -1; }

    // Keeps what decoding needs and notes what the book needs to know; false for a marker that
    // has no place before or between scans.
    bool take(quint8 marker, const QByteArray &payload, const QByteArray &segment)
    {
        if (marker == APP1) {
            if (!fSawExif && payload.startsWith(QByteArrayLiteral("Exif\0\0"))) {
                fSawExif = true;
                fLayout.orientation = ExifOrientation(payload);
            }
            return true;
        }
        if (marker == APP14 && payload.startsWith("Adobe") && payload.size() >= AdobeLength) {
            fSawAdobe = true;
            fLayout.stripped += segment.left(2) + QByteArray::fromHex("000E") + payload.left(AdobeLength);
            return true;
        }
        if ((marker >= APP0 && marker <= 0xEF) || marker == COM)
            return true;
        if (IsFrame(marker)) {
            if (payload.size() < 6 || fLayout.width > 0)
                return false;
            fLayout.height = qFromBigEndian<quint16>(payload.constData() + 1);
            fLayout.width = qFromBigEndian<quint16>(payload.constData() + 3);
            fLayout.components = quint8(payload[5]);
            fLayout.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            fLayout.plain = quint8(payload[0]) == 8 && marker <= 0xC2;
            fSequentialHuffman = fCoding.TakeFrame(payload) && marker <= 0xC1;
            fLayout.block = BlockSize(fCoding);
        } else if (marker == DQT) {
            TakeDcQuant(payload, fDcQuant);
            if (fLayout.lumaTableSum == 0)
                fLayout.lumaTableSum = FirstTableSum(payload);
        } else if (marker == SOS) {
            fSawScan = true;
            ++fScans;
        } else if (marker == DHT) {
            fCoding.TakeHuffmanTables(payload);
        } else if (marker == DRI) {
            fCoding.restartInterval = payload.size() >= 2 ? qFromBigEndian<quint16>(payload.constData()) : 0;
        } else if (marker != DAC && marker != DNL && marker != EXP) {
            return false;
        }
        fLayout.stripped += segment;
        return true;
    }

    // Copies a scan's coded data up to the end of its last code where the codes can be walked,
    // else up to the marker after it; returns where that marker starts, -1 when the file ends
    // first.
    qsizetype scan(qsizetype from, const QByteArray &sos)
    {
        if (fSequentialHuffman && fWalkCodes) {
            if (std::optional<TWalkedScan> walked = WalkSequentialScan(fJpeg, from, sos, fCoding)) {
                fLayout.stripped += walked->data;
                fDcPlanes = std::move(walked->dc);
                return walked->next;
            }
        }
        return scanEnd(from);
    }

    // Copies a scan's coded data; returns where the marker after it starts, -1 when the file
    // ends first. Inside the data a 0xFF is followed by a stuffed zero, a restart marker or
    // fill bytes.
    qsizetype scanEnd(qsizetype from)
    {
        qsizetype at = from;
        for (;;) {
            at = fJpeg.indexOf('\xFF', at);
            if (at < 0 || at + 1 >= fJpeg.size())
                return -1;
            const quint8 next = quint8(fJpeg[at + 1]);
            if (next == 0x00 || IsRestart(next)) {
                at += 2;
            } else if (next == 0xFF) {
                ++at;
            } else {
                fLayout.stripped.append(fJpeg.constData() + from, at - from);
                return at;
            }
        }
    }

    const QByteArray &fJpeg;
    const bool fWalkCodes;
    TJpegLayout fLayout;
    TJpegCoding fCoding;
    bool fSequentialHuffman = false;
    bool fSawExif = false;
    bool fSawScan = false;
    int fScans = 0;
    bool fSawAdobe = false;              // its colour transform is left to a decoder
    std::array<int, 4> fDcQuant{};       // the DC value of each quantisation table; 0 when undefined
    std::vector<TDcPlane> fDcPlanes;     // of the last scan walked
    bool fCutShort = false;
};

} // namespace

bool StartsAsJpeg(const QByteArray &bytes) { return bytes.startsWith("\xFF\xD8\xFF"); }

bool FileStartsAsJpeg(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && StartsAsJpeg(file.read(3));
}

namespace {

// A photo's layout is asked for several times on its way into a book (the cut-short check, its
// size, the check decode, the lossless turn), and walking every code of a large photo each time
// was most of the kept-JPEG path. The last photo read on each thread is remembered; holding its
// bytes keeps their address from being reused, and a changed copy has another address. A walked
// read serves both kinds of question.
struct TLastRead {
    bool filled = false;
    bool walked = false;
    QByteArray bytes;
    std::optional<TJpegLayout> layout;
    bool cutShort = false;
};

const TLastRead &Read(const QByteArray &jpeg, bool walkCodes)
{
    thread_local TLastRead last;
    if (!last.filled || (walkCodes && !last.walked) || last.bytes.constData() != jpeg.constData() ||
        last.bytes.size() != jpeg.size()) {
        TJpegReader reader(jpeg, walkCodes);
        last.layout = reader.read();
        last.cutShort = reader.cutShort();
        last.bytes = jpeg;
        last.filled = true;
        last.walked = walkCodes;
    }
    return last;
}

} // namespace

std::optional<TJpegLayout> ReadJpegLayout(const QByteArray &jpeg) { return Read(jpeg, true).layout; }

std::optional<TJpegLayout> ReadJpegForDecoding(const QByteArray &jpeg) { return Read(jpeg, false).layout; }

bool JpegCutShort(const QByteArray &jpeg) { return Read(jpeg, false).cutShort; }

int EstimateJpegQuality(qint64 lumaTableSum)
{
    // The standard luminance table; a quality q scales it by 5000 / q percent below 50 and by
    // 200 - 2q percent from 50 on.
    constexpr qint64 StandardSum = 3688;
    if (lumaTableSum <= 0)
        return 90;
    const double scale = 100.0 * double(lumaTableSum) / StandardSum;
    const double quality = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
    return std::clamp(int(std::lround(quality)), 1, 100);
}
