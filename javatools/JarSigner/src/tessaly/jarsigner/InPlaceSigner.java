package tessaly.jarsigner;

import com.android.apksig.ApkSignerEngine;
import com.android.apksig.DefaultApkSignerEngine;
import com.android.apksig.apk.ApkFormatException;
import com.android.apksig.apk.ApkUtils;
import com.android.apksig.util.DataSink;
import com.android.apksig.util.DataSources;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.security.GeneralSecurityException;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.zip.CRC32;
import java.util.zip.DataFormatException;
import java.util.zip.Deflater;
import java.util.zip.Inflater;

/**
 * Signs an archive where it lies, when its stored entries are aligned already and it carries no
 * signature: the v1 signature files go after the last entry, then the APK signing block (v2,
 * v3) and a new central directory. No entry is rewritten, so a large book is read once for its
 * digests and never copied. Should anything fail, the archive's old directory is put back.
 */
final class InPlaceSigner {
    private static final int LOCAL_HEADER_SIGNATURE = 0x04034b50;
    private static final int CENTRAL_HEADER_SIGNATURE = 0x02014b50;
    private static final int END_SIGNATURE = 0x06054b50;
    private static final int LOCAL_HEADER_SIZE = 30;
    private static final int CENTRAL_HEADER_SIZE = 46;
    private static final int END_SIZE = 22;
    private static final int CHUNK = 1 << 20;
    private static final byte[] SIGNING_BLOCK_MAGIC = "APK Sig Block 42".getBytes(StandardCharsets.US_ASCII);

    private static final class Entry {
        String name;
        int method;
        long compressedSize;
        long dataOffset;
    }

    private final FileChannel file;
    private final List<Entry> entries = new ArrayList<>();
    private ByteBuffer central;
    private ByteBuffer end;
    private long centralOffset;

    private InPlaceSigner(FileChannel file) {
        this.file = file;
    }

    /** Signs `apk` in place and returns true, or returns false untouched when it does not qualify. */
    static boolean signIfAligned(Path apk, ApkSignerEngine engine) throws IOException, ApkFormatException,
            GeneralSecurityException {
        try (FileChannel file = FileChannel.open(apk, StandardOpenOption.READ, StandardOpenOption.WRITE)) {
            InPlaceSigner signer = new InPlaceSigner(file);
            if (!signer.qualifies()) {
                return false;
            }
            signer.sign(engine);
            return true;
        }
    }

    /** The minimum SDK the archive's compiled manifest asks for, as the signer must know it. */
    static int minSdkVersion(Path apk) throws IOException, ApkFormatException {
        try (FileChannel file = FileChannel.open(apk, StandardOpenOption.READ)) {
            InPlaceSigner reader = new InPlaceSigner(file);
            if (reader.qualifies()) {
                for (Entry entry : reader.entries) {
                    if (entry.name.equals("AndroidManifest.xml")) {
                        return ApkUtils.getMinSdkVersionFromBinaryAndroidManifest(ByteBuffer.wrap(reader.data(entry)));
                    }
                }
            }
        }
        return -1;
    }

    // A plain 32-bit archive: no signature yet, no data descriptors, every stored entry aligned.
    private boolean qualifies() throws IOException {
        long size = file.size();
        if (size < END_SIZE) {
            return false;
        }
        end = read(size - END_SIZE, END_SIZE);
        if (end.getInt(0) != END_SIGNATURE) {
            return false; // a comment follows, or no zip at all: the general way copes
        }
        int count = end.getShort(10) & 0xffff;
        long centralSize = end.getInt(12) & 0xffffffffL;
        centralOffset = end.getInt(16) & 0xffffffffL;
        if (count == 0 || count == 0xffff || centralOffset + centralSize != size - END_SIZE || centralOffset < 16) {
            return false;
        }
        ByteBuffer tail = read(centralOffset - 16, 16);
        if (tail.equals(ByteBuffer.wrap(SIGNING_BLOCK_MAGIC))) {
            return false;
        }
        central = read(centralOffset, centralSize);
        for (int i = 0, at = 0; i < count; i++) {
            if (at + CENTRAL_HEADER_SIZE > central.limit() || central.getInt(at) != CENTRAL_HEADER_SIGNATURE) {
                return false;
            }
            Entry entry = new Entry();
            int flags = central.getShort(at + 8) & 0xffff;
            entry.method = central.getShort(at + 10) & 0xffff;
            entry.compressedSize = central.getInt(at + 20) & 0xffffffffL;
            long local = central.getInt(at + 42) & 0xffffffffL;
            int nameLength = central.getShort(at + 28) & 0xffff;
            byte[] name = new byte[nameLength];
            central.duplicate().position(at + CENTRAL_HEADER_SIZE).get(name);
            entry.name = new String(name, StandardCharsets.UTF_8);
            ByteBuffer header = read(local, LOCAL_HEADER_SIZE);
            entry.dataOffset = local + LOCAL_HEADER_SIZE + (header.getShort(26) & 0xffff) + (header.getShort(28) & 0xffff);
            boolean aligned = entry.method != 0 || entry.compressedSize == 0
                    || entry.dataOffset % ZipAligner.ALIGNMENT == 0;
            if (header.getInt(0) != LOCAL_HEADER_SIGNATURE || (flags & 0x08) != 0 || !aligned
                    || entry.name.startsWith("META-INF/") || (entry.method != 0 && entry.method != 8)) {
                return false;
            }
            entries.add(entry);
            at += CENTRAL_HEADER_SIZE + nameLength + (central.getShort(at + 30) & 0xffff)
                    + (central.getShort(at + 32) & 0xffff);
        }
        return true;
    }

