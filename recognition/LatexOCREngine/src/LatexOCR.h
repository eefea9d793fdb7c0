#pragma once

#include "recognition/common/Model.h"

#include <memory>
#include <string>

namespace Ovex {
class LatexOCRImpl;
}

// Formula recognition: a picture of a formula to LaTeX source. Never throws;
// failures give false from init and an empty string from recognize.
class LatexOCR {
public:
    LatexOCR(const std::string& encoderModelPath, const std::string& decoderModelPath, const std::string& tokenizerPath);
    ~LatexOCR();
    LatexOCR(const LatexOCR&) = delete;
    LatexOCR& operator=(const LatexOCR&) = delete;

    // Opens both networks and reads the tokenizer; false on any failure (a
    // later call tries again).
    bool init();
    // The image is 8-bit, 3 channels, red, green, blue. Empty when there is
    // no image, nothing was recognised, the work was cancelled or failed.
    std::string recognize(const cv::Mat& image, const Ovex::CancelCallback& cancel);

private:
    std::unique_ptr<Ovex::LatexOCRImpl> _impl;
};
