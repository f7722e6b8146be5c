/*
 * Parses a compiled manifest into its string pool, elements and attributes, then finds the literal
 * strings and the version-code bytes that a build rewrites. TParser walks the chunks in order
 * through TReader, whose every read is bounds-checked and throws through Malformed. While parsing,
 * it records the pool indices used by names, the stack of open elements for parents, and each
 * attribute's data offset. FindTemplatePlaces accepts an attribute's pool entry only when nothing
 * else refers to it, so replacing that entry changes the attribute alone.
 */
#include "uCompiledManifest.h"

#include "AppErrors.h"
#include "uCompiledXmlFormat.h"

#include <QtEndian>

// Compiled XML is a sequence of chunks, each starting with {u16 type, u16 headerSize, u32 size}:
// the document chunk (0x0003) holds a string pool (0x0001), a resource-ID map (0x0180) and the
// nodes: namespace start/end (0x0100/0x0101), element start/end (0x0102/0x0103), text (0x0104).
// An element start is followed by attributes of {u32 ns, u32 name, u32 rawValue, Res_value}, where
// Res_value is {u16 size, u8 0, u8 dataType, u32 data}. All numbers are little-endian; 0xffffffff
// is "no string".

namespace {

using namespace compiledxml;

const QString cAndroidNs = QStringLiteral("http://schemas.android.com/apk/res/android");

[[noreturn]] void Malformed(const QString &what)
{
    throw EAppError(QStringLiteral("The compiled manifest is malformed: %1.").arg(what));
}

// Holds a reference to the bytes, not a copy, so the array must outlive the reader and its parser.
class TReader {
public:
    explicit TReader(const QByteArray &bytes) : fBytes(bytes) {}

    quint8 u8(qsizetype at) const { return static_cast<quint8>(fBytes[check(at, 1)]); }
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(fBytes.constData() + check(at, 2)); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(fBytes.constData() + check(at, 4)); }
    qsizetype size() const { return fBytes.size(); }

private:
    qsizetype check(qsizetype at, qsizetype length) const
    {
        // Rejects any read that would run past the last byte: u32 at size - 3 fails, because (size
        // - 3) + 4 > size.
        if (at < 0 || at + length > fBytes.size())
            Malformed(QStringLiteral("a field lies past the end of the file"));
        return at;
    }
    const QByteArray &fBytes;
};

// A pool length: one unit, or two when the high bit of the first is set (UTF-8 units are bytes,
// UTF-16 units are 16-bit words).
qsizetype PoolLength(const TReader &in, qsizetype &at, bool utf8)
{
    if (utf8) {
        const quint8 first = in.u8(at++);
        // Two-byte form: first 0x81 and next 0x20 give (0x01 << 8) | 0x20 = 288.
        return first & 0x80 ? ((first & 0x7f) << 8) | in.u8(at++) : first;
    }
    const quint16 first = in.u16(at);
    at += 2;
    if (!(first & 0x8000))
        return first;
    const quint16 second = in.u16(at);
    at += 2;
    // First 0x8001 and second 0x0002 give (1 << 16) | 2 = 65538 units.
    return (qsizetype(first & 0x7fff) << 16) | second;
}

QString PoolString(const TReader &in, qsizetype at, bool utf8)
{
    if (utf8) {
        PoolLength(in, at, true);  // length in UTF-16 units, not needed
        // Each byte goes through u8, so a length reaching past the file throws instead of reading
        // beyond it.
        const qsizetype bytes = PoolLength(in, at, true);
        QByteArray text;
        for (qsizetype i = 0; i < bytes; ++i)
            text.append(static_cast<char>(in.u8(at + i)));
        return QString::fromUtf8(text);
    }
    const qsizetype units = PoolLength(in, at, false);
    QString text;
    for (qsizetype i = 0; i < units; ++i)
        text.append(QChar(in.u16(at + 2 * i)));
    return text;
}

