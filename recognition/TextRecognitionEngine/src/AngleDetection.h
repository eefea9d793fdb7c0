/*
 * Classifies cropped lines in batches: each is resized, normalised into a shared input buffer and
 * run through the network, giving one label and one score per line.
 */
#pragma once

#include "recognition/TextRecognitionEngine/src/Preprocess.h"
#include "recognition/common/Model.h"

#include <string>
#include <vector>

namespace Ovex {

// Tells for each cropped line whether it is upright (label 0) or turned by
// 180 degrees (label 1).
class AngleDetection : public Model {
public:
    AngleDetection(std::string modelPath, double classifierThreshold, int classifierBatchSize, int threadCount);
    ~AngleDetection() override;

    // labels and scores are written by index, so they must already hold an element for each image.
    void Run(std::vector<cv::Mat> imgs, std::vector<int>& labels, std::vector<float>& scores, std::vector<double>& times,
             CancelCallback cancel, int* status);

    double classifierThreshold;

private:
    std::vector<float> mean_ = {0.5f, 0.5f, 0.5f};
    std::vector<float> scale_ = {2.0f, 2.0f, 2.0f};
    bool isScale_ = true;
    int classifierBatchSize;
    PaddleOCR::ClsResizeImg resizeOp_;
    // Must stay declared after the three members that initialise it.
    PaddleOCR::NormalizeTable normalizeTable_{mean_, scale_, isScale_};
};

} // namespace Ovex
