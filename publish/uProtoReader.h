#pragma once

// Reads a protocol-buffer message field by field, for the few values the program reads back
// from what it wrote (a bundle's manifest). Fields of unknown wire types end the reading.

#include <QByteArray>

class TProtoReader {
public:
    explicit TProtoReader(QByteArray data) : fData(std::move(data)) {}

    // Moves to the next field; false at the end. Raises EResourceFormat when the data breaks off.
    bool next();
    int field() const { return fField; }
    // The field's value: a varint's, a 32-bit value's; or a length-delimited field's bytes.
    quint64 number() const { return fNumber; }
    const QByteArray &bytes() const { return fBytes; }

private:
    quint64 varint();

    QByteArray fData;
    qsizetype fAt = 0;
    int fField = 0;
    quint64 fNumber = 0;
    QByteArray fBytes;
};
