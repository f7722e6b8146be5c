#include "uManifestPatch.h"

#include "AppErrors.h"
#include "uCompiledManifest.h"
#include "uCompiledXmlFormat.h"

#include <QtEndian>

// The chunk layout is described in uCompiledManifest.cpp. The resource-ID map gives the resource
// id of each of the string pool's leading entries, which are the attribute names; the new name
// joins them as the entry just past the map, and every later entry moves up by one, so each
// string reference in the nodes is renumbered. The element gains an attribute record: the
// platform merges an element's attributes with the ones it asks for in resource-id order, so the
// record goes before the first one with a larger id or none.

namespace {

using namespace compiledxml;

const QString cAndroidNs = QStringLiteral("http://schemas.android.com/apk/res/android");

[[noreturn]] void Refuse(const QString &what)
{
    throw EAppError(QStringLiteral("Cannot add the attribute to the compiled manifest: %1.").arg(what));
}

// Chunks are read and written apart from the file, so each field is checked against its chunk.
qsizetype Field(const QByteArray &b, qsizetype at, qsizetype length)
{
    if (at < 0 || at + length > b.size())
        Refuse(QStringLiteral("a field lies past the end of its chunk"));
    return at;
}
quint16 U16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + Field(b, at, 2)); }
quint32 U32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + Field(b, at, 4)); }
void Put16(QByteArray &b, qsizetype at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + Field(b, at, 2)); }
void Put32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + Field(b, at, 4)); }
void Append32(QByteArray &b, quint32 v)
{
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}

