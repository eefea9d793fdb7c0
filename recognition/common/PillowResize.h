#pragma once

#include <opencv2/core.hpp>

// Resampling with the filters of the Pillow imaging library: a separable
// convolution whose kernel widens with the reduction factor, so shrinking
// averages every source pixel instead of sampling a few (as cv::resize does).
class PillowResize {
public:
    enum class Filter { Box, Bilinear, Hamming, Bicubic, Lanczos };

    // Resizes a whole 8-bit image (any channel count) to `size`. Returns an
    // empty matrix for an empty image, another depth or a non-positive size.
    static cv::Mat resize(const cv::Mat& src, cv::Size size, Filter filter);
};
