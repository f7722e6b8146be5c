/*
 * Decodes protocol-buffer fields in sequence: next reads a key varint, splits it into field number
 * and wire type, and fills the number or the bytes from the payload. Truncated data, overlong
 * varints and wire types other than 0, 2 and 5 raise EResourceFormat.
 */
#include "uProtoReader.h"

#include "uCompiledResources.h"

#include <QtEndian>

quint64 TProtoReader::varint()
{
    quint64 value = 0;
    // Ten 7-bit groups at most: the shift reaches 63 on the tenth byte, and an eleventh
    // continuation byte raises.
    for (int shift = 0; shift < 64; shift += 7) {
        if (fAt >= fData.size())
            throw EResourceFormat("a message breaks off inside a number");
        const quint8 byte = quint8(fData[fAt++]);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
    throw EResourceFormat("a number of a message is too long");
}

bool TProtoReader::next()
{
    if (fAt >= fData.size())
        return false;
    const quint64 key = varint();
    fField = int(key >> 3);
    // Cleared so that a varint or 32-bit field never shows the bytes of the field before.
    fBytes.clear();
    switch (key & 7) {
    case 0:
        fNumber = varint();
        return true;
    case 2: {
        const quint64 size = varint();
        if (size > quint64(fData.size() - fAt))
            throw EResourceFormat("a field of a message runs past its end");
        fBytes = fData.mid(fAt, qsizetype(size));
        fAt += qsizetype(size);
        return true;
    }
    case 5:
        if (fData.size() - fAt < 4)
            throw EResourceFormat("a message breaks off inside a number");
        fNumber = qFromLittleEndian<quint32>(fData.constData() + fAt);
        fAt += 4;
        return true;
    default:
        throw EResourceFormat("a message has a field of a kind no reader here knows");
    }
}
