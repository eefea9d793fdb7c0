// Text recognition speed: one printed line, a paragraph of five lines and a
// page of twenty-four, with the bundled models on one and on four threads.
// Skips (with a message) when the models are not assembled.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "recognition/TextRecognitionEngine/src/TextOcrEngine.h"
#include "recognition/TextRecognitionEngine/tests/RenderText.h"

namespace {

// Times text recognition on drawn pages, so no image files are needed. One benchmark measures the
// opening of the models; the other opens them once, draws a page and then times repeated runs on
// that same picture. Both check for the key file first and end with a skip message when it is
// absent. The line and thread counts come from the registered argument pairs.
std::string modelDir() { return std::string(TQ_SOURCE_DIR) + "/build-resources/ocr"; }

TextOcrEngineHandle makeEngine(int threads) {
  const std::string d = modelDir();
  return createTextOcrEngine(d + "/decoder3.data", d + "/decoder4.data", d + "/decoder1.data", d + "/keys.txt",
                             {.threadCount = threads});
}

bool modelsPresent(benchmark::State& state) {
  if (std::filesystem::exists(modelDir() + "/keys.txt")) return true;
  state.SkipWithError("text models not assembled (run tools/setup/install.sh)");
  return false;
}

cv::Mat page(int lines, int width) {
  static const char* const kText[] = {
      "The quick brown fox jumps over the lazy dog.",
      "Sphinx of black quartz, judge my vow 1234567890.",
      "Pack my box with five dozen liquor jugs (2026).",
  };
  std::vector<TextLine> out;
  // Both this last value and the image height grow by 42 per line: five lines end at 218 in a
  // height of 250. The three texts repeat in turn.
  for (int i = 0; i < lines; ++i) out.push_back({kText[i % 3], "Tinos", 26, 30, 50.0 + 42.0 * i});
  return renderLines(width, 40 + 42 * lines, out);
}

void BM_LoadModels(benchmark::State& state) {
  if (!modelsPresent(state)) return;
  for (auto _ : state) {
    // A new engine per iteration makes init() open the models each time; creating and releasing
    // the handle is timed too.
    auto engine = makeEngine(1);
    benchmark::DoNotOptimize(engine->init());
  }
}
BENCHMARK(BM_LoadModels)->Unit(benchmark::kMillisecond);

// Arguments: lines of text, threads.
void BM_Recognise(benchmark::State& state) {
  if (!modelsPresent(state)) return;
  auto engine = makeEngine(static_cast<int>(state.range(1)));
  if (!engine->init()) {
    state.SkipWithError("text models cannot be opened");
    return;
  }
  // Twenty-four lines give a 1920 by 1048 picture, close to a full-HD screen.
  const cv::Mat image = page(static_cast<int>(state.range(0)), state.range(0) > 5 ? 1920 : 900);
  for (auto _ : state) {
    int status = 0;
    benchmark::DoNotOptimize(TextOcrEngine::run(engine, image, {}, &status));
  }
  // kIsRate divides the total by the elapsed time: 24 lines over 10 iterations in 2 s give 120
  // lines/s.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Recognise)->Args({1, 1})->Args({5, 1})->Args({5, 4})->Args({24, 4})->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