QStringList ReadStringPool(const TReader &in, qsizetype chunk)
{
    const quint32 count = in.u32(chunk + 8);
    const bool utf8 = in.u32(chunk + 16) & cUtf8Flag;
    // The strings' start counts from the chunk, and each offset-table entry counts from that
    // start.
    const qsizetype stringsStart = chunk + in.u32(chunk + 20);
    const qsizetype offsets = chunk + in.u16(chunk + 2);
    // Every string needs a 4-byte offset, so a count above size / 4 cannot be real; checking it
    // first avoids a long loop that would only fail later.
    if (qsizetype(count) > in.size() / 4)
        Malformed(QStringLiteral("the string pool claims too many strings"));
    QStringList strings;
    for (quint32 i = 0; i < count; ++i)
        strings.append(PoolString(in, stringsStart + in.u32(offsets + 4 * i), utf8));
    return strings;
}

class TParser {
public:
    explicit TParser(const QByteArray &bytes) : fIn(bytes) {}

    TCompiledManifest parse()
    {
        if (fIn.u16(0) != cXmlDocument)
            Malformed(QStringLiteral("it does not start with an XML chunk"));
        // The first inner chunk begins at the document header's size. Bytes after the document
        // chunk's end are never read.
        const qsizetype end = fIn.u32(4);
        if (end > fIn.size())
            Malformed(QStringLiteral("the XML chunk is longer than the file"));
        for (qsizetype chunk = fIn.u16(2); chunk < end;) {
            const qsizetype size = fIn.u32(chunk + 4);
            // A size under 8 would never move past its own header: size 0 would read the same
            // chunk forever.
            if (size < 8 || chunk + size > end)
                Malformed(QStringLiteral("a chunk size is out of range"));
            readChunk(chunk, size);
            chunk += size;
        }
        return fManifest;
    }

private:
    void readChunk(qsizetype chunk, qsizetype size)
    {
        // Chunk types not listed here, such as text nodes, are skipped whole by their size.
        switch (fIn.u16(chunk)) {
        case cStringPool:
            fManifest.strings = ReadStringPool(fIn, chunk);
            break;
        case cResourceMap:
            // Entries after the header are 4 bytes each: size 40 with header 8 gives 8 IDs,
            // covering pool entries 0 to 7.
            fManifest.resourceMapCount = static_cast<int>((size - fIn.u16(chunk + 2)) / 4);
            break;
        case cNamespaceStart:
        case cNamespaceEnd:
            // Both string indices of a namespace node count as name uses, so a template string
            // that also names a namespace is refused later.
            useName(fIn.u32(chunk + 16));
            useName(fIn.u32(chunk + 20));
            break;
        case cElementStart:
            readElement(chunk);
            break;
        case cElementEnd:
            if (fOpen.isEmpty())
                Malformed(QStringLiteral("an element ends that never started"));
            fOpen.removeLast();
            break;
        default:
            break;
        }
    }

    void readElement(qsizetype chunk)
    {
        // The element fields follow the chunk header: namespace at 0, name at 4, and the attribute
        // start, record size and count as 16-bit words at 8, 10 and 12.
        const qsizetype ext = chunk + fIn.u16(chunk + 2);
        TXmlElement element;
        useName(fIn.u32(ext));
        element.name = text(fIn.u32(ext + 4));
        useName(fIn.u32(ext + 4));
        // The parent is the innermost element still open.
        element.parent = fOpen.isEmpty() ? QString() : fOpen.last();
        const qsizetype first = ext + fIn.u16(ext + 8);
        const qsizetype stride = fIn.u16(ext + 10);
        const int count = fIn.u16(ext + 12);
        // Records shorter than an attribute would overlap; the check applies only when there is at
        // least one attribute.
        if (count > 0 && stride < cAttributeSize)
            Malformed(QStringLiteral("an attribute record is too short"));
        for (int i = 0; i < count; ++i)
            element.attributes.append(readAttribute(first + i * stride));
        // Pushed only after the attributes are read, so an element is never its own parent; the
        // matching end chunk pops it.
        fOpen.append(element.name);
        fManifest.elements.append(element);
    }

    TXmlAttribute readAttribute(qsizetype at)
    {
        TXmlAttribute attribute;
        attribute.ns = text(fIn.u32(at));
        attribute.name = text(fIn.u32(at + 4));
        useName(fIn.u32(at));
        useName(fIn.u32(at + 4));
        const quint32 raw = fIn.u32(at + 8);
        // qint64 keeps the full u32 index range while leaving -1 free to mean none.
        attribute.rawValue = raw == cNoString ? -1 : raw;
        // Res_value starts at +12, with its type at +15 and data at +16; dataOffset lets the
        // version code be rewritten in place.
        attribute.dataType = fIn.u8(at + 15);
        attribute.data = fIn.u32(at + 16);
        attribute.dataOffset = at + 16;
        return attribute;
    }

