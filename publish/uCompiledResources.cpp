/*
 * Reads the chunked, little-endian compiled resource format with bounds checks, and turns its
 * typed values into protocol-buffer Item messages. A TChunkReader holds a reference to the data
 * and a [start, end) window. Every field read passes through need(), and child() opens a nested
 * window only after its header and size fit. TStringPool decodes a whole pool chunk into a
 * QStringList up front. ItemOf maps a TResValue to a reference, string or primitive item,
 * resolving strings through that pool.
 */
#include "uCompiledResources.h"

#include <QtEndian>
#include <cstring>

// Only a reference to `data` is kept, so the array must outlive the reader. A window under 8 bytes
// cannot hold a chunk header.
TChunkReader::TChunkReader(const QByteArray &data, qsizetype start, qsizetype end)
    : fData(data), fStart(start), fEnd(end)
{
    if (start < 0 || end > data.size() || end - start < 8)
        throw EResourceFormat("a chunk lies outside the data");
}

void TChunkReader::need(qsizetype offset, qsizetype size) const
{
    // Comparing against the length minus size cannot overflow. In a 12-byte window, a 4-byte read
    // is allowed at offset 8 but not at 9.
    if (offset < 0 || size < 0 || offset > fEnd - fStart - size)
        throw EResourceFormat("a field lies beyond the end of its chunk");
}

quint8 TChunkReader::u8(qsizetype offset) const
{
    need(offset, 1);
    return quint8(fData[fStart + offset]);
}

quint16 TChunkReader::u16(qsizetype offset) const
{
    need(offset, 2);
    return qFromLittleEndian<quint16>(fData.constData() + fStart + offset);
}

quint32 TChunkReader::u32(qsizetype offset) const
{
    need(offset, 4);
    return qFromLittleEndian<quint32>(fData.constData() + fStart + offset);
}

QByteArray TChunkReader::bytes(qsizetype offset, qsizetype size) const
{
    need(offset, size);
    return fData.mid(fStart + offset, size);
}

// The header must be at least the 8-byte chunk header and no larger than the chunk, and the chunk
// must lie in this window. Offsets in the new reader count from the child's start.
TChunkReader TChunkReader::child(qsizetype offset) const
{
    need(offset, 8);
    const quint32 size = u32(offset + 4);
    const quint16 header = u16(offset + 2);
    if (size < 8 || header < 8 || header > size)
        throw EResourceFormat("a chunk has an impossible size");
    need(offset, size);
    return TChunkReader(fData, fStart + offset, fStart + offset + size);
}

namespace {

constexpr quint32 Utf8Flag = 0x100;

// A UTF-8 pool's lengths take one byte, or two when the first has its high bit set.
quint32 Utf8Length(const TChunkReader &chunk, qsizetype &at)
{
    // For example, the bytes 0x81 0x20 give (0x01 << 8) | 0x20 = 288.
    quint32 length = chunk.u8(at++);
    if (length & 0x80)
        length = ((length & 0x7F) << 8) | chunk.u8(at++);
    return length;
}

quint32 Utf16Length(const TChunkReader &chunk, qsizetype &at)
{
    // With the high bit set, two units form a 31-bit length, the first unit's low bits on top.
    quint32 length = chunk.u16(at);
    at += 2;
    if (length & 0x8000) {
        length = ((length & 0x7FFF) << 16) | chunk.u16(at);
        at += 2;
    }
    return length;
}

} // namespace

TStringPool::TStringPool(const TChunkReader &chunk)
{
    if (chunk.type() != rc::StringPoolType)
        throw EResourceFormat("a string pool is missing");
    const quint32 count = chunk.u32(8);
    const bool utf8 = chunk.u32(16) & Utf8Flag;
    const quint32 stringsStart = chunk.u32(20);
    // Each string needs a 4-byte offset entry, so the chunk size caps the reservation when the
    // count field is huge.
    fStrings.reserve(qsizetype(std::min<quint32>(count, quint32(chunk.end() - chunk.start()) / 4)));
    for (quint32 i = 0; i < count; ++i) {
        // Offset entries follow the header and count from stringsStart, which itself counts from
        // the chunk's start.
        qsizetype at = qsizetype(stringsStart) + chunk.u32(chunk.headerSize() + qsizetype(i) * 4);
        if (utf8) {
            Utf8Length(chunk, at); // the length in UTF-16 units, which the byte count makes redundant
            const quint32 size = Utf8Length(chunk, at);
            fStrings.append(QString::fromUtf8(chunk.bytes(at, size)));
        } else {
            const quint32 length = Utf16Length(chunk, at);
            const QByteArray units = chunk.bytes(at, qsizetype(length) * 2);
            // Units are copied one by one, so the text keeps exactly the pool's UTF-16 units.
            QString text(qsizetype(length), Qt::Uninitialized);
            for (quint32 u = 0; u < length; ++u)
                text[u] = QChar(qFromLittleEndian<quint16>(units.constData() + u * 2));
            fStrings.append(text);
        }
    }
}

