/*
 * Resizes 8-bit matrices in up to two passes, first across the width and then down the height,
 * leaving out a pass whose size already fits. Each pass has makeKernel compute integer weights for
 * the output positions along its axis, sums the weighted samples in 64 bits and lets clip8 turn
 * the sum back into a byte. The result between the passes is rounded to bytes too, so swapping the
 * passes could change pixels.
 */
#include "recognition/common/PillowResize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Fixed-point precision of the 8-bit kernels (32 bits less the 8 of a sample
// and 2 of headroom).
constexpr int kPrecisionBits = 32 - 8 - 2;

double sinc(double x) {
    // The limit at zero is 1; the division below would give 0 / 0.
    if (x == 0.0)
        return 1.0;
    x *= kPi;
    return std::sin(x) / x;
}

// The support is the filter's reach to either side of the centre, in source pixels when enlarging.
// makeKernel stretches it when shrinking and divides the distances by the same factor before
// calling weight.
struct FilterInfo {
    double support;
    double (*weight)(double);
};

FilterInfo filterInfo(PillowResize::Filter f) {
    switch (f) {
    case PillowResize::Filter::Box:
        // Open on one side, so a sample lying exactly between two boxes counts for one of them
        // only.
        return {0.5, [](double x) { return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0; }};
    case PillowResize::Filter::Bilinear:
        return {1.0, [](double x) {
                    x = std::abs(x);
                    return x < 1.0 ? 1.0 - x : 0.0;
                }};
    case PillowResize::Filter::Hamming:
        return {1.0, [](double x) {
                    x = std::abs(x);
                    if (x == 0.0)
                        return 1.0;
                    if (x >= 1.0)
                        return 0.0;
                    x *= kPi;
                    return std::sin(x) / x * (0.54 + 0.46 * std::cos(x));
                }};
    case PillowResize::Filter::Bicubic:
        return {2.0, [](double x) {
                    // The two cubic pieces below meet at zero for x = 1, so the curve has no step
                    // there.
                    constexpr double a = -0.5;
                    x = std::abs(x);
                    if (x < 1.0)
                        return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
                    if (x < 2.0)
                        return (((x - 5.0) * x + 8.0) * x - 4.0) * a;
                    return 0.0;
                }};
    case PillowResize::Filter::Lanczos:
        return {3.0, [](double x) { return (x > -3.0 && x < 3.0) ? sinc(x) * sinc(x / 3.0) : 0.0; }};
    }
    // Reached only with a value outside the enumeration; the zero weights then give black pixels.
    return {1.0, [](double) { return 0.0; }};
}

// For each output position: first source index, tap count and fixed-point weights.
struct Kernel {
    std::vector<int> first;
    std::vector<int> count;
    int taps = 0;
    // The weights of position i start at i × taps; entries beyond count[i] stay zero.
    std::vector<int> weights; // out × taps
};

