package tessaly.manifest;

import java.util.ArrayList;
import java.util.List;

/**
 * A compiled XML file: one block of type 0x0003 whose size is the file's, holding a string pool,
 * an optional resource map (the resource ids of the attribute names at the pool's first indices)
 * and the tree as a stream of namespace, element and text nodes. Every reference to a pool string
 * is listed in `uses`, so a change to one string can be checked against everything it names.
 */
final class XmlDocument {
    static final String ANDROID_NAMESPACE = "http://schemas.android.com/apk/res/android";

    private static final int XML_TYPE = 0x0003;
    private static final int START_NAMESPACE = 0x0100;
    private static final int END_NAMESPACE = 0x0101;
    private static final int START_ELEMENT = 0x0102;
    private static final int END_ELEMENT = 0x0103;
    private static final int TEXT = 0x0104;
    private static final int RESOURCE_MAP = 0x0180;
    private static final int NODE_HEADER_SIZE = 16;
    private static final int ELEMENT_EXTENSION_SIZE = 20;
    private static final int ATTRIBUTE_SIZE = 20;
    private static final int VALUE_TYPE_STRING = 0x03;

    /** One reference to a pool string; `attribute` is set when it is an attribute's value. */
    static final class Use {
        final int index;
        final String where;
        final Attribute attribute;

        Use(int index, String where, Attribute attribute) {
            this.index = index;
            this.where = where;
            this.attribute = attribute;
        }
    }

    static final class Element {
        final String name;
        final List<Attribute> attributes = new ArrayList<>();
        final List<Element> children = new ArrayList<>();

        Element(String name) {
            this.name = name;
        }

        List<Element> children(String childName) {
            List<Element> found = new ArrayList<>();
            for (Element child : children) {
                if (child.name.equals(childName)) {
                    found.add(child);
                }
            }
            return found;
        }

        Attribute attribute(String namespace, String attributeName) {
            for (Attribute attribute : attributes) {
                if (attribute.name.equals(attributeName) && attribute.namespace.equals(namespace)) {
                    return attribute;
                }
            }
            return null;
        }
    }

    /**
     * An attribute: namespace and name, the raw text's string index (-1 for none) and the typed
     * value (type and 32-bit data; a string value's data is a string index).
     */
    static final class Attribute {
        final String namespace;
        final String name;
        final int rawValue;
        final int dataType;
        final int data;
        /** Where the typed value's 32-bit data lies in the file. */
        final int dataOffset;

        Attribute(String namespace, String name, int rawValue, int dataType, int data, int dataOffset) {
            this.namespace = namespace;
            this.name = name;
            this.rawValue = rawValue;
            this.dataType = dataType;
            this.data = data;
            this.dataOffset = dataOffset;
        }

        /** The one string index this value names, or -1 when it names none or two different ones. */
        int stringIndex() {
            int typed = dataType == VALUE_TYPE_STRING ? data : -1;
            if (rawValue >= 0 && typed >= 0 && rawValue != typed) {
                return -1;
            }
            return typed >= 0 ? typed : rawValue;
        }

        String qualifiedName() {
            return (namespace.equals(ANDROID_NAMESPACE) ? "android:" : "") + name;
        }
    }

    final Bytes file;
    final StringPool pool;
    final Chunk poolChunk;
    final int resourceMapCount;
    final Element root;
    final List<Use> uses;

    private XmlDocument(Bytes file, StringPool pool, Chunk poolChunk, int resourceMapCount, Element root,
            List<Use> uses) {
        this.file = file;
        this.pool = pool;
        this.poolChunk = poolChunk;
        this.resourceMapCount = resourceMapCount;
        this.root = root;
        this.uses = uses;
    }

    static XmlDocument read(Bytes file) throws ManifestException {
        Chunk document = Chunk.at(file, 0, file.length(), Chunk.HEADER_SIZE);
        if (document.type != XML_TYPE || document.size != file.length()) {
            throw file.damaged("it does not start with a compiled XML header giving its own length of "
                    + file.length() + " bytes");
        }
        return new Reader(file).read(document);
    }

    /** The file with its string pool block replaced and the total size in the header updated. */
    byte[] withPool(byte[] newPool) {
        byte[] out = new byte[file.length() - poolChunk.size + newPool.length];
        System.arraycopy(file.data, 0, out, 0, poolChunk.start);
        System.arraycopy(newPool, 0, out, poolChunk.start, newPool.length);
        System.arraycopy(file.data, poolChunk.end(), out, poolChunk.start + newPool.length,
                file.length() - poolChunk.end());
        Bytes.putU32(out, 4, out.length);
        return out;
    }

    /** Walks the node stream once, building the element tree and the list of string uses. */
    private static final class Reader {
        private final Bytes file;
        private StringPool pool;
        private Chunk poolChunk;
        private int resourceMapCount;
        private Element root;
        private final List<Element> open = new ArrayList<>();
        private final List<Use> uses = new ArrayList<>();

