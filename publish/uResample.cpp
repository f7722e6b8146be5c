#include "uResample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double Hermite(double x)
{
    x = std::abs(x);
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

// For each output position: the first source index and the normalised weights that cover it.
struct TContributions {
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

TContributions Contributions(int sourceSize, int targetSize)
{
    const double scale = double(targetSize) / sourceSize;
    const double stretch = std::max(1.0, 1.0 / scale); // widen the filter when shrinking
    TContributions result;
    result.first.resize(size_t(targetSize));
    result.weights.resize(size_t(targetSize));
    for (int out = 0; out < targetSize; ++out) {
        const double centre = (out + 0.5) / scale;
        const int from = std::max(0, int(std::floor(centre - stretch)));
        const int to = std::min(sourceSize - 1, int(std::ceil(centre + stretch)));
        std::vector<float> &weights = result.weights[size_t(out)];
        double total = 0;
        for (int in = from; in <= to; ++in) {
            const double w = Hermite((in + 0.5 - centre) / stretch);
            weights.push_back(float(w));
            total += w;
        }
        if (total <= 0) { // a target pixel between source pixels: take the nearest
            weights.assign(weights.size(), 0.0f);
            weights[size_t(std::clamp(int(centre) - from, 0, int(weights.size()) - 1))] = 1.0f;
            total = 1;
        }
        for (float &w : weights)
            w = float(w / total);
        result.first[size_t(out)] = from;
    }
    return result;
}

using TPlane = std::vector<float>; // premultiplied channels as floats

// Shrinks or widens each row straight from the picture, so that a large photo is never held
// as floats in full.
TPlane HorizontalPass(const QImage &image, const TContributions &c)
{
    const bool usable = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage premultiplied = usable ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const size_t width = c.first.size();
    TPlane out(width * size_t(image.height()) * 4);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        for (size_t o = 0; o < width; ++o) {
            float sum[4] = {0, 0, 0, 0};
            const QRgb *src = line + c.first[o];
            for (float w : c.weights[o]) {
                sum[0] += w * float(qRed(*src));
                sum[1] += w * float(qGreen(*src));
                sum[2] += w * float(qBlue(*src));
                sum[3] += w * float(qAlpha(*src));
                ++src;
            }
            std::copy(sum, sum + 4, out.data() + (size_t(y) * width + o) * 4);
        }
    }
    return out;
}

// Resamples the columns of a plane `lines` pixels wide: pixels `inStep` floats apart within a
// column, columns `inLineStep` floats apart.
TPlane VerticalPass(const TPlane &in, int lines, const TContributions &c, size_t inStep, size_t inLineStep,
                    size_t outStep, size_t outLineStep, size_t outSize)
{
    TPlane out(outSize);
    for (int line = 0; line < lines; ++line) {
        for (size_t o = 0; o < c.first.size(); ++o) {
            float sum[4] = {0, 0, 0, 0};
            const float *src = in.data() + size_t(line) * inLineStep + size_t(c.first[o]) * inStep;
            for (float w : c.weights[o]) {
                for (int k = 0; k < 4; ++k)
                    sum[k] += w * src[k];
                src += inStep;
            }
            float *dst = out.data() + size_t(line) * outLineStep + o * outStep;
            std::copy(sum, sum + 4, dst);
        }
    }
    return out;
}

quint8 ToByte(float value) { return quint8(std::clamp(std::lround(value), 0L, 255L)); }

} // namespace

QImage ResampleHermite(const QImage &source, int width, int height)
{
    if (source.isNull() || width <= 0 || height <= 0)
        return {};
    const int sw = source.width();
    const int sh = source.height();
    // Rows first, then columns.
    const TPlane wide = HorizontalPass(source, Contributions(sw, width));
    const TPlane done = VerticalPass(wide, width, Contributions(sh, height), size_t(width) * 4, 4, size_t(width) * 4, 4,
                             size_t(width) * size_t(height) * 4);
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        const float *px = done.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, px += 4) {
            const quint8 a = ToByte(px[3]);
            line[x] = qRgba(std::min(ToByte(px[0]), a), std::min(ToByte(px[1]), a), std::min(ToByte(px[2]), a), a);
        }
    }
    return source.hasAlphaChannel() ? result : result.convertToFormat(QImage::Format_RGB32);
}
