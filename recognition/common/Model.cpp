#include "recognition/common/Model.h"

#include <onnxruntime_cxx_api.h>
#include <onnxruntime_session_options_config_keys.h>

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>

namespace Ovex {

namespace {

// Bytes of the process's command line (/proc/self/cmdline).
size_t commandLineSize() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    size_t size = 0;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        size += size_t(in.gcount());
    return size;
}

struct EnvironmentStart {
    Ort::Env* env = nullptr;
    std::exception_ptr error;
};

void* startEnvironment(void* arg) {
    auto* start = static_cast<EnvironmentStart*>(arg);
    try {
        start->env = new Ort::Env(ORT_LOGGING_LEVEL_ERROR, "tarvequillo");
    } catch (...) {
        start->error = std::current_exception();
    }
    return nullptr;
}

// One runtime environment per process. It is never destroyed: engines held by
// static managers release their sessions during static destruction, after
// any other static object here could be gone.
// The runtime reads the process's command line as it starts, recursing about
// twice per byte: a tool given some 1,400 files overflowed the main thread's
// stack. It starts on a thread whose stack fits the line (only the pages it
// touches are ever taken).
Ort::Env& environment() {
    static Ort::Env* env = [] {
        EnvironmentStart start;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, (size_t(16) << 20) + 512 * commandLineSize());
        pthread_t thread;
        const bool started = pthread_create(&thread, &attr, startEnvironment, &start) == 0;
        pthread_attr_destroy(&attr);
        if (started)
            pthread_join(thread, nullptr);
        else
            startEnvironment(&start);
        if (start.error)
            std::rethrow_exception(start.error);
        return start.env;
    }();
    return *env;
}

// The tensor names of a session, in the session's order.
std::vector<std::string> namesOf(const Ort::Session& session, bool inputs) {
    Ort::AllocatorWithDefaultOptions allocator;
    std::vector<std::string> names;
    const size_t n = inputs ? session.GetInputCount() : session.GetOutputCount();
    for (size_t i = 0; i < n; ++i)
        names.emplace_back(inputs ? session.GetInputNameAllocated(i, allocator).get()
                                  : session.GetOutputNameAllocated(i, allocator).get());
    return names;
}

// Index of `name` among `names` ("" = the first); -1 when there is none.
int indexOf(const std::vector<std::string>& names, const std::string& name) {
    if (name.empty())
        return names.empty() ? -1 : 0;
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

} // namespace

Model::Model(std::string modelPath, int threadCount) : _modelPath(std::move(modelPath)), _threadCount(threadCount) {}

Model::~Model() = default;

Ort::Session* Model::getSession() {
    std::lock_guard<std::mutex> lock(_openLock);
    if (_session)
        return _session.get();
    try {
        Ort::SessionOptions options;
        options.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
        options.SetExecutionMode(ExecutionMode::ORT_SEQUENTIAL);
        options.SetIntraOpNumThreads(std::max(1, _threadCount));
        options.SetInterOpNumThreads(1);
        // Workers sleep between runs: an idle desktop program burns no processor time.
        options.AddConfigEntry(kOrtSessionOptionsConfigAllowIntraOpSpinning, "0");
        options.AddConfigEntry(kOrtSessionOptionsConfigAllowInterOpSpinning, "0");
        // A memory pattern is planned per input shape and its block taken
        // fresh from the system on every run (tens of megabytes for a screen's
        // detection map, faulted in page by page each time). Without it the
        // tensors come from the session's arena, which keeps its memory.
        options.DisableMemPattern();
        _session = std::make_unique<Ort::Session>(environment(), _modelPath.c_str(), options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "model %s cannot be read: %s\n", _modelPath.c_str(), e.what());
        return nullptr;
    }
    return _session.get();
}

Model::RunResult Model::run(const std::vector<NamedInput>& inputs, const std::string& outputName, cv::Mat& output,
                            const CancelCallback& cancel) {
    Output held;
    const RunResult result = run(inputs, outputName, held, cancel);
    if (result == RunResult::Done)
        output = held.mat.clone();
    return result;
}

