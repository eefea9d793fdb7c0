/*
 * Chains three networks to read the text in an image: detection gives sorted boxes, each box is
 * cut out as a crop, the classifier's label decides whether the crop is turned, and the recogniser
 * fills in its text. Crops and results are parallel lists, so their order must not change once the
 * crops are cut. The steps share one status; a later success does not clear an earlier failure
 * code, and results may be partial, so callers must check it.
 */
#include "recognition/TextRecognitionEngine/src/TextOcrEngine.h"

#include "recognition/TextRecognitionEngine/src/InferenceStep.h"
#include "recognition/TextRecognitionEngine/src/TextUtils.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// The colour most of the image's outer pixels have: its background.
cv::Scalar backgroundColour(const cv::Mat& image) {
    cv::Mat edge;
    // Both rows are transposed to columns so that they can be stacked on the left and right
    // columns: a W × H image gives W + H rows of two pixels, with the corners counted twice.
    cv::hconcat(std::vector<cv::Mat>{image.row(0).t(), image.row(image.rows - 1).t()}, edge);
    cv::Mat sides;
    cv::hconcat(std::vector<cv::Mat>{image.col(0), image.col(image.cols - 1)}, sides);
    cv::Mat all;
    cv::vconcat(edge, sides, all);
    std::vector<cv::Mat> channels;
    cv::split(all.reshape(image.channels(), 1), channels);
    cv::Scalar colour;
    for (size_t c = 0; c < channels.size() && c < 4; ++c) {
        cv::Mat sorted;
        // The middle of the sorted values is the median, so a value shared by more than half of
        // the edge samples wins even where text touches the border. A 100 × 30 image has 260
        // samples and takes index 130.
        cv::sort(channels[c].reshape(1, 1), sorted, cv::SORT_ASCENDING);
        colour[int(c)] = sorted.at<uchar>(0, sorted.cols / 2);
    }
    return colour;
}

} // namespace

TextOcrEngine::TextOcrEngine(const std::string& detectionModelPath, const std::string& angleModelPath,
                             const std::string& recognitionModelPath, const std::string& labelFilePath,
                             const TextEngineOptions& o)
    : detection_(std::make_unique<Ovex::TextDetection>(detectionModelPath, o.limitType, o.limitSideLength,
                                                       o.detectionThreshold, o.boxThreshold, o.unclipRatio, o.scoreMode,
                                                       o.useDilation, o.threadCount)),
      // The classifier's runs are a few 48 × 192 windows: one thread does them
      // as fast as several when the machine is idle, and much faster when busy.
      angle_(std::make_unique<Ovex::AngleDetection>(angleModelPath, o.classifierThreshold, o.classifierBatchSize, 1)),
      recognition_(std::make_unique<Ovex::TextRecognition>(recognitionModelPath, labelFilePath, o.recognitionBatchSize,
                                                           o.recognitionImageHeight, o.recognitionImageWidth,
                                                           o.threadCount)) {
    // A missing label file is only reported here; construction succeeds and init() returns false.
    if (!recognition_->labelsLoaded())
        std::fprintf(stderr, "no such label file: %s\n", labelFilePath.c_str());
}

TextOcrEngine::~TextOcrEngine() {
    recognition_.reset();
    angle_.reset();
    detection_.reset();
}

bool TextOcrEngine::init() {
    return detection_->init() && angle_->init() && recognition_->init() && recognition_->labelsLoaded();
}

std::string TextOcrEngine::run(const std::unique_ptr<TextOcrEngine>& handle, cv::Mat image, Ovex::CancelCallback cancel,
                               int* status) {
    int ignored = 0;
    if (!status)
        status = &ignored;
    // Three 8-bit channels are required further on: backgroundColour reads bytes, and
    // NormalizeTable::toPlanes asserts this type.
    if (!handle || image.empty() || image.type() != CV_8UC3) {
        *status = Ovex::kStatusFailed;
        return {};
    }
    std::string text;
    // A box whose text stayed empty still adds a line feed, so after a cancel the string can hold
    // blank lines.
    for (const TextOcrResult& r : handle->recognizeImage(image, cancel, status)) {
        text += r.text;
        text += '\n';
    }
    return text;
}

