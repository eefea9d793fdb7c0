#include "recognition/TextRecognitionEngine/src/AngleDetection.h"

#include "recognition/TextRecognitionEngine/src/InferenceStep.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace Ovex {

AngleDetection::AngleDetection(std::string modelPath, double classifierThreshold, int classifierBatchSize, int threadCount)
    : Model(std::move(modelPath), threadCount), classifierThreshold(classifierThreshold),
      classifierBatchSize(std::max(1, classifierBatchSize)) {}

AngleDetection::~AngleDetection() = default;

void AngleDetection::Run(std::vector<cv::Mat> imgs, std::vector<int>& labels, std::vector<float>& scores,
                         std::vector<double>& times, CancelCallback cancel, int* status) {
    const std::vector<int> clsImageShape = {3, 48, 192};
    const size_t n = imgs.size();
    float preTime = 0.0f, inferTime = 0.0f, postTime = 0.0f;
    for (size_t b = 0; b < n; b += size_t(classifierBatchSize)) {
        const auto preStart = SteadyClock::now();
        const size_t e = std::min(b + size_t(classifierBatchSize), n);
        const int m = int(e - b);
        std::vector<cv::Mat> batch;
        for (size_t i = b; i < e; ++i) {
            cv::Mat img = imgs[i].clone();
            cv::Mat resized;
            resizeOp_.Run(img, resized, clsImageShape);
            normalizeOp_.Run(&resized, mean_, scale_, isScale_);
            if (resized.cols < clsImageShape[2])
                cv::copyMakeBorder(resized, resized, 0, 0, 0, clsImageShape[2] - resized.cols, cv::BORDER_CONSTANT,
                                   cv::Scalar(0, 0, 0));
            batch.push_back(resized);
        }
        std::vector<float> input(size_t(m) * 3 * 48 * 192, 0.0f);
        permuteOp_.Run(batch, input.data());
        const auto preEnd = SteadyClock::now();

        InferenceOutput out;
        if (!runInferenceStep(*this, {m, 3, clsImageShape[1], clsImageShape[2]}, input.data(), cancel, status, 2, out))
            return;
        const int rows = out.shape[0];
        const int classes = out.shape[1];
        for (int j = 0; j < rows; ++j) {
            const float* row = out.values() + size_t(j) * size_t(classes);
            const int label = int(std::max_element(row, row + classes) - row);
            labels[b + size_t(j)] = label;
            scores[b + size_t(j)] = row[label];
        }
        const auto postEnd = SteadyClock::now();
        preTime += secondsBetween(preStart, preEnd);
        inferTime += secondsBetween(out.inferenceStart, out.inferenceEnd);
        postTime += secondsBetween(out.inferenceEnd, postEnd);
    }
    times.push_back(double(preTime * 1000.0f));
    times.push_back(double(inferTime * 1000.0f));
    times.push_back(double(postTime * 1000.0f));
}

} // namespace Ovex
