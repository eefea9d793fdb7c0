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

// Cuts a line of the classifier's height into windows of the classifier's
// width (the last one narrower); a narrow remainder after the first window is
// left out. A line of more than `most` windows gets `most` full windows
// spread evenly from its start to its end: each window costs a network run,
// and a few already tell the line's direction.
std::vector<cv::Rect> windowsOf(const cv::Mat& line, int width, size_t most) {
    std::vector<cv::Rect> windows;
    for (int x = 0; x < line.cols; x += width) {
        const int w = std::min(width, line.cols - x);
        if (x > 0 && w < width / 4)
            break;
        windows.emplace_back(x, 0, w, line.rows);
    }
    if (most < 2 || windows.size() <= most)
        return windows;
    windows.clear();
    const long long last = line.cols - width;
    for (size_t i = 0; i < most; ++i)
        windows.emplace_back(int(last * (long long)i / (long long)(most - 1)), 0, width, line.rows);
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
        std::vector<cv::Mat> lines;
        std::vector<std::vector<cv::Rect>> windows;
        std::vector<size_t> firstWindow;
        size_t m = 0;
        for (size_t i = b; i < e; ++i) {
            const cv::Mat& img = imgs[i];
            const bool longLine = float(img.cols) / float(img.rows) * float(clsImageShape[1]) > float(clsImageShape[2]);
            cv::Mat resized;
            resizeOp_.Run(img, resized, longLine ? std::vector<int>{3, clsImageShape[1], 1 << 20} : clsImageShape);
            windows.push_back(windowsOf(resized, clsImageShape[2], 3));
            lines.push_back(resized);
            firstWindow.push_back(m);
            m += windows.back().size();
        }
        firstWindow.push_back(m);
        // Normalised straight into the batch; a window narrower than the
        // input is padded with 0.0 (after normalisation, as a mid-grey byte).
        const size_t windowSize = size_t(3 * clsImageShape[1] * clsImageShape[2]);
        std::vector<float> input(m * windowSize);
        for (size_t k = 0; k < lines.size(); ++k)
            for (size_t w = 0; w < windows[k].size(); ++w)
                normalizeTable_.toPlanes(lines[k](windows[k][w]), input.data() + (firstWindow[k] + w) * windowSize,
                                         clsImageShape[2], 0.0f);
        const auto preEnd = SteadyClock::now();

        InferenceOutput out;
        if (!runInferenceStep(*this, {int(m), 3, clsImageShape[1], clsImageShape[2]}, input.data(), cancel, status, 2, out))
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