    private void sign(ApkSignerEngine engine) throws IOException, ApkFormatException, GeneralSecurityException {
        try {
            List<Entry> inspected = new ArrayList<>();
            List<ApkSignerEngine.InspectJarEntryRequest> requests = new ArrayList<>();
            for (Entry entry : entries) {
                ApkSignerEngine.InspectJarEntryRequest request = engine.outputJarEntry(entry.name);
                if (request != null) {
                    inspected.add(entry);
                    requests.add(request);
                }
            }
            feedAll(inspected, requests);
            for (ApkSignerEngine.InspectJarEntryRequest request : requests) {
                request.done();
            }
            ByteArrayOutputStream records = new ByteArrayOutputStream();
            long position = centralOffset;
            ApkSignerEngine.OutputJarSignatureRequest signature = engine.outputJarEntries();
            if (signature != null) {
                for (ApkSignerEngine.OutputJarSignatureRequest.JarEntry jarEntry : signature.getAdditionalJarEntries()) {
                    position = appendDeflated(position, jarEntry.getName(), jarEntry.getData(), records);
                    // The engine sees every entry that goes out, its own signature files too.
                    ApkSignerEngine.InspectJarEntryRequest request = engine.outputJarEntry(jarEntry.getName());
                    if (request != null) {
                        request.getDataSink().consume(jarEntry.getData(), 0, jarEntry.getData().length);
                        request.done();
                    }
                }
                signature.done();
            }
            ByteBuffer newCentral = ByteBuffer.allocate(central.limit() + records.size());
            newCentral.put(central.duplicate().rewind()).put(records.toByteArray()).flip();
            ByteBuffer newEnd = ByteBuffer.allocate(END_SIZE).order(ByteOrder.LITTLE_ENDIAN);
            newEnd.put(end.duplicate().rewind()).flip();
            int count = entries.size() + (signature == null ? 0 : signature.getAdditionalJarEntries().size());
            newEnd.putShort(8, (short) count).putShort(10, (short) count).putInt(12, newCentral.limit())
                    .putInt(16, (int) position);
            ApkSignerEngine.OutputApkSigningBlockRequest2 block = engine.outputZipSections2(
                    new CountingDataSource(DataSources.asDataSource(file, 0, position)), DataSources.asDataSource(newCentral),
                    DataSources.asDataSource(newEnd));
            if (block != null) {
                position = write(position, ByteBuffer.allocate(block.getPaddingSizeBeforeApkSigningBlock()));
                byte[] bytes = block.getApkSigningBlock();
                position = write(position, ByteBuffer.wrap(bytes));
                block.done();
            }
            newEnd.putInt(16, (int) position);
            position = write(position, newCentral.rewind());
            position = write(position, newEnd.rewind());
            file.truncate(position);
            engine.outputDone();
        } catch (IOException | ApkFormatException | GeneralSecurityException | RuntimeException e) {
            restore();
            throw e;
        }
    }