Kernel makeKernel(int inSize, int outSize, const FilterInfo& filter) {
    const double scale = double(inSize) / double(outSize);
    // Shrinking from 8 to 2 gives 4, so a bilinear filter reaches 4 source pixels each way.
    // Enlarging stays at 1, as a narrower filter could miss the samples.
    const double filterScale = std::max(scale, 1.0);
    const double support = filter.support * filterScale;
    Kernel k;
    k.taps = int(std::ceil(support)) * 2 + 1;
    k.first.resize(outSize);
    k.count.resize(outSize);
    k.weights.assign(size_t(outSize) * k.taps, 0);
    std::vector<double> w(k.taps);
    for (int xx = 0; xx < outSize; ++xx) {
        // Pixel centres lie at half positions: going from 4 to 2 puts the output centres at 1 and
        // 3 on the source axis.
        const double center = (xx + 0.5) * scale;
        int xmin = std::max(int(center - support + 0.5), 0);
        // From here xmax is a number of taps, not an end index. For a box filter from 4 to 2,
        // position 0 has centre 1 and support 1, so xmin is 0 and xmax is 2, with half the weight
        // on each sample.
        int xmax = std::min(int(center + support + 0.5), inSize) - xmin;
        xmax = std::min(xmax, k.taps);
        double total = 0.0;
        for (int x = 0; x < xmax; ++x) {
            w[x] = filter.weight((x + xmin - center + 0.5) / filterScale);
            total += w[x];
        }
        for (int x = 0; x < xmax; ++x) {
            // Dividing by the total keeps the brightness even at the borders, where part of the
            // filter falls outside the source.
            const double v = total != 0.0 ? w[x] / total : 0.0;
            // The conversion to int cuts off the fraction, so half a unit is added in the
            // direction of the sign to round to nearest.
            k.weights[size_t(xx) * k.taps + x] = int(v < 0 ? v * (1 << kPrecisionBits) - 0.5 : v * (1 << kPrecisionBits) + 0.5);
        }
        k.first[xx] = xmin;
        k.count[xx] = xmax;
    }
    return k;
}

// Clamping is needed because bicubic and Lanczos weights can be negative, which lets a sum leave
// the range 0 to 255.
inline uchar clip8(long long v) {
    v >>= kPrecisionBits;
    return uchar(v < 0 ? 0 : (v > 255 ? 255 : v));
}

cv::Mat resizeHorizontal(const cv::Mat& src, int outWidth, const FilterInfo& filter) {
    const Kernel k = makeKernel(src.cols, outWidth, filter);
    const int ch = src.channels();
    cv::Mat dst(src.rows, outWidth, src.type());
    for (int y = 0; y < src.rows; ++y) {
        const uchar* in = src.ptr<uchar>(y);
        uchar* out = dst.ptr<uchar>(y);
        for (int xx = 0; xx < outWidth; ++xx) {
            const int* w = &k.weights[size_t(xx) * k.taps];
            for (int c = 0; c < ch; ++c) {
                // Starting at half a unit makes the shift in clip8 round to nearest instead of
                // down.
                long long sum = 1LL << (kPrecisionBits - 1);
                for (int x = 0; x < k.count[xx]; ++x)
                    sum += (long long)in[(k.first[xx] + x) * ch + c] * w[x];
                out[xx * ch + c] = clip8(sum);
            }
        }
    }
    return dst;
}

cv::Mat resizeVertical(const cv::Mat& src, int outHeight, const FilterInfo& filter) {
    const Kernel k = makeKernel(src.rows, outHeight, filter);
    // Channels need no separate loop here: a byte's vertical neighbours belong to the same
    // channel.
    const int rowLen = src.cols * src.channels();
    cv::Mat dst(outHeight, src.cols, src.type());
    for (int yy = 0; yy < outHeight; ++yy) {
        const int* w = &k.weights[size_t(yy) * k.taps];
        uchar* out = dst.ptr<uchar>(yy);
        for (int i = 0; i < rowLen; ++i) {
            long long sum = 1LL << (kPrecisionBits - 1);
            for (int y = 0; y < k.count[yy]; ++y)
                sum += (long long)src.ptr<uchar>(k.first[yy] + y)[i] * w[y];
            out[i] = clip8(sum);
        }
    }
    return dst;
}

} // namespace

cv::Mat PillowResize::resize(const cv::Mat& src, cv::Size size, Filter filter) {
    if (src.empty() || src.depth() != CV_8U || src.dims != 2 || size.width <= 0 || size.height <= 0)
        return {};
    const FilterInfo info = filterInfo(filter);
    cv::Mat img = src;
    if (img.cols != size.width)
        img = resizeHorizontal(img, size.width, info);
    if (img.rows != size.height)
        img = resizeVertical(img, size.height, info);
    // With both passes left out, img still shares the memory of src; the clone gives the caller a
    // matrix of its own.
    return img.data == src.data ? src.clone() : img;
}
