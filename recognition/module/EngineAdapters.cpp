// The module's side of the engine door: each engine behind its interface,
// reading its picture from the rows the program hands over.

#include "recognition/common/PixelRowsMat.h"
#include "recognition/common/RecognitionEngines.h"
#include "recognition/LatexMathSymbolRecognitionEngine/src/LatexMathSymbolRecognition.h"
#include "recognition/LatexOCREngine/src/LatexOCR.h"
#include "recognition/TextRecognitionEngine/src/TextOcrEngine.h"

namespace {

using recognition::Cancel;
using recognition::PixelRows;

class Formula final : public recognition::FormulaEngine {
public:
    Formula(const std::string& encoder, const std::string& decoder, const std::string& tokenizer)
        : _engine(encoder, decoder, tokenizer) {}
    bool init() override { return _engine.init(); }
    // An image that turns into an empty matrix is answered here with an empty string and does not
    // reach the engine.
    std::string recognize(const PixelRows& image, const Cancel& cancel) override {
        const cv::Mat rgb = rgbMatFromRows(image);
        return rgb.empty() ? std::string() : _engine.recognize(rgb, cancel);
    }

private:
    LatexOCR _engine;
};

class Text final : public recognition::TextEngine {
public:
    explicit Text(TextOcrEngineHandle engine) : _engine(std::move(engine)) {}
    // The handle is tested first, so an engine that could not be created makes start-up fail
    // instead of being called through null.
    bool init() override { return _engine && _engine->init(); }
    std::string recognize(const PixelRows& image, const Cancel& cancel, int* status) override {
        // The static run takes the handle itself. An empty matrix is not filtered here as it is in
        // Formula, so run receives it too.
        return TextOcrEngine::run(_engine, rgbMatFromRows(image), cancel, status);
    }

private:
    TextOcrEngineHandle _engine;
};

class Symbol final : public recognition::SymbolEngine {
public:
    explicit Symbol(const std::string& model) : _engine(createMathSymbolRecognitionModel(model)) {}
    bool init() override { return initMathSymbolRecognitionModel(_engine); }
    std::vector<float> recognize(const PixelRows& image, const Cancel& cancel, int* status) override {
        cv::Mat rgb = rgbMatFromRows(image);
        return symbolRecognize(_engine, rgb, cancel, status);
    }

private:
    MathSymbolRecognitionHandle _engine;
};

class Factory final : public recognition::EngineFactory {
public:
    // The factory methods build an adapter but do not call its init(), so the caller has to do
    // that and look at the result.
    std::unique_ptr<recognition::FormulaEngine> formula(const std::string& encoderPath, const std::string& decoderPath,
                                                        const std::string& tokenizerPath) const override {
        return std::make_unique<Formula>(encoderPath, decoderPath, tokenizerPath);
    }
    std::unique_ptr<recognition::TextEngine> text(const std::string& detectionPath, const std::string& anglePath,
                                                  const std::string& recognitionPath, const std::string& labelPath,
                                                  int threadCount) const override {
        return std::make_unique<Text>(
            createTextOcrEngine(detectionPath, anglePath, recognitionPath, labelPath, {.threadCount = threadCount}));
    }
    std::unique_ptr<recognition::SymbolEngine> symbol(const std::string& modelPath) const override {
        return std::make_unique<Symbol>(modelPath);
    }
};

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name in the loaded module,
// and default visibility exports it even when the rest is built hidden.
extern "C" __attribute__((visibility("default"))) const recognition::EngineFactory*
tarvequilloRecognitionEngines(int version) {
    // Built on the first call and shared by later ones; the module keeps ownership, so a caller
    // must not delete the pointer.
    static const Factory factory;
    // A caller with another interface version gets null before it can make a virtual call through
    // a class layout that may not match.
    return version == recognition::kEngineInterfaceVersion ? &factory : nullptr;
}
