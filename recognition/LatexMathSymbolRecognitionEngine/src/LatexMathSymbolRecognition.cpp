/*
 * Turns a drawing of one mathematical symbol into the scores a neural network gives it. The entry
 * point checks the image and hands it on to be cropped to its ink, reduced to black and white,
 * padded, scaled to 32 by 32 and converted to floats, after which the model runs on it. A status
 * number travels through all steps: 0 to go on, 1 for cancelled, 2 for failed, and a step that
 * sets it makes the callers stop. Cancellation is polled between steps. The model keeps its input
 * buffer from one run to the next, so runs on the same model must not overlap.
 */
#include "recognition/LatexMathSymbolRecognitionEngine/src/LatexMathSymbolRecognition.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kStatusCancelled = 1;
constexpr int kStatusFailed = 2;

// Returns true when the caller has to leave at once. The status is written only in that case, so
// an earlier value is otherwise kept.
bool stopIfCancelled(const Ovex::CancelCallback& cancel, int* status) {
    if (!Ovex::cancelled(cancel))
        return false;
    *status = kStatusCancelled;
    return true;
}

} // namespace

MathSymbolRecognitionModel::~MathSymbolRecognitionModel() {
    _inputImageData.reset();
    _inputImageDataSize = 0;
}

// Expects a three-channel float image and leaves scaling and channel order to the caller. It does
// not reset the status on success, so that must be 0 on entry.
std::vector<float> MathSymbolRecognitionModel::run(const cv::Mat& image, const Ovex::CancelCallback& cancel, int* status) {
    if (stopIfCancelled(cancel, status))
        return {};
    if (!getSession()) {
        *status = kStatusFailed;
        return {};
    }
    if (stopIfCancelled(cancel, status))
        return {};
    if (image.channels() != 3 || image.depth() != CV_32F || image.empty()) {
        *status = kStatusFailed;
        return {};
    }
    const int channels = image.channels();
    const int rows = image.rows;
    const int cols = image.cols;
    // Multiplied in 64 bits, because the product of three ints could overflow.
    const uint64_t needed = uint64_t(channels) * uint64_t(rows) * uint64_t(cols);
    // The buffer only grows, so repeated runs at the same size allocate once. A smaller image uses
    // just the front part.
    if (_inputImageDataSize < needed) {
        _inputImageData.reset(new float[needed]);
        _inputImageDataSize = needed;
    }
    if (stopIfCancelled(cancel, status))
        return {};
    float* data = _inputImageData.get();
    for (int r = 0; r < rows; ++r) {
        // Fetched for each row, because the rows of a cv::Mat need not follow each other without
        // gaps.
        const float* row = image.ptr<float>(r);
        // OpenCV stores the channels of a pixel side by side, while the model takes one full plane
        // per channel. For a 32 by 32 image, channel 1 at row 2, column 3 goes to 1024 + 64 + 3 =
        // 1091.
        for (int x = 0; x < cols; ++x)
            for (int c = 0; c < channels; ++c)
                data[size_t(c) * size_t(rows) * size_t(cols) + size_t(r) * size_t(cols) + size_t(x)] = row[x * channels + c];
    }
    const int shape[] = {1, channels, rows, cols};
    // This Mat only wraps the buffer without copying it, so the buffer must stay in place until
    // the run has ended.
    const cv::Mat input(4, shape, CV_32F, data);
    cv::Mat output;
    switch (Model::run({{"images", input}}, "output0", output, cancel)) {
    case RunResult::Cancelled:
        *status = kStatusCancelled;
        return {};
    case RunResult::Failed:
        *status = kStatusFailed;
        return {};
    case RunResult::Done:
        break;
    }
    // Anything but a single row of floats is refused, since the copy below reads size[1] floats
    // from the start of the data.
    if (output.dims != 2 || output.size[0] != 1 || output.depth() != CV_32F) {
        *status = kStatusFailed;
        return {};
    }
    const float* scores = output.ptr<float>();
    return std::vector<float>(scores, scores + output.size[1]);
}

