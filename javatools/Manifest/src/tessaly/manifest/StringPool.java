package tessaly.manifest;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Map;

/**
 * The string pool block of a compiled XML file or resource table.
 *
 * <p>Layout: a 28-byte header (block header, string count, style count, flags, start of the
 * string data, start of the style data; both starts count from the block's start), then one
 * 32-bit offset per string and one per style, each relative to its data start. A UTF-16 string
 * is its length in 16-bit units (one unit, or two when the high bit of the first is set), the
 * units and a 0 unit. A UTF-8 string is its UTF-16 length, then its UTF-8 byte length (each one
 * byte, or two when the high bit of the first is set), the bytes and a 0 byte. Style i belongs
 * to string i.
 */
final class StringPool {
    static final int TYPE = 0x0001;
    private static final int HEADER_SIZE = 28;
    private static final int SORTED_FLAG = 0x1;
    private static final int UTF8_FLAG = 0x100;
    private static final int UTF8_MAX_LENGTH = 0x7FFF;

    private final Bytes file;
    private final Chunk chunk;
    private final int flags;
    private final int styleCount;
    private final int stylesStart;
    private final int[] stringStarts;
    private final int[] stringEnds;
    private final String[] strings;

    private StringPool(Bytes file, Chunk chunk, int flags, int styleCount, int stylesStart, int stringCount) {
        this.file = file;
        this.chunk = chunk;
        this.flags = flags;
        this.styleCount = styleCount;
        this.stylesStart = stylesStart;
        this.stringStarts = new int[stringCount];
        this.stringEnds = new int[stringCount];
        this.strings = new String[stringCount];
    }

    static StringPool read(Bytes file, Chunk chunk) throws ManifestException {
        if (chunk.headerSize < HEADER_SIZE) {
            throw file.damaged("its string pool header is " + chunk.headerSize + " bytes long");
        }
        int stringCount = file.size(chunk.start + 8, "the string count");
        int styleCount = file.size(chunk.start + 12, "the style count");
        int flags = file.u32(chunk.start + 16);
        int stringsStart = file.size(chunk.start + 20, "the start of the strings");
        int stylesStart = styleCount == 0 ? chunk.size : file.size(chunk.start + 24, "the start of the styles");
        long offsetsEnd = chunk.headerSize + 4L * stringCount + 4L * styleCount;
        if (offsetsEnd > chunk.size || (stringCount > 0 && (stringsStart < offsetsEnd || stringsStart > stylesStart))
                || stylesStart > chunk.size) {
            throw file.damaged("its string pool of " + stringCount + " strings and " + styleCount
                    + " styles does not fit in its " + chunk.size + " bytes");
        }
        StringPool pool = new StringPool(file, chunk, flags, styleCount, stylesStart, stringCount);
        for (int i = 0; i < stringCount; i++) {
            pool.readString(i, chunk.start + stringsStart, chunk.start + stylesStart);
        }
        return pool;
    }

    int size() {
        return strings.length;
    }

    String get(int index) {
        return strings[index];
    }

    boolean isUtf8() {
        return (flags & UTF8_FLAG) != 0;
    }

    /**
     * The block with the strings at the keys of `replacements` replaced. Every other string keeps
     * its index and its bytes; the styles are kept as they are. The pool is no longer sorted.
     */
    byte[] rebuild(Map<Integer, String> replacements) throws ManifestException {
        for (int index : replacements.keySet()) {
            if (index < styleCount) {
                throw new ManifestException("The string at index " + index
                        + " carries styling, which a new value would not fit. Choose an unstyled string.");
            }
        }
        ByteArrayOutputStream data = new ByteArrayOutputStream();
        byte[] offsets = new byte[4 * strings.length];
        for (int i = 0; i < strings.length; i++) {
            Bytes.putU32(offsets, 4 * i, data.size());
            String value = replacements.get(i);
            if (value == null) {
                data.write(file.data, stringStarts[i], stringEnds[i] - stringStarts[i]);
            } else {
                data.writeBytes(isUtf8() ? encodeUtf8(value) : encodeUtf16(value));
            }
        }
        while (data.size() % 4 != 0) {
            data.write(0);
        }
        int stringsStart = chunk.headerSize + offsets.length + 4 * styleCount;
        int styleBytes = chunk.size - stylesStart;
        long newSize = (long) stringsStart + data.size() + styleBytes;
        if (newSize > Integer.MAX_VALUE / 2) {
            throw new ManifestException("The new texts make the string pool too large (" + newSize + " bytes).");
        }
        byte[] block = new byte[(int) newSize];
        System.arraycopy(file.data, chunk.start, block, 0, chunk.headerSize);
        Bytes.putU32(block, 4, block.length);
        Bytes.putU32(block, 16, flags & ~SORTED_FLAG);
        Bytes.putU32(block, 20, strings.length == 0 ? 0 : stringsStart);
        Bytes.putU32(block, 24, styleCount == 0 ? 0 : stringsStart + data.size());
        System.arraycopy(offsets, 0, block, chunk.headerSize, offsets.length);
        System.arraycopy(file.data, chunk.start + chunk.headerSize + offsets.length, block,
                chunk.headerSize + offsets.length, 4 * styleCount);
        System.arraycopy(data.toByteArray(), 0, block, stringsStart, data.size());
        System.arraycopy(file.data, chunk.start + stylesStart, block, stringsStart + data.size(), styleBytes);
        return block;
    }

