#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace Ovex {

using FloatBox = std::vector<std::vector<float>>; // four corners of (x, y)
using IntBox = std::vector<std::vector<int>>;

// Turns the detection's probability map into text boxes: minimum-area
// rectangles of the bitmap's regions, scored on the map, grown by an offset
// proportional to area over perimeter, and mapped back to source pixels.
class BoxPostProcess {
public:
    std::vector<IntBox> extractBoxes(cv::Mat pred, cv::Mat bitmap, float boxThreshold, float unclipRatio,
                                     const std::string& scoreMode) const;
    std::vector<IntBox> restoreBoxes(std::vector<IntBox> boxes, float ratioH, float ratioW, const cv::Mat& source) const;

    static FloatBox miniBox(const cv::RotatedRect& rect, float& side);
    static float fastBoxScore(const FloatBox& box, const cv::Mat& pred);
    static float polygonBoxScore(const std::vector<cv::Point>& contour, const cv::Mat& pred);
    static cv::RotatedRect unclipBox(const FloatBox& box, float unclipRatio);
    static IntBox orderCorners(const IntBox& box);
};

} // namespace Ovex
