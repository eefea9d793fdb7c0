#include "recognition/TextRecognitionEngine/src/InferenceStep.h"

#include <cstring>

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

    const int batch = wantedShape[0];
    const int one[] = {1, wantedShape[1], wantedShape[2], wantedShape[3]};
    const size_t imageSize = size_t(wantedShape[1]) * size_t(wantedShape[2]) * size_t(wantedShape[3]);
    std::vector<cv::Mat> outputs;
    for (int n = 0; n < batch; ++n) {
        if (stopIfCancelled(cancel, status))
            return false;
        const cv::Mat blob(4, one, CV_32F, buffer + size_t(n) * imageSize);
        cv::Mat result;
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
        if (result.depth() != CV_32F || size_t(result.dims) != outputRank || result.size[0] != 1 ||
            (n > 0 && shapeOf(result) != shapeOf(outputs[0]))) {
            *status = kStatusFailed;
            return false;
        }
        outputs.push_back(result);
    }
    if (stopIfCancelled(cancel, status))
        return false;

    out.shape = shapeOf(outputs[0]);
    out.shape[0] = batch;
    const size_t perImage = outputs[0].total();
    out.data.create(1, int(perImage * size_t(batch)), CV_32F);
    for (int n = 0; n < batch; ++n)
        std::memcpy(out.data.ptr<float>() + size_t(n) * perImage, outputs[size_t(n)].ptr<float>(), perImage * sizeof(float));
    out.inferenceEnd = SteadyClock::now();
    return true;
}

} // namespace Ovex
