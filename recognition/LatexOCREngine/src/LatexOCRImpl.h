#pragma once

#include "recognition/LatexOCREngine/src/LatexOCRModels.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Ovex {

class LatexOCRImpl {
public:
    LatexOCRImpl(const std::string& encoderModelPath, const std::string& decoderModelPath,
                 const std::string& tokenizerPath);
    ~LatexOCRImpl();

    bool init();
    std::string recognize(const cv::Mat& image, const CancelCallback& cancel);

    // The picture resized to 384 × 384 (bicubic, Pillow's filter) as planar
    // floats in -1..1, in the image's own channel order.
    std::vector<float> pre_process(cv::Mat image) const;
    std::string tokenTostr(const std::vector<int>& ids) const;

    int maxTokenCount() const { return _maxTokenCount; }

private:
    bool loadTokenizer();

    int32_t _inputWidth = 384;
    int32_t _inputHeight = 384;
    std::string _tokenizerPath;
    std::string _encoderPath;
    std::string _decoderPath;
    EncoderModel _encoder;
    DecoderModel _decoder;
    int32_t _startTokenId = 2;
    int32_t _endTokenId = 2;
    int _maxTokenCount = 513;
    std::unordered_map<int32_t, std::string> _tokenStrDB;
    bool _initialized = false;
};

} // namespace Ovex
