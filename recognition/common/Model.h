#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace Ort {
struct Session;
}

namespace Ovex {

// Returns true when the work must stop; may be empty.
using CancelCallback = std::function<bool()>;

inline bool cancelled(const CancelCallback& cancel) { return cancel && cancel(); }

// One input of a network run: the tensor name ("" = the network's first
// input) and its data as an N-dimensional matrix (CV_32F for float inputs,
// CV_32S for integer ones).
struct NamedInput {
    std::string name;
    cv::Mat blob;
};

// One model file run by ONNX Runtime on the processor. The session is opened
// on first use and kept for the life of the model. The files are plain ONNX;
// the key that loaders hand over is not needed to read them.
class Model {
public:
    enum class RunResult { Done, Cancelled, Failed };

    explicit Model(std::string modelPath, int threadCount = 4);
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The session, opened when needed; nullptr when the file cannot be read
    // (a later call tries again).
    Ort::Session* getSession();
    bool init() { return getSession() != nullptr; }

    const std::string& modelPath() const { return _modelPath; }
    int threadCount() const { return _threadCount; }

    // Runs the network on the inputs and copies the named float output
    // ("" = the network's first output) into `output`. Cancellation is checked
    // before and after the run (ONNX Runtime has no per-operator hook); a
    // failed run (a missing session, any error of the runtime, an input or
    // output of another element type) is reported, never thrown. Once the
    // session is open, runs may overlap on several threads.
    RunResult run(const std::vector<NamedInput>& inputs, const std::string& outputName, cv::Mat& output,
                  const CancelCallback& cancel);

    // The same run without the copy: `mat` reads the runtime's own buffer,
    // which `keep` holds (even past the model's end) until the last copy of
    // the output is gone.
    struct Output {
        cv::Mat mat;
        std::shared_ptr<void> keep;
    };
    RunResult run(const std::vector<NamedInput>& inputs, const std::string& outputName, Output& output,
                  const CancelCallback& cancel);

private:
    std::string _modelPath;
    int _threadCount;
    std::mutex _openLock;
    std::unique_ptr<Ort::Session> _session;
};

// Shape of an N-dimensional matrix as a list of sizes.
std::vector<int> shapeOf(const cv::Mat& m);

} // namespace Ovex
