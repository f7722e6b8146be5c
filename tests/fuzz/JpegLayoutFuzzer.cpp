// The JPEG marker walk and the entropy walk on arbitrary bytes, then the decoder and the lossless
// turn on what they accept. What the walk keeps must still be a JPEG: it starts with its start
// marker, ends with its end marker and is never longer than the input.

#include "FuzzSupport.h"
#include "uJpegCodec.h"
#include "uJpegFile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::StartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray jpeg(reinterpret_cast<const char *>(data), qsizetype(size));
    JpegCutShort(jpeg);
    const std::optional<TJpegLayout> layout = ReadJpegLayout(jpeg);
    if (!layout)
        return 0;
    if (!layout->stripped.startsWith("\xFF\xD8") || !layout->stripped.endsWith("\xFF\xD9") ||
        layout->stripped.size() > jpeg.size())
        std::abort();
    // Small pictures only: a header may claim 65535 x 65535, which is no memory bug.
    if (qint64(layout->width) * layout->height > 4096 * 4096)
        return 0;
    QString damage;
    DecodeJpeg(jpeg, QSize(1, 1), &damage);
    LosslessUprightJpeg(jpeg);
    return 0;
}
