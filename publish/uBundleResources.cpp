/*
 * Converts a compiled binary resource table into the protobuf resource table a bundle holds.
 * BundleResourceTableOf walks the table's top-level chunks, keeps the global string pool and
 * writes each package through PackageOf. PackageOf reads the package's type-name and key pools,
 * lets ReadType gather each type chunk's entries into maps keyed by type id and entry id, then
 * writes them in ascending id order. Each entry gets one configuration/value pair per type chunk
 * that holds it. ValueOf builds each Value as a plain item, a file reference or a compound from
 * CompoundOf. Unknown flags or kinds raise EResourceFormat.
 */
#include "uBundleResources.h"

#include "uCompiledResources.h"

#include <map>
#include <vector>

namespace {

// PackageOf reads only type chunks; it steps over every other chunk in a package by its size.
enum : quint16 { tPackage = 0x0200, tType = 0x0201, tTypeSpec = 0x0202 };

// Entry flags.
constexpr quint16 EntryComplex = 0x0001;
// A weak entry sets the Value's field 3; a compact entry makes ValueOf raise.
constexpr quint16 EntryWeak = 0x0004;
constexpr quint16 EntryCompact = 0x0008;
// Type chunk flags.
constexpr quint8 TypeSparse = 0x01;

// Map names that mean something of their own in attributes and plurals.
constexpr quint32 AttrType = 0x01000000, AttrMin = 0x01000001, AttrMax = 0x01000002, AttrL10n = 0x01000003;
// The quantity names run consecutively from PluralOther to PluralMany, and CompoundOf indexes its
// Arity table by that offset.
constexpr quint32 PluralOther = 0x01000004, PluralMany = 0x01000009;

// One value of an entry under one configuration, both already serialised.
struct TConfigValue {
    QByteArray config; // a Configuration message
    QByteArray value;  // a Value message
};

// `values` gains one element per type chunk (configuration) that defines the entry.
struct TEntryValues {
    QString name;
    std::vector<TConfigValue> values;
};

// Both maps are ordered, so the output lists types and entries by ascending id, whatever the order
// of the chunks. Later chunks of the same type add to the same entries.
struct TTypeValues {
    QString name;
    std::map<quint32, TEntryValues> entries;
};

// The locale's language or region: two letters, or three packed into two bytes with the high bit set.
QString LocalePart(quint8 first, quint8 second, char base)
{
    // A zero first byte means no language or region; LocaleOf then writes no locale at all.
    if (first == 0)
        return {};
    // High bit clear: the two bytes are the letters themselves, so the bytes 'e' and 'n' give
    // "en".
    if (!(first & 0x80))
        return QString(QChar(first)) + QChar(second);
    // Three 5-bit values spread over the two bytes, each added to `base`. For example, first 0x80
    // and second 0x00 give a = b = c = 0, which is "aaa" with base 'a'.
    const int a = second & 0x1F;
    const int b = ((second & 0xE0) >> 5) | ((first & 0x03) << 3);
    const int c = (first & 0x7C) >> 2;
    return QString(QChar(base + a)) + QChar(base + b) + QChar(base + c);
}

QString LocaleOf(const TChunkReader &chunk, qsizetype at, quint32 size)
{
    // Language bytes 8-9 are read against 'a', region bytes 10-11 against '0'. The tag is built as
    // language, script, region, variant.
    QString tag = LocalePart(chunk.u8(at + 8), chunk.u8(at + 9), 'a');
    if (tag.isEmpty())
        return {};
    // A script the compiler worked out from the language is no qualifier of the resource.
    const bool scriptComputed = size >= 53 && chunk.u8(at + 52) != 0;
    // Each optional part is read only when the configuration is long enough to hold it.
    if (size >= 40 && chunk.u8(at + 36) != 0 && !scriptComputed)
        tag += QLatin1Char('-') + QString::fromLatin1(chunk.bytes(at + 36, 4));
    if (const QString region = LocalePart(chunk.u8(at + 10), chunk.u8(at + 11), '0'); !region.isEmpty())
        tag += QLatin1Char('-') + region;
    // The variant field is up to 8 bytes; its NUL padding is stripped.
    if (size >= 48 && chunk.u8(at + 40) != 0)
        tag += QLatin1Char('-') + QString::fromLatin1(chunk.bytes(at + 40, 8)).remove(QChar(0));
    return tag;
}

// The compiled format says "yes" as 2 and "no" as 1 for long screens, night, round screens, wide
// colour and HDR; the bundle's enums put the "yes" value first.
quint32 YesNo(quint32 compiled) { return compiled == 2 ? 1 : compiled == 1 ? 2 : 0; }

// The configuration (the format's ResTable_config) as a Configuration message; fields an older,
// shorter configuration lacks stay "any".
QByteArray ConfigurationOf(const TChunkReader &chunk, qsizetype at)
{
    // The configuration's first word is its own length; anything under 28 bytes raises.
    const quint32 size = chunk.u32(at);
    if (size < 28)
        throw EResourceFormat("a resource configuration is too short");
    // Offsets beyond `size` read as 0, and `put` skips zero, so a shorter configuration leaves
    // those fields out.
    const auto u8 = [&](qsizetype offset) -> quint32 { return offset < size ? chunk.u8(at + offset) : 0; };
    const auto u16 = [&](qsizetype offset) -> quint32 { return offset + 2 <= size ? chunk.u16(at + offset) : 0; };
    TProtoWriter config;
    // Zero stands for "any" and is left out of the message.
    const auto put = [&](int field, quint32 value) {
        if (value != 0)
            config.varint(field, value);
    };
    put(1, u16(4));
    put(2, u16(6));
    if (const QString locale = LocaleOf(chunk, at, size); !locale.isEmpty())
        config.string(3, locale);
    put(4, (u8(28) & 0xC0) >> 6);
    put(5, u16(20));
    put(6, u16(22));
    put(7, u16(32));
    put(8, u16(34));
    put(9, u16(30));
    put(10, u8(28) & 0x0F);
    put(11, YesNo((u8(28) & 0x30) >> 4));
    put(12, YesNo(u8(48) & 0x03));
    put(13, YesNo(u8(49) & 0x03));
    put(14, YesNo((u8(49) & 0x0C) >> 2));
    put(15, u8(12));
    put(16, u8(29) & 0x0F);
    put(17, YesNo((u8(29) & 0x30) >> 4));
    put(18, u16(14));
    put(19, u8(13));
    put(20, u8(18) & 0x03);
    put(21, u8(16));
    put(22, (u8(18) & 0x0C) >> 2);
    put(23, u8(17));
    put(24, u16(24));
    return config.data();
}

// Style, Array, Plural or Attribute fields, by number.
TProtoWriter Reference(quint32 id) { return TProtoWriter().varint(2, id); }

// A complex entry (a map of names to values) as the CompoundValue its type calls for.
TProtoWriter CompoundOf(const QString &type, quint32 parent, const TChunkReader &chunk, qsizetype maps, quint32 count,
                        const TStringPool &strings)
{
    // `body` holds the variant message; at the end, `compound` wraps it under the field chosen
    // below.
    TProtoWriter compound;
    TProtoWriter body;
    // The style's parent is written only when it is nonzero.
    if (type == QLatin1String("style") && parent != 0)
        body.message(1, Reference(parent));
    for (quint32 i = 0; i < count; ++i) {
        // Each map entry is 12 bytes: its name at 0 and its value at 4.
        const qsizetype at = maps + qsizetype(i) * 12;
        const quint32 name = chunk.u32(at);
        const TResValue value = TResValue::read(chunk, at + 4);
        if (type == QLatin1String("style")) {
            body.message(3, TProtoWriter().message(3, Reference(name)).message(4, ItemOf(value, strings)));
        } else if (type == QLatin1String("plurals")) {
            // A name outside the range raises before it can index Arity.
            if (name < PluralOther || name > PluralMany)
                throw EResourceFormat("a plural names no quantity");
            // For example, PluralOther is offset 0 and becomes 5, and PluralMany is offset 5 and
            // becomes 4.
            static constexpr int Arity[] = {5, 0, 1, 2, 3, 4}; // other, zero, one, two, few, many
            body.message(1, TProtoWriter().varint(3, quint64(Arity[name - PluralOther])).message(4, ItemOf(value, strings)));
        } else if (type == QLatin1String("attr")) {
            // The names for type, min and max set fields 1-3, and L10n is dropped. Any other name
            // becomes a symbol with its value's data and type.
            if (name == AttrType)
                body.varint(1, value.data);
            else if (name == AttrMin)
                body.int32(2, qint32(value.data));
            else if (name == AttrMax)
                body.int32(3, qint32(value.data));
            else if (name != AttrL10n)
                body.message(4, TProtoWriter().message(3, Reference(name)).varint(4, value.data).varint(5, value.type));
        } else if (type.endsWith(QLatin1String("array"))) {
            // This covers any type name ending in "array".
            body.message(1, TProtoWriter().message(3, ItemOf(value, strings)));
        } else {
            throw EResourceFormat("a complex value has a type no bundle holds");
        }
    }
    // Each field matches its branch above. With a count of 0 nothing raises, and any type gets an
    // empty body under field 4.
    const int field = type == QLatin1String("style")     ? 2
                      : type == QLatin1String("plurals") ? 5
                      : type == QLatin1String("attr")    ? 1
                                                         : 4;
    return compound.message(field, body);
}

// A file under res/ is a string value of a type other than strings; its path says what it holds.
TProtoWriter FileOf(const QString &path)
{
    // Kind 3 for ".xml", 1 for ".png"; 0 is not written.
    const int kind = path.endsWith(QLatin1String(".xml")) ? 3 : path.endsWith(QLatin1String(".png")) ? 1 : 0;
    TProtoWriter file;
    file.string(1, path);
    if (kind != 0)
        file.varint(2, quint64(kind));
    return TProtoWriter().message(5, file);
}

QByteArray ValueOf(const TChunkReader &chunk, qsizetype entry, const QString &type, const TStringPool &strings)
{
    // The entry's header size is at offset 0 and its flags at offset 2.
    const quint16 flags = chunk.u16(entry + 2);
    if (flags & EntryCompact)
        throw EResourceFormat("a compact resource entry, which no reader here knows");
    TProtoWriter value;
    if (flags & EntryWeak)
        value.boolean(3, true);
    if (flags & EntryComplex) {
        const quint16 size = chunk.u16(entry);
        // For a complex entry, the parent is at +8 and the map count at +12, and the maps start
        // right after the header.
        value.message(5, CompoundOf(type, chunk.u32(entry + 8), chunk, entry + size, chunk.u32(entry + 12), strings));
        return value.data();
    }
    // A simple entry's value follows its header.
    const TResValue item = TResValue::read(chunk, entry + chunk.u16(entry));
    // A string starting with "res/" in a non-"string" type becomes a file reference; in a "string"
    // type it stays text.
    const bool file = item.isString() && type != QLatin1String("string") && strings.at(item.data).startsWith(QLatin1String("res/"));
    value.message(4, file ? FileOf(strings.at(item.data)) : ItemOf(item, strings));
    return value.data();
}

void ReadType(const TChunkReader &chunk, const TStringPool &strings, const TStringPool &typeNames,
              const TStringPool &keys, std::map<quint32, TTypeValues> &types)
{
    // Type ids start at 1, so the type's name is at `id - 1`; id 0 raises.
    const quint32 id = chunk.u8(8);
    const quint8 flags = chunk.u8(9);
    if (id == 0 || (flags & ~TypeSparse))
        throw EResourceFormat("a resource type has flags no reader here knows");
    const quint32 count = chunk.u32(12);
    const quint32 entriesStart = chunk.u32(16);
    // Chunks of the same type under other configurations reuse this entry map.
    TTypeValues &type = types[id];
    type.name = typeNames.at(id - 1);
    // The configuration starts at byte 20 of the chunk and applies to every entry in it.
    const QByteArray config = ConfigurationOf(chunk, 20);
    for (quint32 i = 0; i < count; ++i) {
        // The offset table follows the chunk header, 4 bytes per slot.
        const qsizetype slot = chunk.headerSize() + qsizetype(i) * 4;
        quint32 index = i;
        quint32 offset = chunk.u32(slot);
        // In a sparse chunk, each slot packs a 16-bit entry index and a 16-bit offset in 4-byte
        // units (3 gives 12 bytes). In a dense chunk, slot i is entry i and rc::NoIndex skips it.
        if (flags & TypeSparse) {
            index = chunk.u16(slot);
            offset = quint32(chunk.u16(slot + 2)) * 4;
        } else if (offset == rc::NoIndex) {
            continue;
        }
        const qsizetype entry = qsizetype(entriesStart) + offset;
        TEntryValues &values = type.entries[index];
        // The entry's key index, at +4, names it from the key pool.
        values.name = keys.at(chunk.u32(entry + 4));
        values.values.push_back({config, ValueOf(chunk, entry, type.name, strings)});
    }
}

TProtoWriter PackageOf(const TChunkReader &package, const TStringPool &strings)
{
    const quint32 id = package.u32(8);
    // The name is up to 128 little-endian UTF-16 units; it ends at the first null unit.
    const QByteArray nameUnits = package.bytes(12, 256);
    QString name;
    for (qsizetype i = 0; i + 1 < nameUnits.size(); i += 2) {
        const QChar unit(quint16(quint8(nameUnits[i]) | (quint8(nameUnits[i + 1]) << 8)));
        if (unit.isNull())
            break;
        name += unit;
    }
    // The type-name and key pools are found by offsets stored at 268 and 276 in the package
    // header.
    const TStringPool typeNames(package.child(package.u32(268)));
    const TStringPool keys(package.child(package.u32(276)));
    std::map<quint32, TTypeValues> types;
    // Children are walked from the end of the header to the end of the package, each step by the
    // child's size.
    for (qsizetype at = package.headerSize(); at < package.end() - package.start();) {
        const TChunkReader chunk = package.child(at);
        if (chunk.type() == tType)
            ReadType(chunk, strings, typeNames, keys, types);
        at += chunk.end() - chunk.start();
    }
    TProtoWriter written;
    written.message(1, TProtoWriter().varint(1, id)).string(2, name);
    for (const auto &[typeId, type] : types) {
        TProtoWriter typeWriter;
        typeWriter.message(1, TProtoWriter().varint(1, typeId)).string(2, type.name);
        for (const auto &[entryId, entry] : type.entries) {
            TProtoWriter entryWriter;
            entryWriter.message(1, TProtoWriter().varint(1, entryId)).string(2, entry.name);
            for (const TConfigValue &value : entry.values)
                entryWriter.message(6, TProtoWriter().bytes(1, value.config).bytes(2, value.value));
            typeWriter.message(3, entryWriter);
        }
        written.message(3, typeWriter);
    }
    return written;
}

} // namespace

QByteArray BundleResourceTableOf(const QByteArray &arsc)
{
    const TChunkReader table(arsc, 0, arsc.size());
    // The size stored in the header must equal the array's length exactly.
    if (table.type() != rc::TableType || table.u32(4) != quint32(arsc.size()))
        throw EResourceFormat("the file is not a compiled resource table");
    TStringPool strings;
    TProtoWriter written;
    for (qsizetype at = table.headerSize(); at < arsc.size();) {
        const TChunkReader chunk = table.child(at);
        if (chunk.type() == rc::StringPoolType)
            strings = TStringPool(chunk);
        else if (chunk.type() == tPackage)
            written.message(2, PackageOf(chunk, strings));
        at += chunk.end() - chunk.start();
    }
    return written.data();
}
