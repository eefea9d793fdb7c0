/*
 * Turns an image into four-cornered text boxes: it is resized and normalised into input_, run
 * through the network, and the resulting map is thresholded to a bitmap from which the
 * post-processor extracts boxes. The resize ratios are kept to the end to bring the boxes back to
 * source pixels. input_ is shared by successive calls, so one object must not run on two threads
 * at once.
 */
#include "recognition/TextRecognitionEngine/src/TextDetection.h"

#include "recognition/TextRecognitionEngine/src/InferenceStep.h"

#include <opencv2/imgproc.hpp>

namespace Ovex {

TextDetection::TextDetection(std::string modelPath, std::string limitType, int limitSideLength, double detectionThreshold,
                             double boxThreshold, double unclipRatio, std::string scoreMode, bool useDilation,
                             int threadCount)
    : Model(std::move(modelPath), threadCount), limitType(std::move(limitType)), limitSideLength(limitSideLength),
      detectionThreshold(detectionThreshold), boxThreshold(boxThreshold), unclipRatio(unclipRatio),
      scoreMode(std::move(scoreMode)), useDilation(useDilation) {}

TextDetection::~TextDetection() = default;

void TextDetection::Run(const cv::Mat& img, std::vector<IntBox>& boxes, std::vector<double>& times, CancelCallback cancel,
                        int* status) {
    // Only the source's size is needed at the end, and `img` is never
    // changed: no copy of a whole screen per capture.
    const cv::Mat& source = img;
    const auto preStart = SteadyClock::now();
    float ratioH = 1.0f;
    float ratioW = 1.0f;
    cv::Mat resized;
    resizeOp_.Run(img, resized, limitType, limitSideLength, ratioH, ratioW);
    input_.resize(size_t(resized.rows) * size_t(resized.cols) * 3);
    normalizeTable_.toPlanes(resized, input_.data(), resized.cols, 0.0f);
    const auto preEnd = SteadyClock::now();

    InferenceOutput out;
    // On a cancel or failure *status is already set, and boxes and times stay as the caller passed
    // them.
    if (!runInferenceStep(*this, {1, 3, resized.rows, resized.cols}, input_.data(), cancel, status, 4, out))
        return;

    const int h = out.shape[2];
    const int w = out.shape[3];
    const float* values = out.values();
    std::vector<unsigned char> bytes(size_t(h) * size_t(w));
    // The threshold works on bytes: a detectionThreshold of 0.3 puts the limit at 76.5, so a pixel
    // needs a byte of 77, a probability of about 0.302, to count as text.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(int(values[i] * 255.0f) & 0xff);
    // Shares the network's output buffer, so out has to outlive pred.
    const cv::Mat pred(h, w, CV_32F, const_cast<float*>(values));
    const cv::Mat byteImage(h, w, CV_8UC1, bytes.data());
    cv::Mat bitmap;
    cv::threshold(byteImage, bitmap, detectionThreshold * 255.0, 255, cv::THRESH_BINARY);
    if (useDilation) {
        const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2, 2));
        cv::dilate(bitmap, bitmap, kernel);
    }
    std::vector<IntBox> found = postProcessor_.extractBoxes(pred, bitmap, float(boxThreshold), float(unclipRatio), scoreMode);
    found = postProcessor_.restoreBoxes(found, ratioH, ratioW, source);
    const auto postEnd = SteadyClock::now();

    boxes = std::move(found);
    // Appends milliseconds for preparation, network and post-processing; the last starts at
    // inferenceEnd and so includes building the bitmap.
    times.push_back(double(secondsBetween(preStart, preEnd) * 1000.0f));
    times.push_back(double(secondsBetween(out.inferenceStart, out.inferenceEnd) * 1000.0f));
    times.push_back(double(secondsBetween(out.inferenceEnd, postEnd) * 1000.0f));
}

} // namespace Ovex
