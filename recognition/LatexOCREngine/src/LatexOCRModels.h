#pragma once

#include "recognition/common/Model.h"

#include <optional>
#include <vector>

namespace Ovex {

// The image encoder: [1, 3, H, W] planar floats in -1..1 to states [1, N, 384].
class EncoderModel : public Model {
public:
    using Model::Model;
    static constexpr int kHiddenSize = 384;

    // Runs the network once on a blank picture of that size, so that the
    // first recognition finds it planned.
    bool warmup(int height, int width);
    // The encoder states, or an empty matrix when cancelled or failed.
    cv::Mat run(const float* data, int channelCount, int height, int width, const CancelCallback& cancel);
};

// The token decoder: ids so far and encoder states to scores of the next id.
class DecoderModel : public Model {
public:
    using Model::Model;
    static constexpr int kVocabularySize = 1200;

    // The most likely next id (lowest index among equal scores); nothing when
    // the run was cancelled or failed or its output has the wrong shape.
    std::optional<int> run(const std::vector<int>& tokenIds, const cv::Mat& encoderStates, const CancelCallback& cancel);
};

} // namespace Ovex
