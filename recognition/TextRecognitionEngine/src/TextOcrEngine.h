#pragma once

#include "recognition/TextRecognitionEngine/src/AngleDetection.h"
#include "recognition/TextRecognitionEngine/src/TextDetection.h"
#include "recognition/TextRecognitionEngine/src/TextEngineOptions.h"
#include "recognition/TextRecognitionEngine/src/TextOcrResult.h"
#include "recognition/TextRecognitionEngine/src/TextRecognition.h"

#include <memory>
#include <string>
#include <vector>

// Reads printed text: detection finds the lines, the angle classifier turns
// upside-down ones, the line recogniser reads them. Never throws.
class TextOcrEngine {
public:
    TextOcrEngine(const std::string& detectionModelPath, const std::string& angleModelPath,
                  const std::string& recognitionModelPath, const std::string& labelFilePath,
                  const TextEngineOptions& options);
    ~TextOcrEngine();

    // Opens the three networks (detection, angle, lines) and stops at the
    // first that fails; false too when the label file could not be read.
    bool init();

    // The recognised lines, each followed by a line feed. `status` (set to 0
    // by the caller) becomes 1 when cancelled and 2 on an engine failure.
    static std::string run(const std::unique_ptr<TextOcrEngine>& handle, cv::Mat image, Ovex::CancelCallback cancel,
                           int* status);

    // The lines with their boxes, in reading order; `stages`, when given,
    // gets the time of each step.
    std::vector<TextOcrResult> recognizeImage(const cv::Mat& image, const Ovex::CancelCallback& cancel, int* status,
                                              TextOcrStageTimes* stages = nullptr);

private:
    void detect(const cv::Mat& image, std::vector<TextOcrResult>& results, const Ovex::CancelCallback& cancel,
                int* status);
    void classify(const std::vector<cv::Mat>& crops, std::vector<TextOcrResult>& results,
                  const Ovex::CancelCallback& cancel, int* status);
    void recognizeLines(const std::vector<cv::Mat>& crops, std::vector<TextOcrResult>& results,
                        const Ovex::CancelCallback& cancel, int* status);

    // Declared in construction order; destroyed lines first, detection last.
    std::unique_ptr<Ovex::TextDetection> detection_;
    std::unique_ptr<Ovex::AngleDetection> angle_;
    std::unique_ptr<Ovex::TextRecognition> recognition_;
};

using TextOcrEngineHandle = std::unique_ptr<TextOcrEngine>;

// Builds the engine (reads the label file, opens no network).
TextOcrEngineHandle createTextOcrEngine(const std::string& detectionModelPath, const std::string& angleModelPath,
                                        const std::string& recognitionModelPath, const std::string& labelFilePath,
                                        const TextEngineOptions& options = {});
