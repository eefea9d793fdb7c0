#pragma once

#include <QImage>
#include <opencv2/core.hpp>

// The capture as a continuous 8-bit matrix in red, green, blue order (what
// the engines read, for the tools and tests that call an engine directly);
// empty for a null image.
cv::Mat qimageToMat(const QImage& image);