namespace Ovex {

// False means either cancelled or nothing drawn; the status tells them apart, as it stays 0 for an
// empty drawing. On success the image is replaced by its own cropped copy.
bool LatexMathSymbolRecognitionImpl::cropToInk(cv::Mat& image, const CancelCallback& cancel, int* status) {
    if (stopIfCancelled(cancel, status))
        return false;
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    if (stopIfCancelled(cancel, status))
        return false;
    // The inverted threshold makes ink nonzero, which findNonZero needs: a grey value up to 127
    // counts as ink, and 128 or more as paper.
    cv::threshold(grey, grey, 127, 255, cv::THRESH_BINARY_INV);
    if (stopIfCancelled(cancel, status))
        return false;
    std::vector<cv::Point> ink;
    cv::findNonZero(grey, ink);
    if (stopIfCancelled(cancel, status))
        return false;
    if (ink.empty())
        return false;
    // At least one ink pixel exists here, so the first can start the search. With ink in columns
    // 10 to 20 the width below is 10, covering columns 10 to 19.
    int minX = ink[0].x, maxX = ink[0].x, minY = ink[0].y, maxY = ink[0].y;
    for (const cv::Point& p : ink) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The box ends one column and one row before the last ink pixel: the
    // shipped model was trained on drawings cropped that way. Ink in a single
    // row or column still keeps that one row or column.
    image = image(cv::Rect(minX, minY, std::max(1, maxX - minX), std::max(1, maxY - minY))).clone();
    return true;
}

// Enlarges the image to the next multiple in each direction, with the drawing at the top left. The
// image must be 8-bit, because the canvas is, and copyTo would allocate new memory instead of
// filling the canvas if the types differed.
void LatexMathSymbolRecognitionImpl::padded(cv::Mat& image, int multiple, const CancelCallback& cancel, int* status) {
    if (stopIfCancelled(cancel, status))
        return;
    if (image.channels() != 3 || multiple < 1) {
        *status = kStatusFailed;
        return;
    }
    // Rounds up in integer arithmetic: for a multiple of 32, 33 rows give (33 + 31) / 32 * 32 =
    // 64, while 32 rows stay 32.
    const int rows = (image.rows + multiple - 1) / multiple * multiple;
    const int cols = (image.cols + multiple - 1) / multiple * multiple;
    // (255, 0, 0), not paper: the model tells padding from the drawing by it.
    cv::Mat out(rows, cols, CV_8UC3, cv::Scalar(255, 0, 0));
    image.copyTo(out(cv::Rect(0, 0, image.cols, image.rows)));
    image = out;
}

// Works on the caller's image, which ends up as the small float picture. The order matters: the
// threshold has to come before the padding and the scaling, which add values of their own.
std::vector<float> LatexMathSymbolRecognitionImpl::recognize(cv::Mat& image, const CancelCallback& cancel, int* status) {
    if (!cropToInk(image, cancel, status))
        return {}; // cancelled, or nothing drawn (status stays 0)
    if (*status != 0)
        return {};
    // Applied to each channel separately, so every value becomes 0 or 255.
    cv::threshold(image, image, 127, 255, cv::THRESH_BINARY);
    padded(image, 32, cancel, status);
    if (*status != 0)
        return {};
    // The proportions are not kept: a drawing 40 wide and 20 high is padded to 64 by 32 and then
    // squeezed to a square. Linear interpolation brings back values between 0 and 255.
    cv::resize(image, image, cv::Size(32, 32), 0, 0, cv::INTER_LINEAR);
    image.convertTo(image, CV_32F, 1.0);
    // The factor is 1/255, which brings the values into the range 0 to 1.
    image.convertTo(image, CV_32F, 0.00392156862745098);
    // Done last, so the padding colour above is in BGR order; the model receives it as 0, 0, 1 in
    // RGB.
    cv::cvtColor(image, image, cv::COLOR_BGR2RGB);
    return model.run(image, cancel, status);
}

} // namespace Ovex

MathSymbolRecognitionHandle createMathSymbolRecognitionModel(const std::string& modelPath) {
    return std::make_unique<Ovex::LatexMathSymbolRecognitionImpl>(modelPath);
}

// A null handle gives false without touching the model.
bool initMathSymbolRecognitionModel(const MathSymbolRecognitionHandle& handle) { return handle && handle->model.init(); }

// The status may be null. An empty result with status 0 means that nothing was drawn, while one
// with another status means cancelled or failed. The image is modified, so a caller who still
// needs it must pass a copy.
std::vector<float> symbolRecognize(const MathSymbolRecognitionHandle& handle, cv::Mat& image,
                                   const Ovex::CancelCallback& cancel, int* status) {
    // Stands in for a missing status, so the steps below can write and read it without a null
    // check.
    int ignored = 0;
    if (!status)
        status = &ignored;
    if (!handle || image.empty() || image.type() != CV_8UC3) {
        *status = kStatusFailed;
        return {};
    }
    *status = 0;
    // Only OpenCV errors are caught and turned into the failed status; any other exception reaches
    // the caller.
    try {
        std::vector<float> scores = handle->recognize(image, cancel, status);
        // Keeps the rule that a status other than 0 comes with no scores.
        if (*status != 0)
            scores.clear();
        return scores;
    } catch (const cv::Exception& e) {
        std::fprintf(stderr, "symbol recognition failed: %s\n", e.what());
    }
    *status = kStatusFailed;
    return {};
}
