#pragma once

#include "recognition/TextRecognitionEngine/src/Preprocess.h"
#include "recognition/common/Model.h"

#include <string>
#include <utility>
#include <vector>

namespace Ovex {

// Reads the characters of each cropped line: a sequence network decoded by
// greedy CTC (best class per step, blanks and repeats dropped). Crops are
// sorted by width; those up to the base width are read in batches, wider
// ones one at a time; with more than one thread the batches of one image
// run at the same time.
class TextRecognition : public Model {
public:
    TextRecognition(std::string modelPath, const std::string& labelPath, int recognitionBatchSize,
                    int recognitionImageHeight, int recognitionImageWidth, int threadCount);
    ~TextRecognition() override;

    // False when the label file could not be read at construction.
    bool labelsLoaded() const { return labelsLoaded_; }
    const std::vector<std::string>& labels() const { return labelList_; }

    void Run(std::vector<cv::Mat> imgs, std::vector<std::string>& texts, std::vector<float>& scores,
             std::vector<double>& times, CancelCallback cancel, int* status);

    // Greedy CTC over one output row of `steps` × `classes` scores: the text
    // and the mean best score of the steps that produced a character; false
    // when no step did. A class beyond the label list produces nothing. A run
    // of blanks between two characters in which the space (the last label)
    // scored at least a hundredth reads as a space, except before closing
    // punctuation, after an opening bracket, between two CJK characters and
    // next to CJK punctuation.
    static bool decodeRow(const float* row, int steps, int classes, const std::vector<std::string>& labels,
                          std::string& text, float& score);

    // The runs of one image: order positions [b, e), crops sorted by ratio.
    std::vector<std::pair<size_t, size_t>> batchesOf(const std::vector<float>& ratios,
                                                     const std::vector<int>& order) const;

private:
    struct BatchTimes {
        float pre = 0.0f, infer = 0.0f, post = 0.0f; // seconds
    };
    // Recognises the crops at order positions b to e − 1 as one batch and
    // writes their entries; false (status set) when cancelled or failed.
    bool recognizeBatch(const std::vector<cv::Mat>& imgs, const std::vector<int>& order, size_t b, size_t e,
                        std::vector<std::string>& texts, std::vector<float>& scores, BatchTimes& times,
                        const CancelCallback& cancel, int* status);

    std::vector<std::string> labelList_;
    bool labelsLoaded_ = false;
    std::vector<float> mean_ = {0.5f, 0.5f, 0.5f};
    std::vector<float> scale_ = {2.0f, 2.0f, 2.0f};
    bool isScale_ = true;
    int recognitionBatchSize;
    std::vector<int> recImageShape_;
    PaddleOCR::CrnnResizeImg resizeOp_;
    PaddleOCR::NormalizeTable normalizeTable_{mean_, scale_, isScale_};
};

} // namespace Ovex