QString TStringPool::at(quint32 index) const
{
    if (index == rc::NoIndex)
        return {};
    if (index >= quint32(fStrings.size()))
        throw EResourceFormat("a string index lies outside its pool");
    return fStrings.at(qsizetype(index));
}

TResValue TResValue::read(const TChunkReader &chunk, qsizetype offset)
{
    // Only the type byte at 3 and the data at 4 are read; the size and padding bytes before them
    // are ignored.
    return {chunk.u8(offset + 3), chunk.u32(offset + 4)};
}

namespace {

// The typed value kinds of the compiled format.
enum : quint8 {
    tNull = 0x00, tReference = 0x01, tAttribute = 0x02, tString = 0x03, tFloat = 0x04, tDimension = 0x05,
    tFraction = 0x06, tDynamicReference = 0x07, tDynamicAttribute = 0x08, tIntDec = 0x10, tIntHex = 0x11,
    tIntBoolean = 0x12, tColorArgb8 = 0x1c, tColorRgb8 = 0x1d, tColorArgb4 = 0x1e, tColorRgb4 = 0x1f,
};
// A null whose data is 1 is an explicitly empty value, written as pEmpty instead of pNull.
constexpr quint32 DataNullEmpty = 1;

// Item fields and Primitive fields, by number.
enum { iRef = 1, iStr = 2, iPrim = 7 };
enum { pNull = 1, pEmpty = 2, pFloat = 3, pIntDec = 6, pIntHex = 7, pBoolean = 8, pColor = 9, pDimension = 13, pFraction = 14 };

TProtoWriter Primitive(const TResValue &value)
{
    TProtoWriter prim;
    switch (value.type) {
    case tNull:
        return prim.message(value.data == DataNullEmpty ? pEmpty : pNull, TProtoWriter());
    case tFloat:
        // The float's bits pass through unchanged.
        return prim.fixed32(pFloat, value.data);
    case tDimension:
        return prim.varint(pDimension, value.data);
    case tFraction:
        return prim.varint(pFraction, value.data);
    case tIntDec:
        // Decimal ints are reinterpreted as signed so negatives are written as such; hex keeps its
        // unsigned bits.
        return prim.int32(pIntDec, qint32(value.data));
    case tIntHex:
        return prim.varint(pIntHex, value.data);
    case tIntBoolean:
        return prim.boolean(pBoolean, value.data != 0);
    case tColorArgb8: case tColorRgb8: case tColorArgb4: case tColorRgb4:
        // The four color kinds are consecutive in both numberings, so the offset carries over:
        // tColorRgb8 (0x1d) becomes field pColor + 1 = 10.
        return prim.varint(pColor + (value.type - tColorArgb8), value.data);
    default:
        throw EResourceFormat("a value has an unknown type");
    }
}

} // namespace

// Plain and dynamic references, and attribute references, share one Reference message: field 2
// holds the id, and field 1 is set to 1 only for the attribute forms.
TProtoWriter ItemOf(const TResValue &value, const TStringPool &strings)
{
    TProtoWriter item;
    switch (value.type) {
    case tReference: case tDynamicReference: case tAttribute: case tDynamicAttribute: {
        TProtoWriter reference;
        if (value.type == tAttribute || value.type == tDynamicAttribute)
            reference.varint(1, 1);
        reference.varint(2, value.data);
        return item.message(iRef, reference);
    }
    case tString:
        // The pool resolves the index, and one outside it raises EResourceFormat.
        return item.message(iStr, TProtoWriter().string(1, strings.at(value.data)));
    default:
        return item.message(iPrim, Primitive(value));
    }
}