        Reader(Bytes file) {
            this.file = file;
        }

        XmlDocument read(Chunk document) throws ManifestException {
            for (int at = document.body(); at < document.end(); ) {
                Chunk chunk = Chunk.at(file, at, document.end(), Chunk.HEADER_SIZE);
                readChunk(chunk);
                at = chunk.end();
            }
            if (pool == null || root == null || !open.isEmpty()) {
                throw file.damaged("it lacks a string pool or a complete root element");
            }
            return new XmlDocument(file, pool, poolChunk, resourceMapCount, root, uses);
        }

        private void readChunk(Chunk chunk) throws ManifestException {
            if (chunk.type == StringPool.TYPE) {
                if (pool != null) {
                    throw file.damaged("it holds a second string pool at offset " + chunk.start);
                }
                pool = StringPool.read(file, chunk);
                poolChunk = chunk;
                return;
            }
            if (chunk.type == RESOURCE_MAP) {
                resourceMapCount = (chunk.size - chunk.headerSize) / 4;
                return;
            }
            if (chunk.type < START_NAMESPACE || chunk.type > TEXT) {
                return;
            }
            if (pool == null || chunk.headerSize < NODE_HEADER_SIZE) {
                throw file.damaged("the node at offset " + chunk.start + " comes before the string pool or is too short");
            }
            use(file.u32(chunk.start + 12), "the comment at offset " + chunk.start, null);
            int body = chunk.body();
            switch (chunk.type) {
                case START_NAMESPACE:
                case END_NAMESPACE:
                    file.require(body, 8);
                    use(file.u32(body), "a namespace prefix", null);
                    use(file.u32(body + 4), "a namespace name", null);
                    break;
                case START_ELEMENT:
                    startElement(chunk);
                    break;
                case END_ELEMENT:
                    file.require(body, 8);
                    use(file.u32(body), "an element's namespace", null);
                    use(file.u32(body + 4), "an element's name", null);
                    if (open.isEmpty()) {
                        throw file.damaged("an element ends at offset " + chunk.start + " that never started");
                    }
                    open.remove(open.size() - 1);
                    break;
                default:
                    file.require(body, 4);
                    use(file.u32(body), "a text node", null);
                    break;
            }
        }

        private void startElement(Chunk chunk) throws ManifestException {
            int body = chunk.body();
            if (body + ELEMENT_EXTENSION_SIZE > chunk.end()) {
                throw file.damaged("the element at offset " + chunk.start + " is too short");
            }
            use(file.u32(body), "an element's namespace", null);
            int nameIndex = file.u32(body + 4);
            Element element = new Element(string(nameIndex));
            use(nameIndex, "the name of <" + element.name + ">", null);
            int attributeStart = file.u16(body + 8);
            int attributeSize = file.u16(body + 10);
            int attributeCount = file.u16(body + 12);
            if (attributeSize < ATTRIBUTE_SIZE
                    || body + attributeStart + (long) attributeSize * attributeCount > chunk.end()) {
                throw file.damaged("the attributes of <" + element.name + "> do not fit in their element");
            }
            for (int i = 0; i < attributeCount; i++) {
                element.attributes.add(readAttribute(element, body + attributeStart + i * attributeSize));
            }
            if (open.isEmpty()) {
                if (root != null) {
                    throw file.damaged("it has a second root element <" + element.name + ">");
                }
                root = element;
            } else {
                open.get(open.size() - 1).children.add(element);
            }
            open.add(element);
        }

        private Attribute readAttribute(Element element, int at) throws ManifestException {
            int namespaceIndex = file.u32(at);
            int nameIndex = file.u32(at + 4);
            Attribute attribute = new Attribute(namespaceIndex < 0 ? "" : string(namespaceIndex), string(nameIndex),
                    file.u32(at + 8), file.u8(at + 15), file.u32(at + 16), at + 16);
            String where = "attribute " + attribute.qualifiedName() + " of <" + element.name + ">";
            use(namespaceIndex, "the namespace of " + where, null);
            use(nameIndex, "the name of " + where, null);
            use(attribute.rawValue, "the value of " + where, attribute);
            if (attribute.dataType == VALUE_TYPE_STRING) {
                use(attribute.data, "the value of " + where, attribute);
            }
            return attribute;
        }

        private String string(int index) throws ManifestException {
            if (index < 0 || index >= pool.size()) {
                throw file.damaged("it refers to string " + Integer.toUnsignedString(index) + " of a pool of "
                        + pool.size());
            }
            return pool.get(index);
        }

        private void use(int index, String where, Attribute attribute) throws ManifestException {
            if (index == -1) {
                return;
            }
            string(index);
            uses.add(new Use(index, where, attribute));
        }
    }
}