    private void readString(int index, int dataStart, int dataEnd) throws ManifestException {
        int offset = file.size(chunk.start + chunk.headerSize + 4 * index, "the offset of string " + index);
        if (offset >= dataEnd - dataStart) {
            throw file.damaged("string " + index + " starts outside the string data");
        }
        int start = dataStart + offset;
        int[] length;
        long byteLength;
        int terminator;
        if (isUtf8()) {
            int[] utf16Length = readLength(start, dataEnd, 1);
            length = readLength(utf16Length[1], dataEnd, 1);
            byteLength = length[0];
            terminator = 1;
        } else {
            length = readLength(start, dataEnd, 2);
            byteLength = 2L * length[0];
            terminator = 2;
        }
        int textStart = length[1];
        long end = textStart + byteLength + terminator;
        if (end > dataEnd) {
            throw file.damaged("string " + index + " runs past the end of the string data");
        }
        strings[index] = new String(file.data, textStart, (int) byteLength,
                isUtf8() ? StandardCharsets.UTF_8 : StandardCharsets.UTF_16LE);
        stringStarts[index] = start;
        stringEnds[index] = (int) end;
    }

    /**
     * A length prefix of 1- or 2-byte units at `position`: one unit, or two when the first has its
     * high bit set. Returns the length and the position after the prefix.
     */
    private int[] readLength(int position, int dataEnd, int unit) throws ManifestException {
        int highBit = unit == 1 ? 0x80 : 0x8000;
        int length = readUnit(position, dataEnd, unit);
        position += unit;
        if ((length & highBit) != 0) {
            length = (length & ~highBit) << (8 * unit) | readUnit(position, dataEnd, unit);
            position += unit;
        }
        return new int[] {length, position};
    }

    private int readUnit(int position, int dataEnd, int unit) throws ManifestException {
        if (position + unit > dataEnd) {
            throw file.damaged("a string length runs past the end of the string data");
        }
        return unit == 1 ? file.u8(position) : file.u16(position);
    }

    private static byte[] encodeUtf16(String value) {
        int length = value.length();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        if (length > 0x7FFF) {
            writeU16(out, 0x8000 | length >>> 16);
        }
        writeU16(out, length & 0xFFFF);
        out.writeBytes(value.getBytes(StandardCharsets.UTF_16LE));
        writeU16(out, 0);
        return out.toByteArray();
    }

    private static byte[] encodeUtf8(String value) throws ManifestException {
        byte[] bytes = value.getBytes(StandardCharsets.UTF_8);
        if (value.length() > UTF8_MAX_LENGTH || bytes.length > UTF8_MAX_LENGTH) {
            throw new ManifestException("A text of " + bytes.length + " UTF-8 bytes is too long for this manifest,"
                    + " whose strings can hold at most " + UTF8_MAX_LENGTH + ". Use a shorter text.");
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        writeUtf8Length(out, value.length());
        writeUtf8Length(out, bytes.length);
        out.writeBytes(bytes);
        out.write(0);
        return out.toByteArray();
    }

    private static void writeUtf8Length(ByteArrayOutputStream out, int length) {
        if (length > 0x7F) {
            out.write(0x80 | length >>> 8);
        }
        out.write(length & 0xFF);
    }

    private static void writeU16(ByteArrayOutputStream out, int value) {
        out.write(value & 0xFF);
        out.write(value >>> 8 & 0xFF);
    }
}
