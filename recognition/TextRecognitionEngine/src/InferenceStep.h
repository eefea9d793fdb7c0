#pragma once

#include "recognition/common/Model.h"

#include <chrono>
#include <memory>
#include <vector>

namespace Ovex {

using SteadyClock = std::chrono::steady_clock;

// Status codes shared by the three text models of one recognition.
enum TextOcrStatus { kStatusOk = 0, kStatusCancelled = 1, kStatusFailed = 2 };

// A host copy of a model output.
struct InferenceOutput {
    std::vector<int> shape;
    cv::Mat data; // continuous float values in shape order, in the runtime's buffer
    std::shared_ptr<void> keep; // holds that buffer
    SteadyClock::time_point inferenceStart;
    SteadyClock::time_point inferenceEnd;
    const float* values() const { return data.ptr<float>(); }
};

// Feeds `buffer` (wantedShape = [N, 3, H, W], planar) to the model in one
// run and reads its output, whose first axis must be N. Returns false after
// setting *status: 1 when the cancel callback stopped the work, 2 when the
// model has no session, the run failed or its output does not have
// `outputRank` dimensions.
bool runInferenceStep(Model& model, const std::vector<int>& wantedShape, float* buffer, const CancelCallback& cancel,
                      int* status, size_t outputRank, InferenceOutput& out);

// Seconds between two time stamps, in single precision.
inline float secondsBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
    return float(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count()) / 1e9f;
}

} // namespace Ovex
