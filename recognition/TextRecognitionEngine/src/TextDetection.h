#pragma once

#include "recognition/TextRecognitionEngine/src/BoxPostProcess.h"
#include "recognition/TextRecognitionEngine/src/Preprocess.h"
#include "recognition/common/Model.h"

#include <string>
#include <vector>

namespace Ovex {

// Finds text regions: a segmentation network's probability map, binarised
// and traced into four-cornered boxes in the image's own pixels.
class TextDetection : public Model {
public:
    TextDetection(std::string modelPath, std::string limitType, int limitSideLength, double detectionThreshold,
                  double boxThreshold, double unclipRatio, std::string scoreMode, bool useDilation, int threadCount);
    ~TextDetection() override;

    void Run(const cv::Mat& img, std::vector<IntBox>& boxes, std::vector<double>& times, CancelCallback cancel,
             int* status);

private:
    std::string limitType;
    int limitSideLength;
    double detectionThreshold;
    double boxThreshold;
    double unclipRatio;
    std::string scoreMode;
    bool useDilation;
    std::vector<float> mean_ = {0.485f, 0.456f, 0.406f};
    std::vector<float> scale_ = {1.0f / 0.229f, 1.0f / 0.224f, 1.0f / 0.225f};
    bool isScale_ = true;
    PaddleOCR::ResizeImgType0 resizeOp_;
    PaddleOCR::NormalizeTable normalizeTable_{mean_, scale_, isScale_};
    BoxPostProcess postProcessor_;
    std::vector<float> input_; // kept between runs (one at a time): a screen's input is megabytes
};

} // namespace Ovex
