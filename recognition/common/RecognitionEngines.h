#pragma once

// The three recognition engines behind one narrow door. They live, with ONNX
// Runtime and OpenCV, in a module of their own that the program loads when
// recognition first starts (RecognitionEngineModule.h), so a start that does
// not recognise anything yet maps none of those libraries. Nothing here names
// a type of either library: the calls cross the module's edge through these
// virtual functions only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace recognition {

// A picture as 8-bit rows of blue, green, red and alpha bytes (a QImage of
// the 32-bit formats at ratio 1, as it lies in memory); alpha is ignored.
struct PixelRows {
    const unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    long bytesPerLine = 0;
};

// Returns true when the work must stop; may be empty.
using Cancel = std::function<bool()>;

// Status of a text or symbol recognition.
enum EngineStatus { kEngineDone = 0, kEngineCancelled = 1, kEngineFailed = 2 };

class FormulaEngine {
public:
    virtual ~FormulaEngine() = default;
    // Opens both networks and reads the tokenizer; false on any failure.
    virtual bool init() = 0;
    // The LaTeX of the picture; empty when none was recognised, the work was
    // cancelled or failed.
    virtual std::string recognize(const PixelRows& image, const Cancel& cancel) = 0;
};

class TextEngine {
public:
    virtual ~TextEngine() = default;
    // Opens the three networks; false too when the label file was not read.
    virtual bool init() = 0;
    // The recognised lines, each followed by a line feed; `status` as above.
    virtual std::string recognize(const PixelRows& image, const Cancel& cancel, int* status) = 0;
};

class SymbolEngine {
public:
    virtual ~SymbolEngine() = default;
    virtual bool init() = 0;
    // The raw score of every class; empty for a drawing without ink or
    // unless the run succeeded.
    virtual std::vector<float> recognize(const PixelRows& image, const Cancel& cancel, int* status) = 0;
};

// Builds engines; none opens a network before its init.
class EngineFactory {
public:
    virtual std::unique_ptr<FormulaEngine> formula(const std::string& encoderPath, const std::string& decoderPath,
                                                   const std::string& tokenizerPath) const = 0;
    // With the options the application uses.
    virtual std::unique_ptr<TextEngine> text(const std::string& detectionPath, const std::string& anglePath,
                                             const std::string& recognitionPath, const std::string& labelPath,
                                             int threadCount) const = 0;
    virtual std::unique_ptr<SymbolEngine> symbol(const std::string& modelPath) const = 0;

protected:
    ~EngineFactory() = default;
};

// Bumped whenever a declaration above changes, so a stale module is refused.
constexpr int kEngineInterfaceVersion = 1;

} // namespace recognition

// The one symbol the module exports: its factory, or null when `version`
// is not the module's own.
extern "C" const recognition::EngineFactory* tarvequilloRecognitionEngines(int version);