std::vector<TextOcrResult> TextOcrEngine::recognizeImage(const cv::Mat& image, const Ovex::CancelCallback& cancel,
                                                         int* status, TextOcrStageTimes* stages) {
    std::vector<TextOcrResult> results;
    TextOcrStageTimes ignored;
    TextOcrStageTimes& t = stages ? *stages : ignored;
    auto mark = Clock::now();
    // Adds the time since the previous lap and restarts from the same instant, so no time falls
    // between stages; a stages struct passed again accumulates.
    const auto lap = [&mark](double& into) {
        const auto now = Clock::now();
        into += std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
    };
    try {
        detect(image, results, cancel, status);
        lap(t.detect);
        std::vector<cv::Mat> crops;
        crops.reserve(results.size());
        for (const TextOcrResult& r : results)
            crops.push_back(cropRotatedBox(image, r.box));
        lap(t.crop);
        classify(crops, results, cancel, status);
        for (size_t i = 0; i < crops.size(); ++i) {
            // Only an odd label with a score strictly above the threshold turns the crop: at 0.9,
            // label 1 with 0.95 is rotated, label 1 with 0.9 is not. The box keeps its corners.
            if (results[i].clsLabel % 2 == 1 && double(results[i].clsScore) > angle_->classifierThreshold)
                cv::rotate(crops[i], crops[i], cv::ROTATE_180);
        }
        lap(t.classify);
        recognizeLines(crops, results, cancel, status);
        lap(t.read);
    } catch (const cv::Exception& e) {
        std::fprintf(stderr, "text recognition failed: %s\n", e.what());
        *status = Ovex::kStatusFailed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "text recognition failed: %s\n", e.what());
        *status = Ovex::kStatusFailed;
    }
    return results;
}

void TextOcrEngine::detect(const cv::Mat& image, std::vector<TextOcrResult>& results, const Ovex::CancelCallback& cancel,
                           int* status) {
    std::vector<Ovex::IntBox> boxes;
    std::vector<double> times;
    // A capture of a line or two cut close around its text gives the detector
    // no background to tell the text from, and it loses the ends of lines and
    // splits them: give it a margin of the image's own background colour, then
    // take it off again. Larger captures have their own margins.
    const int shortSide = std::min(image.rows, image.cols);
    // A third of the short side, held between 8 and 48: 30 pixels give 10, 12 give 8, 180 give 48,
    // and from 200 on there is no margin.
    const int margin = shortSide < 200 ? std::clamp(shortSide / 3, 8, 48) : 0;
    // Shares the caller's pixels until a border is added; the larger result then gets its own
    // buffer, so image is not changed.
    cv::Mat padded = image;
    if (margin > 0)
        cv::copyMakeBorder(image, padded, margin, margin, margin, margin, cv::BORDER_CONSTANT, backgroundColour(image));
    detection_->Run(padded, boxes, times, cancel, status);
    for (const Ovex::IntBox& b : boxes) {
        TextOcrResult r;
        // Corners that fall in the margin are pulled to the image's edge: with a margin of 10, x =
        // 4 becomes −6 and then 0. This keeps the box inside the image for cropping.
        for (size_t i = 0; i < 4; ++i)
            r.box[i] = {std::clamp(b[i][0] - margin, 0, image.cols - 1), std::clamp(b[i][1] - margin, 0, image.rows - 1)};
        results.push_back(r);
    }
    // Sorting has to happen before the crops are cut, since later steps match crop and result by
    // index.
    sortTextBoxes(results);
}

void TextOcrEngine::classify(const std::vector<cv::Mat>& crops, std::vector<TextOcrResult>& results,
                             const Ovex::CancelCallback& cancel, int* status) {
    // Sized before the run so that the copy below can index them; an entry left unfilled keeps
    // label 0, which does not turn a crop.
    std::vector<int> labels(crops.size(), 0);
    std::vector<float> scores(crops.size(), 0.0f);
    std::vector<double> times;
    angle_->Run(crops, labels, scores, times, cancel, status);
    for (size_t i = 0; i < results.size(); ++i) {
        results[i].clsLabel = labels[i];
        results[i].clsScore = scores[i];
    }
}

void TextOcrEngine::recognizeLines(const std::vector<cv::Mat>& crops, std::vector<TextOcrResult>& results,
                                   const Ovex::CancelCallback& cancel, int* status) {
    std::vector<std::string> texts(crops.size());
    std::vector<float> scores(crops.size(), 0.0f);
    std::vector<double> times;
    recognition_->Run(crops, texts, scores, times, cancel, status);
    // After a cancel or failure, batches already finished keep their text; other lines get an
    // empty text and score 0 in place of the default −1.
    for (size_t i = 0; i < results.size(); ++i) {
        results[i].text = texts[i];
        results[i].score = scores[i];
    }
}

TextOcrEngineHandle createTextOcrEngine(const std::string& detectionModelPath, const std::string& angleModelPath,
                                        const std::string& recognitionModelPath, const std::string& labelFilePath,
                                        const TextEngineOptions& options) {
    // The caller must get true from init() before reading images: a model without a session makes
    // the inference step report kStatusFailed.
    return std::make_unique<TextOcrEngine>(detectionModelPath, angleModelPath, recognitionModelPath, labelFilePath,
                                           options);
}
