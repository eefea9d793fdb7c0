#include "recognition/LatexOCREngine/src/LatexOCRModels.h"

#include <algorithm>

namespace Ovex {

bool EncoderModel::warmup(int height, int width) {
    if (!getSession())
        return false;
    std::vector<float> blank(size_t(3) * size_t(height) * size_t(width), 0.0f);
    return !run(blank.data(), 3, height, width, {}).empty();
}

cv::Mat EncoderModel::run(const float* data, int channelCount, int height, int width, const CancelCallback& cancel) {
    if (channelCount != 3 || !data || height < 1 || width < 1)
        return {};
    const int shape[] = {1, 3, height, width};
    const cv::Mat input(4, shape, CV_32F, const_cast<float*>(data));
    cv::Mat states;
    if (Model::run({{std::string(), input}}, std::string(), states, cancel) != RunResult::Done)
        return {};
    if (states.dims != 3 || states.size[0] != 1 || states.size[2] != kHiddenSize || states.depth() != CV_32F)
        return {};
    return states;
}

std::optional<int> DecoderModel::run(const std::vector<int>& tokenIds, const cv::Mat& encoderStates,
                                     const CancelCallback& cancel) {
    if (encoderStates.dims != 3 || encoderStates.size[0] != 1 || encoderStates.size[2] != EncoderModel::kHiddenSize ||
        tokenIds.empty())
        return std::nullopt;
    const int n = int(tokenIds.size());
    const int idShape[] = {1, n};
    const cv::Mat ids(2, idShape, CV_32S, const_cast<int*>(tokenIds.data()));
    cv::Mat scores;
    if (Model::run({{"input_ids", ids}, {"encoder_hidden_states", encoderStates}}, std::string(), scores, cancel) !=
        RunResult::Done)
        return std::nullopt;
    if (scores.dims != 3 || scores.size[0] != 1 || scores.size[1] != n || scores.size[2] != kVocabularySize ||
        scores.depth() != CV_32F)
        return std::nullopt;
    const float* last = scores.ptr<float>() + size_t(n - 1) * kVocabularySize;
    return int(std::max_element(last, last + kVocabularySize) - last);
}

} // namespace Ovex
