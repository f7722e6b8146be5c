package tessaly.manifest;

/**
 * A compiled resource file held in memory, read little-endian. Every read is checked against the
 * end of the data, so a damaged file is reported, never read past.
 */
final class Bytes {
    final byte[] data;
    private final String fileName;

    Bytes(byte[] data, String fileName) {
        this.data = data;
        this.fileName = fileName;
    }

    int length() {
        return data.length;
    }

    int u8(int offset) throws ManifestException {
        require(offset, 1);
        return data[offset] & 0xFF;
    }

    int u16(int offset) throws ManifestException {
        require(offset, 2);
        return (data[offset] & 0xFF) | (data[offset + 1] & 0xFF) << 8;
    }

    /** All 32 bits; a string reference of 0xFFFFFFFF ("none") reads as -1. */
    int u32(int offset) throws ManifestException {
        require(offset, 4);
        return (data[offset] & 0xFF) | (data[offset + 1] & 0xFF) << 8 | (data[offset + 2] & 0xFF) << 16
                | (data[offset + 3] & 0xFF) << 24;
    }

    /** A size, count or offset: 32 bits that must not exceed what an array can index. */
    int size(int offset, String what) throws ManifestException {
        int value = u32(offset);
        if (value < 0) {
            throw damaged(what + " is " + Integer.toUnsignedString(value) + ", beyond any file size");
        }
        return value;
    }

    /** Throws unless [offset, offset + count) lies inside the data. */
    void require(int offset, long count) throws ManifestException {
        if (offset < 0 || count < 0 || offset + count > data.length) {
            throw damaged("it ends at byte " + data.length + " where " + count + " more bytes at offset "
                    + offset + " were expected");
        }
    }

    ManifestException damaged(String detail) {
        return new ManifestException(fileName + " is damaged: " + detail
                + ". Use an unmodified compiled file.");
    }

    static void putU16(byte[] target, int offset, int value) {
        target[offset] = (byte) value;
        target[offset + 1] = (byte) (value >>> 8);
    }

    static void putU32(byte[] target, int offset, int value) {
        putU16(target, offset, value);
        putU16(target, offset + 2, value >>> 16);
    }
}
