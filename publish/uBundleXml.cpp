/*
 * Converts a compiled binary XML file into a protocol-buffer XmlNode message, and writes
 * TBundleXmlElement trees as the same messages. BundleXmlOf walks the file's top-level chunks in
 * order and passes each to ReadNode, which fills one shared TXmlState. The string pool and
 * resource map must come before any node that indexes them. Namespace declarations wait in
 * pendingNamespaces until the next element starts. Each element stays on the open stack until its
 * end chunk folds it into its parent, or into root at the outermost level.
 */
#include "uBundleXml.h"

#include "uCompiledResources.h"

#include <vector>

namespace {

// The chunks of a binary XML file.
enum : quint16 {
    xStartNamespace = 0x0100, xEndNamespace = 0x0101, xStartElement = 0x0102, xEndElement = 0x0103, xText = 0x0104,
    xResourceMap = 0x0180,
};

// XmlNode, XmlElement, XmlNamespace and XmlAttribute fields, by number.
enum { nElement = 1, nText = 2 };
enum { eNamespace = 1, eNamespaceUri = 2, eName = 3, eAttribute = 4, eChild = 5 };
enum { aNamespaceUri = 1, aName = 2, aValue = 3, aResourceId = 5, aCompiledItem = 6 };

// Node chunks share a header of 16 bytes (chunk header, line number, comment) before their own fields.
constexpr qsizetype NodeFields = 16;

struct TXmlState {
    TStringPool strings;
    std::vector<quint32> resourceIds;  // the framework id of the attribute name at each string index
    std::vector<TProtoWriter> open;    // elements begun and not yet ended, innermost last
    TProtoWriter pendingNamespaces;    // declared before the element they belong to
    // The finished XmlNode of the outermost element. It stays empty until that element ends.
    QByteArray root;
};

// Reads one attribute record: the namespace index at 0, the name at 4, the raw text at 8 and a
// typed value from 12. The text comes from the raw string, or else from a string-typed value. Any
// non-string typed value is also written as a compiled item. For example, a boolean with no raw
// text gets only aName, an id and aCompiledItem. The id is added only when the resource map
// reaches the name's index with a nonzero entry.
TProtoWriter Attribute(const TChunkReader &chunk, qsizetype at, const TXmlState &state)
{
    const quint32 name = chunk.u32(at + 4);
    const quint32 raw = chunk.u32(at + 8);
    const TResValue typed = TResValue::read(chunk, at + 12);
    TProtoWriter attribute;
    if (const QString uri = state.strings.at(chunk.u32(at)); !uri.isEmpty())
        attribute.string(aNamespaceUri, uri);
    attribute.string(aName, state.strings.at(name));
    const QString value = raw != rc::NoIndex ? state.strings.at(raw) : typed.isString() ? state.strings.at(typed.data) : QString();
    if (!value.isEmpty())
        attribute.string(aValue, value);
    if (name < state.resourceIds.size() && state.resourceIds[name] != 0)
        attribute.varint(aResourceId, state.resourceIds[name]);
    if (!typed.isString())
        attribute.message(aCompiledItem, ItemOf(typed, state.strings));
    return attribute;
}

void StartElement(const TChunkReader &chunk, TXmlState &state)
{
    const qsizetype ext = NodeFields;
    // The element takes the namespaces declared since the previous start, so they land on it and
    // not on its parent.
    TProtoWriter element = state.pendingNamespaces;
    state.pendingNamespaces = TProtoWriter();
    if (const QString uri = state.strings.at(chunk.u32(ext)); !uri.isEmpty())
        element.string(eNamespaceUri, uri);
    element.string(eName, state.strings.at(chunk.u32(ext + 4)));
    // Attribute positions count from the element's own fields: `first` is where they begin and
    // `size` is the stride, which may exceed 20.
    const quint16 first = chunk.u16(ext + 8);
    const quint16 size = chunk.u16(ext + 10);
    const quint16 count = chunk.u16(ext + 12);
    if (size < 20)
        throw EResourceFormat("an XML attribute is shorter than the format allows");
    for (quint16 i = 0; i < count; ++i)
        element.message(eAttribute, Attribute(chunk, ext + first + qsizetype(i) * size, state));
    state.open.push_back(std::move(element));
}

// End chunks are matched by nesting alone; their names are not compared with the open element.
void EndElement(TXmlState &state)
{
    if (state.open.empty())
        throw EResourceFormat("an XML element ends that never began");
    TProtoWriter node;
    node.message(nElement, state.open.back());
    state.open.pop_back();
    if (state.open.empty())
        state.root = node.data();
    else
        state.open.back().message(eChild, node);
}

void ReadNode(const TChunkReader &chunk, TXmlState &state)
{
    switch (chunk.type()) {
    case rc::StringPoolType:
        // A later pool replaces the earlier one for every index that follows.
        state.strings = TStringPool(chunk);
        break;
    case xResourceMap:
        // Word k holds the id for string k; a trailing partial word is skipped.
        for (qsizetype at = chunk.headerSize(); at + 4 <= chunk.end() - chunk.start(); at += 4)
            state.resourceIds.push_back(chunk.u32(at));
        break;
    case xStartNamespace:
        // Fields 1 and 2 of XmlNamespace hold the prefix and the uri, as element() writes them
        // too.
        state.pendingNamespaces.message(eNamespace, TProtoWriter()
                                                        .string(1, state.strings.at(chunk.u32(NodeFields)))
                                                        .string(2, state.strings.at(chunk.u32(NodeFields + 4))));
        break;
    case xStartElement:
        StartElement(chunk, state);
        break;
    case xEndElement:
        EndElement(state);
        break;
    case xText:
        // Text outside any element is dropped.
        if (!state.open.empty())
            state.open.back().message(eChild, TProtoWriter().string(nText, state.strings.at(chunk.u32(NodeFields))));
        break;
    default: // the end of a namespace, and chunks no reader needs
        break;
    }
}

} // namespace

