package tessaly.jarsigner;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/**
 * Copies a zip archive so that the data of every stored entry starts at a multiple of four bytes,
 * which lets Android read uncompressed resources straight from the file. The signer keeps each
 * entry's alignment as it finds it, so the archive is aligned before it is signed. Compressed
 * entries, and stored entries that land aligned anyway, are copied unchanged.
 */
final class ZipAligner {
    static final int ALIGNMENT = 4;

    private static final int LOCAL_HEADER_SIGNATURE = 0x04034b50;
    private static final int CENTRAL_HEADER_SIGNATURE = 0x02014b50;
    private static final int END_SIGNATURE = 0x06054b50;
    private static final int DESCRIPTOR_SIGNATURE = 0x08074b50;
    private static final int LOCAL_HEADER_SIZE = 30;
    private static final int CENTRAL_HEADER_SIZE = 46;
    private static final int END_SIZE = 22;
    private static final int MAX_COMMENT = 0xffff;
    private static final long NO_ZIP64 = 0xffffffffL;
    // The extra field Android's tools use for padding: id, size, alignment, then zero bytes.
    private static final int ALIGNMENT_FIELD_ID = 0xd935;
    private static final int ALIGNMENT_FIELD_MIN_SIZE = 6;

    private static final class Entry {
        int centralPosition;
        int method;
        int flags;
        long compressedSize;
        long localOffset;
        long newLocalOffset;
    }

    private final FileChannel in;
    private final FileChannel out;
    private final String name;

    private ZipAligner(FileChannel in, FileChannel out, String name) {
        this.in = in;
        this.out = out;
        this.name = name;
    }

    static void align(Path input, Path output) throws IOException, SignFailure {
        try (FileChannel in = FileChannel.open(input, StandardOpenOption.READ);
             FileChannel out = FileChannel.open(output, StandardOpenOption.WRITE,
                     StandardOpenOption.TRUNCATE_EXISTING)) {
            new ZipAligner(in, out, input.toString()).copy();
        }
    }

    private void copy() throws IOException, SignFailure {
        ByteBuffer end = findEnd();
        int count = end.getShort(10) & 0xffff;
        long centralSize = end.getInt(12) & 0xffffffffL;
        long centralOffset = end.getInt(16) & 0xffffffffL;
        if (count == 0xffff || centralSize == NO_ZIP64 || centralOffset == NO_ZIP64) {
            throw invalid("archives in the zip64 format are not supported");
        }
        ByteBuffer central = read(centralOffset, centralSize);
        List<Entry> entries = parseCentral(central, count);
        List<Entry> byOffset = new ArrayList<>(entries);
        byOffset.sort(Comparator.comparingLong(e -> e.localOffset));
        for (Entry entry : byOffset) {
            copyEntry(entry);
        }
        long newCentralOffset = out.position();
        if (newCentralOffset >= NO_ZIP64) {
            throw invalid("the aligned archive would be too large for the zip format");
        }
        for (Entry entry : entries) {
            central.putInt(entry.centralPosition + 42, (int) entry.newLocalOffset);
        }
        end.putInt(16, (int) newCentralOffset);
        write(central);
        write(end);
    }

    private ByteBuffer findEnd() throws IOException, SignFailure {
        long size = in.size();
        long tailStart = Math.max(0, size - END_SIZE - MAX_COMMENT);
        ByteBuffer tail = read(tailStart, size - tailStart);
        for (int i = tail.limit() - END_SIZE; i >= 0; i--) {
            if (tail.getInt(i) == END_SIGNATURE
                    && (tail.getShort(i + 20) & 0xffff) == tail.limit() - i - END_SIZE) {
                return slice(tail, i, tail.limit() - i);
            }
        }
        throw invalid("it is not a zip archive");
    }

    private List<Entry> parseCentral(ByteBuffer central, int count) throws SignFailure {
        List<Entry> entries = new ArrayList<>();
        int position = 0;
        for (int i = 0; i < count; i++) {
            if (position + CENTRAL_HEADER_SIZE > central.limit()
                    || central.getInt(position) != CENTRAL_HEADER_SIGNATURE) {
                throw invalid("its zip directory is damaged");
            }
            Entry entry = new Entry();
            entry.centralPosition = position;
            entry.flags = central.getShort(position + 8) & 0xffff;
            entry.method = central.getShort(position + 10) & 0xffff;
            entry.compressedSize = central.getInt(position + 20) & 0xffffffffL;
            entry.localOffset = central.getInt(position + 42) & 0xffffffffL;
            if (entry.compressedSize == NO_ZIP64 || entry.localOffset == NO_ZIP64) {
                throw invalid("archives in the zip64 format are not supported");
            }
            entries.add(entry);
            position += CENTRAL_HEADER_SIZE + (central.getShort(position + 28) & 0xffff)
                    + (central.getShort(position + 30) & 0xffff) + (central.getShort(position + 32) & 0xffff);
        }
        return entries;
    }