    /**
     * Feeds each entry to its request's sink, on as many threads as there are processors: each
     * sink digests its own entry, so they need not wait for each other. The largest go first,
     * so that no thread is left with a large one at the end.
     */
    private void feedAll(List<Entry> inspected, List<ApkSignerEngine.InspectJarEntryRequest> requests)
            throws IOException {
        List<Integer> order = new ArrayList<>();
        for (int i = 0; i < inspected.size(); i++) {
            order.add(i);
        }
        order.sort((a, b) -> Long.compare(inspected.get(b).compressedSize, inspected.get(a).compressedSize));
        AtomicInteger next = new AtomicInteger();
        Callable<Void> worker = () -> {
            for (int at; (at = next.getAndIncrement()) < order.size(); ) {
                int i = order.get(at);
                feed(inspected.get(i), requests.get(i).getDataSink());
            }
            return null;
        };
        int threads = Math.min(Runtime.getRuntime().availableProcessors(), inspected.size());
        if (threads <= 1) {
            call(worker);
            return;
        }
        ExecutorService pool = Executors.newFixedThreadPool(threads);
        try {
            List<Future<Void>> running = new ArrayList<>();
            for (int t = 0; t < threads; t++) {
                running.add(pool.submit(worker));
            }
            for (Future<Void> future : running) {
                future.get();
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IOException("signing was interrupted", e);
        } catch (ExecutionException e) {
            if (e.getCause() instanceof IOException) {
                throw (IOException) e.getCause();
            }
            if (e.getCause() instanceof RuntimeException) {
                throw (RuntimeException) e.getCause();
            }
            throw new IOException(e.getCause());
        } finally {
            pool.shutdownNow();
        }
    }

    private static void call(Callable<Void> worker) throws IOException {
        try {
            worker.call();
        } catch (IOException | RuntimeException e) {
            throw e;
        } catch (Exception e) {
            throw new IOException(e);
        }
    }

    private void restore() throws IOException {
        long position = write(centralOffset, central.duplicate().rewind());
        position = write(position, end.duplicate().rewind());
        file.truncate(position);
    }

    // Local header and deflated data of a new entry; its central record goes to `records`.
    private long appendDeflated(long position, String name, byte[] data, ByteArrayOutputStream records)
            throws IOException {
        Deflater deflater = new Deflater(Deflater.DEFAULT_COMPRESSION, true);
        deflater.setInput(data);
        deflater.finish();
        ByteArrayOutputStream compressed = new ByteArrayOutputStream();
        byte[] chunk = new byte[8192];
        while (!deflater.finished()) {
            compressed.write(chunk, 0, deflater.deflate(chunk));
        }
        deflater.end();
        CRC32 crc = new CRC32();
        crc.update(data);
        byte[] nameBytes = name.getBytes(StandardCharsets.UTF_8);
        ByteBuffer local = ByteBuffer.allocate(LOCAL_HEADER_SIZE).order(ByteOrder.LITTLE_ENDIAN);
        local.putInt(LOCAL_HEADER_SIGNATURE).putShort((short) 20).putShort((short) 0x0800).putShort((short) 8)
                .putShort(central.getShort(12)).putShort(central.getShort(14)).putInt((int) crc.getValue())
                .putInt(compressed.size()).putInt(data.length).putShort((short) nameBytes.length).putShort((short) 0);
        ByteBuffer record = ByteBuffer.allocate(CENTRAL_HEADER_SIZE).order(ByteOrder.LITTLE_ENDIAN);
        record.putInt(CENTRAL_HEADER_SIGNATURE).putShort((short) 0x0314).put(local.array(), 4, 26)
                .putShort((short) 0).putShort((short) 0).putShort((short) 0).putInt(0100644 << 16)
                .putInt((int) position);
        records.write(record.array());
        records.write(nameBytes);
        position = write(position, local.rewind());
        position = write(position, ByteBuffer.wrap(nameBytes));
        return write(position, ByteBuffer.wrap(compressed.toByteArray()));
    }

    // The entry's uncompressed bytes, for small entries only.
    private byte[] data(Entry entry) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        feed(entry, new DataSink() {
            @Override
            public void consume(byte[] bytes, int offset, int length) {
                out.write(bytes, offset, length);
            }

            @Override
            public void consume(ByteBuffer buffer) {
                byte[] bytes = new byte[buffer.remaining()];
                buffer.get(bytes);
                out.write(bytes, 0, bytes.length);
            }
        });
        return out.toByteArray();
    }

    private void feed(Entry entry, DataSink sink) throws IOException {
        Inflater inflater = entry.method == 8 ? new Inflater(true) : null;
        byte[] chunk = new byte[CHUNK];
        byte[] inflated = inflater == null ? null : new byte[CHUNK];
        try {
            for (long done = 0; done < entry.compressedSize; ) {
                int length = (int) Math.min(CHUNK, entry.compressedSize - done);
                ByteBuffer buffer = ByteBuffer.wrap(chunk, 0, length);
                while (buffer.hasRemaining()) {
                    if (file.read(buffer, entry.dataOffset + done + buffer.position()) < 0) {
                        throw new IOException("the archive is cut short");
                    }
                }
                done += length;
                Progress.add(length);
                if (inflater == null) {
                    sink.consume(chunk, 0, length);
                    continue;
                }
                inflater.setInput(chunk, 0, length);
                while (!inflater.needsInput() && !inflater.finished()) {
                    int count = inflater.inflate(inflated);
                    if (count == 0 && inflater.needsDictionary()) {
                        throw new IOException("the entry \"" + entry.name + "\" is damaged");
                    }
                    sink.consume(inflated, 0, count);
                }
            }
        } catch (DataFormatException e) {
            throw new IOException("the entry \"" + entry.name + "\" is damaged", e);
        } finally {
            if (inflater != null) {
                inflater.end();
            }
        }
    }

    private ByteBuffer read(long position, long length) throws IOException {
        ByteBuffer buffer = ByteBuffer.allocate((int) length).order(ByteOrder.LITTLE_ENDIAN);
        while (buffer.hasRemaining()) {
            if (file.read(buffer, position + buffer.position()) < 0) {
                throw new IOException("the archive is cut short");
            }
        }
        return buffer.flip();
    }

    private long write(long position, ByteBuffer buffer) throws IOException {
        while (buffer.hasRemaining()) {
            position += file.write(buffer, position);
        }
        return position;
    }
}
