#pragma once

// Writes protocol-buffer messages field by field: varints, 32-bit values and length-delimited
// fields (strings, bytes, nested messages). Fields are written in the order called; a reader
// takes them in any order.

#include <QByteArray>
#include <QString>

class TProtoWriter {
public:
    // Wire type 0. A negative int32 is written sign-extended to ten bytes, as readers expect.
    TProtoWriter &varint(int field, quint64 value);
    TProtoWriter &int32(int field, qint32 value) { return varint(field, quint64(qint64(value))); }
    TProtoWriter &boolean(int field, bool value) { return varint(field, value ? 1 : 0); }
    // Wire type 5: a float's or a fixed32's four bytes, little-endian.
    TProtoWriter &fixed32(int field, quint32 value);
    // Wire type 2.
    TProtoWriter &bytes(int field, const QByteArray &data);
    TProtoWriter &string(int field, const QString &text) { return bytes(field, text.toUtf8()); }
    TProtoWriter &message(int field, const TProtoWriter &nested) { return bytes(field, nested.fData); }

    const QByteArray &data() const { return fData; }

private:
    void raw(quint64 value);

    QByteArray fData;
};
