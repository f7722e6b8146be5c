package tessaly.manifest;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * Renames the app's package in a compiled resource table (resources.arsc): a block of type
 * 0x0002 holding a string pool and one block per package. A package block starts with its id
 * and a name field of 128 UTF-16 units, zero-filled; the app's own package has id 0x7F.
 */
final class ResourceTable {
    private static final int TABLE_TYPE = 0x0002;
    private static final int TABLE_HEADER_SIZE = 12;
    private static final int PACKAGE_TYPE = 0x0200;
    private static final int APP_PACKAGE_ID = 0x7F;
    private static final int NAME_OFFSET = 12;
    private static final int NAME_UNITS = 128;

    private ResourceTable() {
    }

    /** The longest package name the name field holds with its terminating 0. */
    static int maxNameLength() {
        return NAME_UNITS - 1;
    }

    static byte[] renamePackage(Bytes file, String packageName) throws ManifestException {
        Chunk table = Chunk.at(file, 0, file.length(), TABLE_HEADER_SIZE);
        if (table.type != TABLE_TYPE || table.size != file.length()) {
            throw file.damaged("it does not start with a resource table header giving its own length of "
                    + file.length() + " bytes");
        }
        byte[] name = packageName.getBytes(StandardCharsets.UTF_16LE);
        byte[] out = file.data.clone();
        int renamed = 0;
        for (int at = table.body(); at < table.end(); ) {
            Chunk chunk = Chunk.at(file, at, table.end(), Chunk.HEADER_SIZE);
            if (chunk.type == PACKAGE_TYPE) {
                if (chunk.headerSize < NAME_OFFSET + 2 * NAME_UNITS) {
                    throw file.damaged("the package block at offset " + at + " is too short for its name");
                }
                if (file.u32(at + 8) == APP_PACKAGE_ID) {
                    Arrays.fill(out, at + NAME_OFFSET, at + NAME_OFFSET + 2 * NAME_UNITS, (byte) 0);
                    System.arraycopy(name, 0, out, at + NAME_OFFSET, name.length);
                    renamed++;
                }
            }
            at = chunk.end();
        }
        if (renamed == 0) {
            throw new ManifestException("resources.arsc holds no package of the app (id 0x7f) to rename."
                    + " Use the template's own resources.arsc.");
        }
        return out;
    }
}
