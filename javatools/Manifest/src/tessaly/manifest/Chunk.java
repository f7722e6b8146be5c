package tessaly.manifest;

/**
 * The header every block of a compiled resource file starts with: a 16-bit type, a 16-bit header
 * size and a 32-bit size of the whole block, header included.
 */
final class Chunk {
    static final int HEADER_SIZE = 8;

    final int type;
    final int start;
    final int headerSize;
    final int size;

    private Chunk(int type, int start, int headerSize, int size) {
        this.type = type;
        this.start = start;
        this.headerSize = headerSize;
        this.size = size;
    }

    /** The block at `start`, checked to fit before `limit` with a header of at least `minHeader` bytes. */
    static Chunk at(Bytes file, int start, int limit, int minHeader) throws ManifestException {
        int type = file.u16(start);
        int headerSize = file.u16(start + 2);
        int size = file.size(start + 4, "the size of the block at offset " + start);
        if (headerSize < minHeader || size < headerSize || size > limit - start) {
            throw file.damaged("the block of type 0x" + Integer.toHexString(type) + " at offset " + start
                    + " has header size " + headerSize + " and size " + size + ", which do not fit in "
                    + (limit - start) + " bytes");
        }
        return new Chunk(type, start, headerSize, size);
    }

    int end() {
        return start + size;
    }

    int body() {
        return start + headerSize;
    }
}
