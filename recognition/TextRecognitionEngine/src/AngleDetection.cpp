#include "recognition/TextRecognitionEngine/src/AngleDetection.h"

#include "recognition/TextRecognitionEngine/src/InferenceStep.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace Ovex {

AngleDetection::AngleDetection(std::string modelPath, double classifierThreshold, int classifierBatchSize, int threadCount)
    : Model(std::move(modelPath), threadCount), classifierThreshold(classifierThreshold),
      classifierBatchSize(std::max(1, classifierBatchSize)) {}

AngleDetection::~AngleDetection() = default;

namespace {

// Cuts a normalised line of the classifier's height into windows of the
// classifier's width (the last one padded with 0.0); a narrow remainder after
// the first window is left out.
std::vector<cv::Mat> windowsOf(const cv::Mat& line, int width) {
    std::vector<cv::Mat> windows;
    for (int x = 0; x < line.cols; x += width) {
        const int w = std::min(width, line.cols - x);
        if (x > 0 && w < width / 4)
            break;
        cv::Mat win = line(cv::Rect(x, 0, w, line.rows)).clone();
        if (w < width)
            cv::copyMakeBorder(win, win, 0, 0, 0, width - w, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
        windows.push_back(win);
    }
    return windows;
}

} // namespace

void AngleDetection::Run(std::vector<cv::Mat> imgs, std::vector<int>& labels, std::vector<float>& scores,
                         std::vector<double>& times, CancelCallback cancel, int* status) {
    const std::vector<int> clsImageShape = {3, 48, 192};
    const size_t n = imgs.size();
    float preTime = 0.0f, inferTime = 0.0f, postTime = 0.0f;
    for (size_t b = 0; b < n; b += size_t(classifierBatchSize)) {
        const auto preStart = SteadyClock::now();
        const size_t e = std::min(b + size_t(classifierBatchSize), n);
        // A line longer than the classifier's 4:1 input is not squeezed into
        // it (its letters would no longer be letters): it is classified in
        // windows of the input's size, and the windows' scores are averaged.
        std::vector<cv::Mat> batch;
        std::vector<size_t> firstWindow;
        for (size_t i = b; i < e; ++i) {
            cv::Mat img = imgs[i].clone();
            const bool longLine = float(img.cols) / float(img.rows) * float(clsImageShape[1]) > float(clsImageShape[2]);
            cv::Mat resized;
            resizeOp_.Run(img, resized, longLine ? std::vector<int>{3, clsImageShape[1], 1 << 20} : clsImageShape);
            normalizeOp_.Run(&resized, mean_, scale_, isScale_);
            firstWindow.push_back(batch.size());
            for (cv::Mat& w : windowsOf(resized, clsImageShape[2]))
                batch.push_back(w);
        }
        firstWindow.push_back(batch.size());
        const int m = int(batch.size());
        std::vector<float> input(size_t(m) * 3 * 48 * 192, 0.0f);
        permuteOp_.Run(batch, input.data());
        const auto preEnd = SteadyClock::now();

        InferenceOutput out;
        if (!runInferenceStep(*this, {m, 3, clsImageShape[1], clsImageShape[2]}, input.data(), cancel, status, 2, out))
            return;
        const int classes = out.shape[1];
        for (size_t i = b; i < e; ++i) {
            std::vector<float> mean(size_t(classes), 0.0f);
            const size_t from = firstWindow[i - b], to = firstWindow[i - b + 1];
            for (size_t w = from; w < to; ++w)
                for (int c = 0; c < classes; ++c)
                    mean[size_t(c)] += out.values()[w * size_t(classes) + size_t(c)] / float(to - from);
            const int label = int(std::max_element(mean.begin(), mean.end()) - mean.begin());
            labels[i] = label;
            scores[i] = mean[size_t(label)];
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
