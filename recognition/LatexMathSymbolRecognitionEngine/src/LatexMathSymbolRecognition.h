#pragma once

#include "recognition/common/Model.h"

#include <memory>
#include <string>
#include <vector>

// The symbol classifier: the prepared drawing [1, 3, 32, 32] ("images",
// planes blue, green, red, values 0..1) to one score per class ("output0").
class MathSymbolRecognitionModel : public Ovex::Model {
public:
    explicit MathSymbolRecognitionModel(std::string modelPath) : Model(std::move(modelPath), 4) {}
    ~MathSymbolRecognitionModel() override;

    // Status 1 when cancelled, 2 when the network is missing or fails; the
    // list is empty unless the run succeeded.
    std::vector<float> run(const cv::Mat& image, const Ovex::CancelCallback& cancel, int* status);

    size_t stagingSize() const { return _inputImageDataSize; }

private:
    std::unique_ptr<float[]> _inputImageData;
    uint64_t _inputImageDataSize = 0;
};

namespace Ovex {

// Prepares a drawing (crop to the ink, black and white, pad, 32 × 32) and
// scores it.
class LatexMathSymbolRecognitionImpl {
public:
    explicit LatexMathSymbolRecognitionImpl(const std::string& modelPath) : model(modelPath) {}

    std::vector<float> recognize(cv::Mat& image, const CancelCallback& cancel, int* status);

    // The region from the first ink pixel (grey 127 or darker) up to, not
    // including, the last; ink in a single row or column keeps that one. An
    // image without ink is left as it is.
    static bool cropToInk(cv::Mat& image, const CancelCallback& cancel, int* status);
    // Padding in (255, 0, 0) on the right and at the bottom up to multiples
    // of `multiple`.
    static void padded(cv::Mat& image, int multiple, const CancelCallback& cancel, int* status);

    MathSymbolRecognitionModel model;
};

} // namespace Ovex

using MathSymbolRecognitionHandle = std::unique_ptr<Ovex::LatexMathSymbolRecognitionImpl>;

MathSymbolRecognitionHandle createMathSymbolRecognitionModel(const std::string& modelPath);
bool initMathSymbolRecognitionModel(const MathSymbolRecognitionHandle& handle);
// The raw score of every class (the image is prepared in place). Status 0 on
// success, also for a drawing without ink (then the list is empty); 1 when
// cancelled; 2 on an engine failure. Never throws.
std::vector<float> symbolRecognize(const MathSymbolRecognitionHandle& handle, cv::Mat& image,
                                   const Ovex::CancelCallback& cancel, int* status);
