#include "uJpegCodec.h"

#include "uJpegFile.h"

#include <QTransform>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stop_token>
#include <jpeglib.h>
#include <jerror.h>
#include <turbojpeg.h>

namespace {

struct TTurboHandle {
    explicit TTurboHandle(tjhandle h) : handle(h) {}
    ~TTurboHandle()
    {
        if (handle)
            tjDestroy(handle);
    }
    TTurboHandle(const TTurboHandle &) = delete;
    TTurboHandle &operator=(const TTurboHandle &) = delete;
    tjhandle handle;
};

const uchar *Bytes(const QByteArray &bytes) { return reinterpret_cast<const uchar *>(bytes.constData()); }

// A warning (data cut short, an odd marker) leaves a usable picture; only errors count.
bool Failed(int result, tjhandle handle) { return result != 0 && tjGetErrorCode(handle) == TJERR_FATAL; }

// The lossless operation that shows a picture stored with EXIF orientation 2 to 8 upright.
int TransformFor(int orientation)
{
    static const int Operations[] = {TJXOP_NONE,  TJXOP_NONE,      TJXOP_HFLIP, TJXOP_ROT180, TJXOP_VFLIP,
                                     TJXOP_TRANSPOSE, TJXOP_ROT90, TJXOP_TRANSVERSE, TJXOP_ROT270};
    return Operations[orientation];
}

// EXIF orientation applied to decoded pixels: mirror, flip, then a quarter turn clockwise.
QImage Upright(const QImage &image, int orientation)
{
    const bool mirror = orientation == 2 || orientation == 7;
    const bool flip = orientation == 4 || orientation == 5;
    const bool quarter = orientation >= 5 && orientation <= 7;
    QImage result = mirror || flip ? image.mirrored(mirror, flip) : image;
    if (orientation == 3)
        return result.transformed(QTransform().rotate(180));
    if (quarter)
        return result.transformed(QTransform().rotate(90));
    if (orientation == 8)
        return result.transformed(QTransform().rotate(270));
    return result;
}

// libjpeg reports errors by calling this, which must not return.
struct TErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

void Escape(j_common_ptr info) { std::longjmp(reinterpret_cast<TErrorManager *>(info->err)->escape, 1); }
void Quiet(j_common_ptr, int) {}

// Codes the same DCT blocks again with Huffman tables fitted to them: a transform writes the
// standard tables, which take several percent more room than a camera's or an editor's own.
// No object with a destructor lives between setjmp and a longjmp into it.
QByteArray WithFittedTables(const QByteArray &jpeg)
{
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    TErrorManager errors{};
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    in.err = out.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Escape;
    errors.base.emit_message = Quiet;
    volatile bool done = false;
    if (setjmp(errors.escape) == 0) {
        jpeg_create_decompress(&in);
        jpeg_create_compress(&out);
        jpeg_mem_src(&in, Bytes(jpeg), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&in, TRUE);
        jvirt_barray_ptr *blocks = jpeg_read_coefficients(&in);
        jpeg_mem_dest(&out, &buffer, &size);
        jpeg_copy_critical_parameters(&in, &out);
        out.optimize_coding = TRUE;
        jpeg_write_coefficients(&out, blocks);
        jpeg_finish_compress(&out);
        jpeg_finish_decompress(&in);
        done = true;
    }
    jpeg_destroy_compress(&out);
    jpeg_destroy_decompress(&in);
    QByteArray result = done ? QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size)) : QByteArray();
    std::free(buffer);
    return result;
}

// The smallest decoder scale at which a width x height picture is at least `atLeast`. Only the
// halvings: the decoder has fast code for them alone, and 7/8 takes longer than the whole.
tjscalingfactor ScaleFor(int width, int height, QSize atLeast)
{
    tjscalingfactor best{1, 1};
    for (const int denominator : {2, 4, 8}) {
        const tjscalingfactor f{1, denominator};
        if (TJSCALED(width, f) >= atLeast.width() && TJSCALED(height, f) >= atLeast.height())
            best = f;
    }
    return best;
}

// One decoding's way out: an error, with `stopOnWarning` the first complaint about the coded
// data, and a stop request (looked at by the progress monitor, which libjpeg calls for every few
// rows and, for a progressive photo, while it reads the scans) leave through `escape`.
struct TDecoding {
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf escape;
    const std::stop_token *stop;
    bool stopOnWarning;
    char message[JMSG_LENGTH_MAX];
};

TDecoding &DecodingOf(j_common_ptr info) { return *static_cast<TDecoding *>(info->client_data); }

void DecodeFailed(j_common_ptr info)
{
    info->err->format_message(info, DecodingOf(info).message);
    std::longjmp(DecodingOf(info).escape, 1);
}

// A warning leaves a usable picture unless damage is looked for; trace messages never count, nor
// do bytes hidden after a scan's codes, which leave every pixel as it was coded.
void DecodeWarned(j_common_ptr info, int level)
{
    if (level < 0 && DecodingOf(info).stopOnWarning && info->err->msg_code != JWRN_EXTRANEOUS_DATA)
        DecodeFailed(info);
}

void WatchStop(j_common_ptr info)
{
    if (DecodingOf(info).stop->stop_requested())
        std::longjmp(DecodingOf(info).escape, 1);
}

