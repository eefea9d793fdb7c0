#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

namespace Ovex {

// Returns true when the work must stop; may be empty.
using CancelCallback = std::function<bool()>;

inline bool cancelled(const CancelCallback& cancel) { return cancel && cancel(); }

// One input of a network run: the tensor name ("" = the network's only input)
// and its data as an N-dimensional matrix.
struct NamedInput {
    std::string name;
    cv::Mat blob;
};

// One model file run by OpenCV's dnn module. The network is read on first use
// and kept for the life of the model. The files are plain ONNX; the key that
// loaders hand over is not needed to read them.
class Model {
public:
    enum class RunResult { Done, Cancelled, Failed };

    explicit Model(std::string modelPath, int threadCount = 4);
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The network, read when needed; nullptr when the file cannot be read.
    cv::dnn::Net* getSession();
    bool init() { return getSession() != nullptr; }

    const std::string& modelPath() const { return _modelPath; }
    int threadCount() const { return _threadCount; }

    // Sets the inputs, runs the network and copies the named output ("" = the
    // network's last layer) into `output`. Cancellation is checked before and
    // after the run (OpenCV offers no per-layer hook); a failed run (any
    // cv::Exception, a missing network) is reported, never thrown.
    RunResult run(const std::vector<NamedInput>& inputs, const std::string& outputName, cv::Mat& output,
                  const CancelCallback& cancel);

private:
    std::string _modelPath;
    int _threadCount;
    std::unique_ptr<cv::dnn::Net> _net;
};

// Shape of an N-dimensional matrix as a list of sizes.
std::vector<int> shapeOf(const cv::Mat& m);

} // namespace Ovex
