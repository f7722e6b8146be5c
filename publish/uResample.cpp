#include "uResample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numbers>
#include <vector>

namespace {

double Hermite(double x)
{
    x = std::abs(x);
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

double Lanczos3(double x)
{
    x = std::abs(x);
    return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

struct TKernel {
    double (*weight)(double);
    double support; // the kernel is zero from this distance on
};

// For each output position: the first source index and the normalised weights that cover it.
struct TContributions {
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

TContributions Contributions(int sourceSize, int targetSize, TKernel kernel)
{
    const double scale = double(targetSize) / sourceSize;
    const double stretch = std::max(1.0, 1.0 / scale); // widen the filter when shrinking
    const double reach = kernel.support * stretch;
    TContributions result;
    result.first.resize(size_t(targetSize));
    result.weights.resize(size_t(targetSize));
    for (int out = 0; out < targetSize; ++out) {
        const double centre = (out + 0.5) / scale;
        const int from = std::max(0, int(std::floor(centre - reach)));
        const int to = std::min(sourceSize - 1, int(std::ceil(centre + reach)));
        std::vector<float> &weights = result.weights[size_t(out)];
        double total = 0;
        for (int in = from; in <= to; ++in) {
            const double w = kernel.weight((in + 0.5 - centre) / stretch);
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

using TRow = std::vector<float>; // premultiplied channels as floats

// One source row resampled across: each pixel turned into floats once, then the taps add whole
// pixels.
void HorizontalRow(const QRgb *line, size_t sourceWidth, const TContributions &c, TRow &scratch, TRow &out)
{
    for (size_t x = 0; x < sourceWidth; ++x) {
        scratch[x * 4] = float(qRed(line[x]));
        scratch[x * 4 + 1] = float(qGreen(line[x]));
        scratch[x * 4 + 2] = float(qBlue(line[x]));
        scratch[x * 4 + 3] = float(qAlpha(line[x]));
    }
    for (size_t o = 0; o < c.first.size(); ++o) {
        float sum[4] = {0, 0, 0, 0};
        const float *src = scratch.data() + size_t(c.first[o]) * 4;
        for (const float w : c.weights[o]) {
            for (int k = 0; k < 4; ++k)
                sum[k] += w * src[k];
            src += 4;
        }
        std::copy(sum, sum + 4, out.data() + o * 4);
    }
}

// Filters with negative lobes overshoot a little; the value is clamped, then rounded.
quint8 ToByte(float value) { return quint8(std::clamp(value, 0.0f, 255.0f) + 0.5f); }

// The pixels as 32-bit words whose channels may be averaged: opaque RGB, or premultiplied.
QImage Premultiplied(const QImage &source)
{
    const bool usable = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32_Premultiplied;
    return usable ? source : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The largest block whose sums of 8-bit channels fit 32 bits.
constexpr int MaxBoxFactor = 4096;

// The picture averaged over blocks of factor x factor pixels, those at the right and bottom
// edges over the pixels they hold.
QImage BoxShrunk(const QImage &premultiplied, int factor, const std::stop_token &stop)
{
    const int sourceWidth = premultiplied.width(), sourceHeight = premultiplied.height();
    const int width = (sourceWidth + factor - 1) / factor, height = (sourceHeight + factor - 1) / factor;
    QImage result(width, height, premultiplied.format());
    if (result.isNull())
        return {};
    std::vector<std::uint32_t> sums(size_t(width) * 4); // 255 x factor x factor fits
    for (int y = 0; y < height; ++y) {
        if (stop.stop_requested())
            return {};
        std::fill(sums.begin(), sums.end(), 0);
        const int top = y * factor, rows = std::min(factor, sourceHeight - top);
        for (int r = 0; r < rows; ++r) {
            const QRgb *line = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(top + r));
            for (int x = 0; x < width; ++x) {
                std::uint32_t *sum = sums.data() + size_t(x) * 4;
                for (int from = x * factor, to = std::min(from + factor, sourceWidth); from < to; ++from) {
                    sum[0] += qRed(line[from]);
                    sum[1] += qGreen(line[from]);
                    sum[2] += qBlue(line[from]);
                    sum[3] += qAlpha(line[from]);
                }
            }
        }
        QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t count = std::uint32_t(rows) * std::uint32_t(std::min(factor, sourceWidth - x * factor));
            const auto mean = [&](int channel) { return int((sums[size_t(x) * 4 + size_t(channel)] + count / 2) / count); };
            line[x] = qRgba(mean(0), mean(1), mean(2), mean(3));
        }
    }
    return result;
}

// Each output row adds up the source rows under its taps, resampled across as they are first
// needed and dropped once no later row needs them: only a window of rows is ever held as floats,
// never the picture.
QImage Resample(const QImage &source, int width, int height, TKernel kernel, const std::stop_token &stop)
{
    if (source.isNull() || width <= 0 || height <= 0)
        return {};
    const QImage premultiplied = Premultiplied(source);
    const TContributions across = Contributions(source.width(), width, kernel);
    const TContributions down = Contributions(source.height(), height, kernel);
    const size_t rowFloats = size_t(width) * 4;
    TRow scratch(size_t(source.width()) * 4), sum(rowFloats);
    std::deque<TRow> window; // source rows windowFirst, windowFirst + 1, ...
    int windowFirst = 0;
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        if (stop.stop_requested())
            return {};
        const int first = down.first[size_t(y)];
        const int last = first + int(down.weights[size_t(y)].size()) - 1;
        for (; windowFirst < first && !window.empty(); ++windowFirst)
            window.pop_front();
        windowFirst = std::max(windowFirst, first);
        for (int row = windowFirst + int(window.size()); row <= last; ++row) {
            window.emplace_back(rowFloats);
            HorizontalRow(reinterpret_cast<const QRgb *>(premultiplied.constScanLine(row)), size_t(source.width()), across,
                          scratch, window.back());
        }
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (size_t k = 0; k < down.weights[size_t(y)].size(); ++k) {
            const float w = down.weights[size_t(y)][k];
            const float *src = window[size_t(first - windowFirst) + k].data();
            for (size_t i = 0; i < rowFloats; ++i)
                sum[i] += w * src[i];
        }
        QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float *px = sum.data() + size_t(x) * 4;
            const quint8 a = ToByte(px[3]);
            line[x] = qRgba(std::min(ToByte(px[0]), a), std::min(ToByte(px[1]), a), std::min(ToByte(px[2]), a), a);
        }
    }
    return source.hasAlphaChannel() ? result : result.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage ResampleHermite(const QImage &source, int width, int height, std::stop_token stop)
{
    // Shrinking far, each tap of the widened filter covers many pixels; averaging whole blocks
    // first, down to no less than twice the size, gives the same picture for a small part of
    // the work.
    const int factor = width > 0 && height > 0
                           ? std::min({source.width() / (2 * width), source.height() / (2 * height), MaxBoxFactor})
                           : 0;
    if (source.isNull() || factor < 2)
        return Resample(source, width, height, {Hermite, 1.0}, stop);
    const QImage shrunk = BoxShrunk(Premultiplied(source), factor, stop);
    if (shrunk.isNull())
        return {};
    const QImage result = Resample(shrunk, width, height, {Hermite, 1.0}, stop);
    return source.hasAlphaChannel() || result.isNull() ? result : result.convertToFormat(QImage::Format_RGB32);
}

QImage ResampleLanczos(const QImage &source, int width, int height, std::stop_token stop)
{
    return Resample(source, width, height, {Lanczos3, 3.0}, stop);
}
