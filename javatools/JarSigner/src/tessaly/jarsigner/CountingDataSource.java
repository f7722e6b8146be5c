package tessaly.jarsigner;

import com.android.apksig.util.DataSink;
import com.android.apksig.util.DataSource;
import java.io.IOException;
import java.nio.ByteBuffer;

/** A data source that counts what is read from it into Progress: the digests read a whole archive. */
final class CountingDataSource implements DataSource {
    private final DataSource source;

    CountingDataSource(DataSource source) {
        this.source = source;
    }

    @Override
    public long size() {
        return source.size();
    }

    @Override
    public void feed(long offset, long size, DataSink sink) throws IOException {
        source.feed(offset, size, sink);
        Progress.add(size);
    }

    @Override
    public ByteBuffer getByteBuffer(long offset, int size) throws IOException {
        Progress.add(size);
        return source.getByteBuffer(offset, size);
    }

    @Override
    public void copyTo(long offset, int size, ByteBuffer dest) throws IOException {
        source.copyTo(offset, size, dest);
        Progress.add(size);
    }

    @Override
    public DataSource slice(long offset, long size) {
        return new CountingDataSource(source.slice(offset, size));
    }
}
