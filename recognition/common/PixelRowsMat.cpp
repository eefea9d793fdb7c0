/*
 * Turns borrowed 32-bit pixel rows into a three-channel matrix with its own memory.
 */
#include "recognition/common/PixelRowsMat.h"

#include <opencv2/imgproc.hpp>

cv::Mat rgbMatFromRows(const recognition::PixelRows& rows) {
    if (!rows.data || rows.width <= 0 || rows.height <= 0 || rows.bytesPerLine < 4L * rows.width)
        return {};
    // Wraps the rows without copying; the const_cast only suits the constructor, since the wrapped
    // matrix is just read.
    const cv::Mat wrapped(rows.height, rows.width, CV_8UC4, const_cast<unsigned char*>(rows.data),
                          size_t(rows.bytesPerLine));
    cv::Mat rgb;
    cv::cvtColor(wrapped, rgb, cv::COLOR_BGRA2RGB);
    if (!rgb.isContinuous())
        rgb = rgb.clone();
    return rgb;
}
