/*
 * Builds a protocol-buffer message by appending to one byte array. Each field method writes its
 * key (the field number shifted left three bits, over the wire type) through raw, then the
 * payload.
 */
#include "uProtoWriter.h"

#include <QtEndian>

namespace {

enum TWireType : quint64 { wtVarint = 0, wtLengthDelimited = 2, wtFixed32 = 5 };

quint64 Key(int field, TWireType type) { return (quint64(field) << 3) | type; }

} // namespace

void TProtoWriter::raw(quint64 value)
{
    // Base 128, low groups first, with the high bit set on every byte but the last: 300 becomes
    // 0xAC, then 0x02.
    while (value >= 0x80) {
        fData.append(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    fData.append(char(value));
}

TProtoWriter &TProtoWriter::varint(int field, quint64 value)
{
    raw(Key(field, wtVarint));
    raw(value);
    return *this;
}

TProtoWriter &TProtoWriter::fixed32(int field, quint32 value)
{
    raw(Key(field, wtFixed32));
    char bytes[4];
    qToLittleEndian(value, bytes);
    fData.append(bytes, 4);
    return *this;
}

TProtoWriter &TProtoWriter::bytes(int field, const QByteArray &data)
{
    raw(Key(field, wtLengthDelimited));
    raw(quint64(data.size()));
    fData.append(data);
    return *this;
}
