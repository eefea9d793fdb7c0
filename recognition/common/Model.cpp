#include "recognition/common/Model.h"

#include <opencv2/dnn.hpp>

#include <cstdio>

namespace Ovex {

namespace {

// OpenCV's worker count is process-wide: set it for one run and put it back.
class ThreadCountScope {
public:
    explicit ThreadCountScope(int threads) : _previous(cv::getNumThreads()), _changed(threads > 0 && threads != _previous) {
        if (_changed)
            cv::setNumThreads(threads);
    }
    ~ThreadCountScope() {
        if (_changed)
            cv::setNumThreads(_previous);
    }

private:
    int _previous;
    bool _changed;
};

} // namespace

Model::Model(std::string modelPath, int threadCount) : _modelPath(std::move(modelPath)), _threadCount(threadCount) {}

Model::~Model() = default;

cv::dnn::Net* Model::getSession() {
    if (_net)
        return _net.get();
    try {
        auto net = std::make_unique<cv::dnn::Net>(cv::dnn::readNetFromONNX(_modelPath));
        if (net->empty())
            return nullptr;
        net->setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net->setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        _net = std::move(net);
    } catch (const cv::Exception& e) {
        std::fprintf(stderr, "model %s cannot be read: %s\n", _modelPath.c_str(), e.what());
        return nullptr;
    }
    return _net.get();
}

Model::RunResult Model::run(const std::vector<NamedInput>& inputs, const std::string& outputName, cv::Mat& output,
                            const CancelCallback& cancel) {
    if (cancelled(cancel))
        return RunResult::Cancelled;
    cv::dnn::Net* net = getSession();
    if (!net)
        return RunResult::Failed;
    try {
        ThreadCountScope threads(_threadCount);
        for (const NamedInput& in : inputs)
            net->setInput(in.blob, in.name);
        cv::Mat result = outputName.empty() ? net->forward() : net->forward(outputName);
        if (cancelled(cancel))
            return RunResult::Cancelled;
        // forward() hands out memory the network reuses: keep a copy.
        output = result.clone();
    } catch (const cv::Exception& e) {
        std::fprintf(stderr, "model %s failed to run: %s\n", _modelPath.c_str(), e.what());
        return RunResult::Failed;
    }
    return RunResult::Done;
}

std::vector<int> shapeOf(const cv::Mat& m) {
    std::vector<int> shape;
    for (int i = 0; i < m.dims; ++i)
        shape.push_back(m.size[i]);
    return shape;
}

} // namespace Ovex