    private void copyEntry(Entry entry) throws IOException, SignFailure {
        ByteBuffer header = read(entry.localOffset, LOCAL_HEADER_SIZE);
        if (header.getInt(0) != LOCAL_HEADER_SIGNATURE) {
            throw invalid("an entry's header is damaged");
        }
        int nameLength = header.getShort(26) & 0xffff;
        int extraLength = header.getShort(28) & 0xffff;
        ByteBuffer entryName = read(entry.localOffset + LOCAL_HEADER_SIZE, nameLength);
        ByteBuffer extra = read(entry.localOffset + LOCAL_HEADER_SIZE + nameLength, extraLength);
        long dataStart = entry.localOffset + LOCAL_HEADER_SIZE + nameLength + extraLength;
        long dataLength = entry.compressedSize + descriptorLength(entry, dataStart + entry.compressedSize);

        entry.newLocalOffset = out.position();
        long extraStart = entry.newLocalOffset + LOCAL_HEADER_SIZE + nameLength;
        if (entry.method == 0 && (extraStart + extraLength) % ALIGNMENT != 0) {
            extra = alignedExtra(extra, extraStart);
            header.putShort(28, (short) extra.limit());
        }
        write(header);
        write(entryName);
        write(extra);
        transfer(dataStart, dataLength);
    }

    // Bit 3 of the flags: the sizes follow the data, with or without a signature of their own.
    private long descriptorLength(Entry entry, long position) throws IOException, SignFailure {
        if ((entry.flags & 0x08) == 0) {
            return 0;
        }
        return read(position, 4).getInt(0) == DESCRIPTOR_SIGNATURE ? 16 : 12;
    }

    // Keeps the entry's own extra fields, drops an old alignment field and appends one whose
    // zero bytes move the data onto the boundary.
    private ByteBuffer alignedExtra(ByteBuffer extra, long extraStart) throws SignFailure {
        ByteArrayOutputStream kept = new ByteArrayOutputStream();
        int position = 0;
        while (position + 4 <= extra.limit()) {
            int id = extra.getShort(position) & 0xffff;
            int size = extra.getShort(position + 2) & 0xffff;
            if (position + 4 + size > extra.limit()) {
                break;
            }
            if (id != ALIGNMENT_FIELD_ID) {
                kept.write(extra.array(), position, 4 + size);
            }
            position += 4 + size;
        }
        long unpadded = extraStart + kept.size() + ALIGNMENT_FIELD_MIN_SIZE;
        int padding = (int) ((ALIGNMENT - unpadded % ALIGNMENT) % ALIGNMENT);
        ByteBuffer result = ByteBuffer.allocate(kept.size() + ALIGNMENT_FIELD_MIN_SIZE + padding)
                .order(ByteOrder.LITTLE_ENDIAN);
        if (result.capacity() > 0xffff) {
            throw invalid("an entry's extra data is too long to align");
        }
        result.put(kept.toByteArray());
        result.putShort((short) ALIGNMENT_FIELD_ID);
        result.putShort((short) (2 + padding));
        result.putShort((short) ALIGNMENT);
        result.position(0);
        return result;
    }

    private ByteBuffer read(long position, long length) throws IOException, SignFailure {
        if (length > Integer.MAX_VALUE || position + length > in.size()) {
            throw invalid("it is cut short");
        }
        ByteBuffer buffer = ByteBuffer.allocate((int) length).order(ByteOrder.LITTLE_ENDIAN);
        while (buffer.hasRemaining()) {
            if (in.read(buffer, position + buffer.position()) < 0) {
                throw invalid("it is cut short");
            }
        }
        buffer.flip();
        return buffer;
    }

    private static ByteBuffer slice(ByteBuffer buffer, int offset, int length) {
        ByteBuffer copy = ByteBuffer.allocate(length).order(ByteOrder.LITTLE_ENDIAN);
        copy.put(buffer.array(), offset, length);
        copy.flip();
        return copy;
    }

    private void write(ByteBuffer buffer) throws IOException {
        buffer.position(0);
        while (buffer.hasRemaining()) {
            out.write(buffer);
        }
    }

    private void transfer(long position, long length) throws IOException, SignFailure {
        if (position + length > in.size()) {
            throw invalid("it is cut short");
        }
        long done = 0;
        while (done < length) {
            long step = in.transferTo(position + done, length - done, out);
            done += step;
            Progress.add(step);
        }
    }

    private SignFailure invalid(String reason) {
        return new SignFailure("\"" + name + "\" is not a valid APK archive: " + reason
                + ". Build the archive again.");
    }
}