// A pool entry as the pool stores it: lengths, the text and a terminating zero.
QByteArray EncodePoolString(const QString &text, bool utf8)
{
    QByteArray out;
    if (utf8) {
        const QByteArray bytes = text.toUtf8();
        if (text.size() > 0x7f || bytes.size() > 0x7f)
            Refuse(QStringLiteral("the name is too long"));
        out.append(char(text.size())).append(char(bytes.size())).append(bytes).append('\0');
        return out;
    }
    if (text.size() > 0x7fff)
        Refuse(QStringLiteral("the name is too long"));
    out.resize(2 + 2 * text.size() + 2);
    Put16(out, 0, quint16(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        Put16(out, 2 + 2 * i, text[i].unicode());
    Put16(out, out.size() - 2, 0);
    return out;
}

// The pool with the name as entry `index`; its text goes after the others' (an entry's offset
// may point anywhere in the text area).
QByteArray GrownPool(const QByteArray &chunk, const QString &name, quint32 index)
{
    const quint32 count = U32(chunk, 8);
    const quint32 styles = U32(chunk, 12);
    const bool utf8 = U32(chunk, 16) & cUtf8Flag;
    const quint32 stringsStart = U32(chunk, 20);
    if (styles != 0)
        Refuse(QStringLiteral("its string pool holds styles"));
    const quint16 header = U16(chunk, 2);
    if (index > count || header + 4 * qsizetype(count) > stringsStart || stringsStart > quint32(chunk.size()))
        Refuse(QStringLiteral("its string pool's layout is out of range"));
    const QByteArray data = chunk.mid(stringsStart);
    QByteArray out = chunk.left(header + 4 * index);
    Append32(out, quint32(data.size()));
    out.append(chunk.mid(header + 4 * index, 4 * (count - index)));
    out.append(data).append(EncodePoolString(name, utf8));
    while (out.size() % 4)
        out.append('\0');
    Put32(out, 4, quint32(out.size()));
    Put32(out, 8, count + 1);
    Put32(out, 20, stringsStart + 4);
    return out;
}

QByteArray GrownMap(const QByteArray &chunk, quint32 resourceId)
{
    QByteArray out = chunk;
    Append32(out, resourceId);
    Put32(out, 4, quint32(out.size()));
    return out;
}

// Moves the string reference at `at` up by one when it points at `from` or past it.
void Renumber(QByteArray &chunk, qsizetype at, quint32 from)
{
    const quint32 index = U32(chunk, at);
    if (index != cNoString && index >= from)
        Put32(chunk, at, index + 1);
}

// A Res_value {u16 size, u8 0, u8 dataType, u32 data} at `at`: its data is a string index when
// its type is a string.
void RenumberValue(QByteArray &chunk, qsizetype at, quint32 from)
{
    if (U16(chunk, at + 2) >> 8 == cTypeString)
        Renumber(chunk, at + 4, from);
}

// Every string reference of a node: the comment in its header, then by node type the namespace's
// prefix and URI; the element's namespace and name and each attribute's namespace, name, raw value
// and typed value; the text's data and typed value.
void RenumberNode(QByteArray &chunk, quint32 from)
{
    const qsizetype ext = U16(chunk, 2);
    Renumber(chunk, 12, from);
    switch (U16(chunk, 0)) {
    case cNamespaceStart:
    case cNamespaceEnd:
    case cElementEnd:
        Renumber(chunk, ext, from);
        Renumber(chunk, ext + 4, from);
        break;
    case cElementStart: {
        Renumber(chunk, ext, from);
        Renumber(chunk, ext + 4, from);
        const qsizetype first = ext + U16(chunk, ext + 8);
        for (int i = 0; i < U16(chunk, ext + 12); ++i) {
            const qsizetype at = first + i * qsizetype(U16(chunk, ext + 10));
            Renumber(chunk, at, from);
            Renumber(chunk, at + 4, from);
            Renumber(chunk, at + 8, from);
            RenumberValue(chunk, at + 12, from);
        }
        break;
    }
    case cText:
        Renumber(chunk, ext, from);
        RenumberValue(chunk, ext + 4, from);
        break;
    default:
        break;
    }
}

// The element chunk (renumbered already) with the attribute record added.
QByteArray GrownElement(const QByteArray &chunk, const QByteArray &map, quint32 nsIndex, quint32 nameIndex,
                        quint32 resourceId)
{
    const qsizetype ext = U16(chunk, 2);
    const qsizetype first = ext + U16(chunk, ext + 8);
    const int count = U16(chunk, ext + 12);
    if (U16(chunk, ext + 10) != cAttributeSize)
        Refuse(QStringLiteral("its attribute records are not of the usual size"));
    const quint32 mapped = quint32((map.size() - U16(map, 2)) / 4);
    auto idOf = [&](quint32 index) { return index < mapped ? U32(map, U16(map, 2) + 4 * index) : 0u; };
    int at = 0;
    while (at < count) {
        const quint32 id = idOf(U32(chunk, first + at * cAttributeSize + 4));
        if (id == 0 || id > resourceId)
            break;
        ++at;
    }
    QByteArray record(cAttributeSize, '\0');
    Put32(record, 0, nsIndex);
    Put32(record, 4, nameIndex);
    Put32(record, 8, cNoString);
    Put16(record, 12, 8);
    record[15] = char(cTypeBoolean);
    Put32(record, 16, 0xffffffff);
    Field(chunk, first, qsizetype(count) * cAttributeSize);
    QByteArray out = chunk;
    out.insert(first + at * cAttributeSize, record);
    Put32(out, 4, quint32(out.size()));
    Put16(out, ext + 12, quint16(count + 1));
    // The id, class and style attributes are named by their 1-based place in the list.
    for (qsizetype field = ext + 14; field <= ext + 18; field += 2)
        if (U16(out, field) > at)
            Put16(out, field, U16(out, field) + 1);
    return out;
}

} // namespace

QByteArray AddBooleanAttribute(const QByteArray &manifest, const QString &element, const QString &name,
                               quint32 resourceId)
{
    const TCompiledManifest parsed = ParseCompiledManifest(manifest);
    const qsizetype nsIndex = parsed.strings.indexOf(cAndroidNs);
    if (nsIndex < 0)
        Refuse(QStringLiteral("it declares no android namespace"));
    for (const TXmlElement &e : parsed.elements)
        if (e.name == element)
            for (const TXmlAttribute &a : e.attributes)
                if (a.ns == cAndroidNs && a.name == name)
                    Refuse(QStringLiteral("<%1> already has android:%2").arg(element, name));
    const auto nameIndex = quint32(parsed.resourceMapCount);
    const quint32 ns = quint32(nsIndex) >= nameIndex ? quint32(nsIndex) + 1 : quint32(nsIndex);

    QByteArray body;
    QByteArray map;
    bool added = false;
    const qsizetype end = U32(manifest, 4);
    for (qsizetype at = U16(manifest, 2); at < end;) {
        QByteArray chunk = manifest.mid(at, U32(manifest, at + 4));
        at += chunk.size();
        const quint16 type = U16(chunk, 0);
        if (type == cStringPool) {
            chunk = GrownPool(chunk, name, nameIndex);
        } else if (type == cResourceMap) {
            chunk = map = GrownMap(chunk, resourceId);
        } else if (type >= cNamespaceStart && type <= cText) {
            if (map.isEmpty())
                Refuse(QStringLiteral("it has no resource-ID map before its nodes"));
            const bool target = type == cElementStart && !added
                                && parsed.strings.value(U32(chunk, U16(chunk, 2) + 4)) == element;
            RenumberNode(chunk, nameIndex);
            if (target) {
                chunk = GrownElement(chunk, map, ns, nameIndex, resourceId);
                added = true;
            }
        }
        body.append(chunk);
    }
    if (!added)
        Refuse(QStringLiteral("it has no <%1>").arg(element));
    QByteArray out = manifest.left(U16(manifest, 2));
    out.append(body);
    Put32(out, 4, quint32(out.size()));
    return out;
}