Model::RunResult Model::run(const std::vector<NamedInput>& inputs, const std::string& outputName, Output& output,
                            const CancelCallback& cancel) {
    if (cancelled(cancel))
        return RunResult::Cancelled;
    Ort::Session* session = getSession();
    if (!session)
        return RunResult::Failed;
    try {
        const std::vector<std::string> inputNames = namesOf(*session, true);
        const std::vector<std::string> outputNames = namesOf(*session, false);
        const int outputIndex = indexOf(outputNames, outputName);
        if (outputIndex < 0) {
            std::fprintf(stderr, "model %s has no output '%s'\n", _modelPath.c_str(), outputName.c_str());
            return RunResult::Failed;
        }
        const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
        std::vector<const char*> names;
        std::vector<Ort::Value> values;
        std::vector<cv::Mat> kept; // the data the tensors point into
        std::vector<std::vector<int64_t>> wide;
        for (const NamedInput& in : inputs) {
            const int index = indexOf(inputNames, in.name);
            if (index < 0) {
                std::fprintf(stderr, "model %s has no input '%s'\n", _modelPath.c_str(), in.name.c_str());
                return RunResult::Failed;
            }
            const cv::Mat blob = in.blob.isContinuous() ? in.blob : in.blob.clone();
            kept.push_back(blob);
            std::vector<int64_t> shape;
            for (int d : shapeOf(blob))
                shape.push_back(d);
            const ONNXTensorElementDataType type =
                session->GetInputTypeInfo(size_t(index)).GetTensorTypeAndShapeInfo().GetElementType();
            if (type == ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT && blob.depth() == CV_32F) {
                values.push_back(Ort::Value::CreateTensor<float>(memory, const_cast<float*>(blob.ptr<float>()),
                                                                 blob.total(), shape.data(), shape.size()));
            } else if (type == ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32 && blob.depth() == CV_32S) {
                values.push_back(Ort::Value::CreateTensor<int32_t>(memory, const_cast<int32_t*>(blob.ptr<int32_t>()),
                                                                   blob.total(), shape.data(), shape.size()));
            } else if (type == ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64 && blob.depth() == CV_32S) {
                wide.emplace_back(blob.ptr<int32_t>(), blob.ptr<int32_t>() + blob.total());
                values.push_back(Ort::Value::CreateTensor<int64_t>(memory, wide.back().data(), wide.back().size(),
                                                                   shape.data(), shape.size()));
            } else {
                std::fprintf(stderr, "model %s: input '%s' has another element type\n", _modelPath.c_str(),
                             inputNames[size_t(index)].c_str());
                return RunResult::Failed;
            }
            names.push_back(inputNames[size_t(index)].c_str());
        }
        const char* wanted = outputNames[size_t(outputIndex)].c_str();
        std::vector<Ort::Value> results = session->Run(Ort::RunOptions{nullptr}, names.data(), values.data(),
                                                       values.size(), &wanted, 1);
        if (cancelled(cancel))
            return RunResult::Cancelled;
        if (results.size() != 1 || !results[0].IsTensor())
            return RunResult::Failed;
        const Ort::TensorTypeAndShapeInfo info = results[0].GetTensorTypeAndShapeInfo();
        const std::vector<int64_t> shape = info.GetShape();
        if (info.GetElementType() != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT || shape.size() < 2) {
            std::fprintf(stderr, "model %s: output '%s' is not a float tensor of two or more dimensions\n",
                         _modelPath.c_str(), wanted);
            return RunResult::Failed;
        }
        std::vector<int> sizes(shape.begin(), shape.end());
        auto value = std::make_shared<Ort::Value>(std::move(results[0]));
        output.mat = cv::Mat(int(sizes.size()), sizes.data(), CV_32F, value->GetTensorMutableData<float>());
        output.keep = std::move(value);
    } catch (const std::exception& e) { // Ort::Exception among them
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
