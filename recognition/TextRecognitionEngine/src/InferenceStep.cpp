/*
 * Runs one network call between cancellation checks and turns its outcome into a status code and a
 * tensor that outlives the call. Arguments are checked before the run, and the output's type, rank
 * and batch size after it, so callers can index the shape directly. *status is written only on a
 * false return; success leaves the earlier value.
 */
#include "recognition/TextRecognitionEngine/src/InferenceStep.h"

namespace Ovex {

namespace {

bool stopIfCancelled(const CancelCallback& cancel, int* status) {
    if (!cancelled(cancel))
        return false;
    *status = kStatusCancelled;
    return true;
}

} // namespace

bool runInferenceStep(Model& model, const std::vector<int>& wantedShape, float* buffer, const CancelCallback& cancel,
                      int* status, size_t outputRank, InferenceOutput& out) {
    if (stopIfCancelled(cancel, status))
        return false;
    if (!model.getSession() || wantedShape.size() != 4 || wantedShape[0] < 1) {
        *status = kStatusFailed;
        return false;
    }
    if (stopIfCancelled(cancel, status))
        return false;
    out.inferenceStart = SteadyClock::now();

    const cv::Mat blob(4, wantedShape.data(), CV_32F, buffer);
    Model::Output result;
    switch (model.run({{std::string(), blob}}, std::string(), result, cancel)) {
    case Model::RunResult::Cancelled:
        *status = kStatusCancelled;
        return false;
    case Model::RunResult::Failed:
        *status = kStatusFailed;
        return false;
    case Model::RunResult::Done:
        break;
    }
    if (stopIfCancelled(cancel, status))
        return false;
    const cv::Mat& values = result.mat;
    if (values.depth() != CV_32F || size_t(values.dims) != outputRank || values.size[0] != wantedShape[0]) {
        *status = kStatusFailed;
        return false;
    }
    out.shape = shapeOf(values);
    out.data = values;
    // The values lie in the runtime's buffer, not in a copy: keep has to travel with data, or
    // values() would point at freed memory.
    out.keep = std::move(result.keep);
    out.inferenceEnd = SteadyClock::now();
    return true;
}

} // namespace Ovex
