#pragma once

#include "recognition/common/RecognitionEngines.h"

#include <opencv2/core.hpp>

// The picture as a continuous 8-bit matrix in red, green, blue order, the
// engines' input; empty when there are no rows.
cv::Mat rgbMatFromRows(const recognition::PixelRows& rows);