// Decodes `jpeg` at `scale` into `image`, whose size is the scaled one, row by row with
// libjpeg's defaults (those of the one-call decoder). False on an error, a counted warning or a
// stop. No object with a destructor lives between setjmp and a longjmp into it.
bool DecodeRows(const QByteArray &jpeg, tjscalingfactor scale, bool grey, QImage &image, TDecoding &decoding)
{
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&decoding.errors);
    decoding.errors.error_exit = DecodeFailed;
    decoding.errors.emit_message = DecodeWarned;
    decoding.progress.progress_monitor = WatchStop;
    volatile bool done = false;
    if (setjmp(decoding.escape) == 0) {
        jpeg_create_decompress(&info);
        info.client_data = &decoding;
        info.progress = &decoding.progress;
        jpeg_mem_src(&info, Bytes(jpeg), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&info, TRUE);
        info.scale_num = unsigned(scale.num);
        info.scale_denom = unsigned(scale.denom);
        info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
        jpeg_start_decompress(&info);
        if (int(info.output_width) == image.width() && int(info.output_height) == image.height()) {
            while (info.output_scanline < info.output_height) {
                JSAMPROW row = image.scanLine(int(info.output_scanline));
                jpeg_read_scanlines(&info, &row, 1);
            }
            jpeg_finish_decompress(&info);
            done = true;
        }
    }
    jpeg_destroy_decompress(&info);
    return done;
}

} // namespace

std::optional<QByteArray> LosslessUprightJpeg(const QByteArray &jpeg)
{
    const std::optional<TJpegLayout> layout = ReadJpegLayout(jpeg);
    if (!layout || !layout->plain || layout->components == 4)
        return std::nullopt;
    // Progressive scans are not walked: coding them again without loss is what drops any bytes
    // hidden between a scan's last code and the next marker.
    if (layout->orientation == 1 && !layout->progressive)
        return layout->stripped;
    // A side shorter than one block row has no whole block to keep once its partial one is
    // trimmed: the turn would stay half done.
    if (layout->orientation != 1 && (layout->width < layout->block.width() || layout->height < layout->block.height()))
        return std::nullopt;
    const TTurboHandle transformer(tjInitTransform());
    tjtransform transform{};
    transform.op = TransformFor(layout->orientation);
    transform.options = TJXOPT_TRIM | TJXOPT_COPYNONE | (layout->progressive ? TJXOPT_PROGRESSIVE : 0);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    const int result = tjTransform(transformer.handle, Bytes(layout->stripped), static_cast<unsigned long>(layout->stripped.size()),
                                   1, &buffer, &size, &transform, 0);
    const std::unique_ptr<unsigned char, void (*)(unsigned char *)> owned(buffer, tjFree);
    if (Failed(result, transformer.handle) || !buffer)
        return std::nullopt;
    const QByteArray turned(reinterpret_cast<const char *>(buffer), qsizetype(size));
    // A progressive transform fits its tables already.
    const QByteArray fitted = layout->progressive ? turned : WithFittedTables(turned);
    return fitted.isEmpty() ? std::nullopt : std::optional(fitted);
}

QImage DecodeJpeg(const QByteArray &jpeg, QSize atLeast, QString *damage, std::stop_token stop)
{
    const std::optional<TJpegLayout> layout = ReadJpegForDecoding(jpeg);
    if (!layout || !layout->plain || layout->components == 4)
        return {};
    const bool turned = layout->orientation >= 5;
    const tjscalingfactor scale = ScaleFor(layout->width, layout->height, turned ? atLeast.transposed() : atLeast);
    const bool grey = layout->components == 1;
    QImage image(TJSCALED(layout->width, scale), TJSCALED(layout->height, scale),
                 grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // What reaches the decoder holds only what decoding needs, so any warning but the one about
    // bytes after a scan's last code is about the coded data itself: codes no table holds, a
    // segment ending early, restarts out of turn.
    TDecoding decoding{};
    decoding.stop = &stop;
    decoding.stopOnWarning = damage != nullptr;
    if (!DecodeRows(layout->stripped, scale, grey, image, decoding)) {
        if (damage && !stop.stop_requested())
            *damage = QString::fromLocal8Bit(decoding.message);
        return {};
    }
    return Upright(image, layout->orientation);
}

QImage JpegEighth(const QByteArray &jpeg)
{
    const std::optional<TJpegLayout> layout = ReadJpegLayout(jpeg);
    return layout && layout->plain && !layout->eighth.isNull() ? Upright(layout->eighth, layout->orientation) : QImage();
}

QByteArray EncodeJpeg(const QImage &image, int quality)
{
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage source = grey ? image : image.convertToFormat(QImage::Format_RGB32);
    if (source.isNull())
        return {};
    const TTurboHandle encoder(tjInitCompress());
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(encoder.handle, source.constBits(), source.width(), int(source.bytesPerLine()), source.height(),
                                   grey ? TJPF_GRAY : TJPF_BGRX, &buffer, &size, grey ? TJSAMP_GRAY : TJSAMP_420, quality, 0);
    const std::unique_ptr<unsigned char, void (*)(unsigned char *)> owned(buffer, tjFree);
    if (Failed(result, encoder.handle) || !buffer)
        return {};
    return WithFittedTables(QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size)));
}

QSize JpegUprightSize(const QByteArray &jpeg)
{
    const std::optional<TJpegLayout> layout = ReadJpegForDecoding(jpeg);
    if (!layout)
        return {};
    const QSize stored(layout->width, layout->height);
    return layout->orientation >= 5 ? stored.transposed() : stored;
}