// The size field must equal the byte count, so a truncated or padded file is refused before any
// node is read. The loop advances by each child's whole size.
QByteArray BundleXmlOf(const QByteArray &binaryXml)
{
    const TChunkReader file(binaryXml, 0, binaryXml.size());
    if (file.type() != rc::XmlType || file.u32(4) != quint32(binaryXml.size()))
        throw EResourceFormat("the file is not compiled XML");
    TXmlState state;
    for (qsizetype at = file.headerSize(); at < binaryXml.size();) {
        const TChunkReader chunk = file.child(at);
        ReadNode(chunk, state);
        at += chunk.end() - chunk.start();
    }
    // Refused when there is no element at all, or when elements are still open at the end.
    if (state.root.isEmpty() || !state.open.empty())
        throw EResourceFormat("the XML elements do not close");
    return state.root;
}

// Namespaces come first, then attributes with aValue always written, even when empty. Children are
// nested XmlNode messages built recursively.
TProtoWriter TBundleXmlElement::element() const
{
    TProtoWriter result;
    for (const auto &[prefix, uri] : namespaces)
        result.message(eNamespace, TProtoWriter().string(1, prefix).string(2, uri));
    if (!namespaceUri.isEmpty())
        result.string(eNamespaceUri, namespaceUri);
    result.string(eName, name);
    for (const TBundleXmlAttribute &attribute : attributes) {
        TProtoWriter written;
        if (!attribute.namespaceUri.isEmpty())
            written.string(aNamespaceUri, attribute.namespaceUri);
        result.message(eAttribute, written.string(aName, attribute.name).string(aValue, attribute.value));
    }
    for (const TBundleXmlElement &child : children)
        result.message(eChild, TProtoWriter().message(nElement, child.element()));
    return result;
}

QByteArray TBundleXmlElement::document() const { return TProtoWriter().message(nElement, element()).data(); }