    QString text(quint32 index) const
    {
        if (index == cNoString)
            return {};
        if (index >= quint32(fManifest.strings.size()))
            Malformed(QStringLiteral("a string index is out of range"));
        return fManifest.strings[index];
    }

    void useName(quint32 index)
    {
        if (index != cNoString)
            fManifest.nameUses.append(static_cast<int>(index));
    }

    TReader fIn;
    TCompiledManifest fManifest;
    QStringList fOpen;
};

const TXmlAttribute *FindAttribute(const TCompiledManifest &manifest, const QString &element,
                                   const QString &ns, const QString &name)
{
    for (const TXmlElement &e : manifest.elements) {
        if (e.name != element)
            continue;
        for (const TXmlAttribute &a : e.attributes)
            if (a.ns == ns && a.name == name)
                return &a;
        return nullptr;  // only the first such element counts
    }
    return nullptr;
}

// How many attribute values refer to the string index (an attribute counts once).
int ValueUses(const TCompiledManifest &manifest, int index)
{
    int uses = 0;
    for (const TXmlElement &e : manifest.elements)
        for (const TXmlAttribute &a : e.attributes)
            if (a.rawValue == index || (a.dataType == cTypeString && a.data == quint32(index)))
                ++uses;
    return uses;
}

int StringPlace(const TCompiledManifest &manifest, const QString &element, const QString &ns, const QString &name)
{
    const QString where = QStringLiteral("<%1 %2>").arg(element, name);
    const TXmlAttribute *attribute = FindAttribute(manifest, element, ns, name);
    if (!attribute)
        throw EAppError(QStringLiteral("The compiled manifest has no %1.").arg(where));
    // A literal text carries its index twice, as the raw value and as string data; a mismatch or a
    // non-string type means the attribute is not just that pool string.
    const qint64 index = attribute->rawValue;
    if (index < 0 || attribute->dataType != cTypeString || attribute->data != quint64(index))
        throw EAppError(QStringLiteral("%1 is not a literal text in the compiled manifest.").arg(where));
    // Refused when the index lies in the resource-mapped prefix, serves any name, or is referred
    // to by any other attribute value. Index 5 with resourceMapCount 8 fails.
    if (index < manifest.resourceMapCount || manifest.nameUses.contains(int(index))
        || ValueUses(manifest, int(index)) != 1)
        throw EAppError(QStringLiteral("The string of %1 (index %2) is shared with other parts of the manifest; "
                                       "give it a unique value.").arg(where).arg(index));
    return int(index);
}

} // namespace

TCompiledManifest ParseCompiledManifest(const QByteArray &bytes)
{
    return TParser(bytes).parse();
}

TTemplatePlaces FindTemplatePlaces(const TCompiledManifest &manifest)
{
    TTemplatePlaces places;
    // The package attribute has no namespace; the other three are in the android namespace.
    places.packageIndex = StringPlace(manifest, QStringLiteral("manifest"), QString(), QStringLiteral("package"));
    places.appIndex = StringPlace(manifest, QStringLiteral("application"), cAndroidNs, QStringLiteral("label"));
    places.showIndex = StringPlace(manifest, QStringLiteral("activity"), cAndroidNs, QStringLiteral("label"));
    places.versionNameIndex = StringPlace(manifest, QStringLiteral("manifest"), cAndroidNs, QStringLiteral("versionName"));

    // The version code is a typed integer with no pool string, so only the position of its 4 data
    // bytes is kept; decimal and hex types are both accepted.
    const TXmlAttribute *code = FindAttribute(manifest, QStringLiteral("manifest"), cAndroidNs, QStringLiteral("versionCode"));
    if (!code || (code->dataType != cTypeIntDec && code->dataType != cTypeIntHex))
        throw EAppError(QStringLiteral("The compiled manifest has no integer <manifest versionCode>."));
    places.versionCodePosition = static_cast<int>(code->dataOffset);
    return places;
}
