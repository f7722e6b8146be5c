#pragma once

// Reading the compiled resource format an APK carries (chunks, string pools, typed values) and
// writing its typed values as the app bundle's protocol-buffer items.

#include "uProtoWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The compiled data breaks the format's rules; what() says where.
class EResourceFormat : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bounds-checked little-endian reads of one chunk's bytes; a read past the end raises EResourceFormat.
class TChunkReader {
public:
    TChunkReader(const QByteArray &data, qsizetype start, qsizetype end);
    quint8 u8(qsizetype offset) const;
    quint16 u16(qsizetype offset) const;
    quint32 u32(qsizetype offset) const;
    QByteArray bytes(qsizetype offset, qsizetype size) const;

    qsizetype start() const { return fStart; }
    qsizetype end() const { return fEnd; }
    // The chunk header's fields (type, header size, whole size) and the chunk it opens, checked
    // to lie inside this one.
    quint16 type() const { return u16(0); }
    quint16 headerSize() const { return u16(2); }
    TChunkReader child(qsizetype offset) const;

private:
    void need(qsizetype offset, qsizetype size) const;

    const QByteArray &fData;
    qsizetype fStart;
    qsizetype fEnd;
};

namespace rc {
constexpr quint16 StringPoolType = 0x0001;
constexpr quint16 TableType = 0x0002;
constexpr quint16 XmlType = 0x0003;
constexpr quint32 NoIndex = 0xFFFFFFFF;
}

// A chunk's string pool, in UTF-8 or UTF-16 as the pool says.
class TStringPool {
public:
    TStringPool() = default;
    explicit TStringPool(const TChunkReader &chunk);
    // Raises EResourceFormat for an index outside the pool; NoIndex gives an empty string.
    QString at(quint32 index) const;
    qsizetype size() const { return fStrings.size(); }

private:
    QStringList fStrings;
};

// A typed value (the format's Res_value): its type byte and its 32-bit data.
struct TResValue {
    quint8 type = 0;
    quint32 data = 0;
    static TResValue read(const TChunkReader &chunk, qsizetype offset);
    bool isString() const { return type == 0x03; }
};

// The value as an app bundle's Item message.
TProtoWriter ItemOf(const TResValue &value, const TStringPool &strings);
