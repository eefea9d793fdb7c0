// Layout fidelity against TeX. Every corpus formula is typeset with the
// engine's own TeX fonts (so a difference is a layout difference) and its box
// is held against pdflatex's box of it as a display's formula, from
// reference.txt (see tools/texfidelity/measure_tex.py).
// One global scale (pixels per point, the median width ratio) maps our boxes
// to points; a formula passes when width, height and depth are each within
// 2% of TeX's. Dimensions under 1pt are compared against 1pt, so a zero depth
// needs an absolute match of 0.02pt rather than an impossible relative one.
// Prints the share that passes and the worst twenty (every formula with
// --all), then times the corpus.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tex/core/utils/Utf.h"
#include "tex/core/view/View.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"

namespace {

constexpr float kSizePx = 10;
constexpr double kTolerance = 0.02;
constexpr double kFloorPt = 1.0;

struct Sample {
  int line = 0;
  std::string source;
  bool measured = false;  // TeX measured it
  bool typeset = false;   // the engine typeset it
  double tex[3] = {0, 0, 0};
  double ours[3] = {0, 0, 0};  // pixels
  double deviation[3] = {0, 0, 0};
  double worst = 0;
};

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool startEngine() {
  // No Times faces: letters, digits and operators come from the TeX fonts.
  return LaTeXEngine::instance()->init(std::string(TQ_SOURCE_DIR) + "/build-resources/latex", {}, {}, {}, {});
}

std::shared_ptr<tex::TeXRender> typeset(const std::string& source) {
  bool error = false;
  std::string message;
  try {
    auto render = LaTeXEngine::instance()->context()->renderLatex(utf8ToWide(source), 0, kSizePx, 0, 0xFF000000u,
                                                                 error, message);
    return error ? nullptr : render;
  } catch (...) {
    return nullptr;
  }
}

std::vector<Sample> loadCorpus() {
  const std::string folder = std::string(TQ_SOURCE_DIR) + "/bench/tex_fidelity/";
  const auto sources = readLines(folder + "corpus.tex");
  std::vector<Sample> samples;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].empty()) continue;
    Sample s;
    s.line = static_cast<int>(i + 1);
    s.source = sources[i];
    samples.push_back(s);
  }
  for (const auto& line : readLines(folder + "reference.txt")) {
    std::istringstream fields(line);
    int number = 0;
    double w = 0, h = 0, d = 0;
    if (!(fields >> number >> w >> h >> d)) continue;
    for (auto& s : samples) {
      if (s.line != number) continue;
      s.measured = true;
      s.tex[0] = w;
      s.tex[1] = h;
      s.tex[2] = d;
    }
  }
  return samples;
}

// listAll: print every formula's deviations, not only the worst twenty.
void compare(bool listAll) {
  if (!startEngine()) {
    std::fprintf(stderr, "tex_fidelity: the engine did not start\n");
    return;
  }
  auto samples = loadCorpus();
  std::vector<double> ratios;
  for (auto& s : samples) {
    if (!s.measured) continue;
    const auto render = typeset(s.source);
    if (!render || !render->box) continue;
    s.typeset = true;
    s.ours[0] = render->box->width * render->textSize;
    s.ours[1] = render->box->height * render->textSize;
    s.ours[2] = render->box->depth * render->textSize;
    if (s.tex[0] > kFloorPt) ratios.push_back(s.ours[0] / s.tex[0]);
  }
  if (ratios.empty()) {
    std::fprintf(stderr, "tex_fidelity: nothing to compare (reference.txt missing?)\n");
    return;
  }
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
  const double scale = ratios[ratios.size() / 2];
  int passed = 0, counted = 0;
  for (auto& s : samples) {
    if (!s.measured) continue;
    ++counted;
    if (!s.typeset) {
      s.worst = 1e9;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      s.deviation[k] = (s.ours[k] / scale - s.tex[k]) / std::max(std::fabs(s.tex[k]), kFloorPt);
      s.worst = std::max(s.worst, std::fabs(s.deviation[k]));
    }
    if (s.worst <= kTolerance) ++passed;
  }
  std::printf("tex_fidelity: %d formulas, scale %.4f px/pt, within 2%%: %d (%.1f%%)\n", counted, scale, passed,
              100.0 * passed / std::max(counted, 1));
  std::vector<const Sample*> order;
  for (const auto& s : samples)
    if (s.measured) order.push_back(&s);
  std::sort(order.begin(), order.end(), [](const Sample* a, const Sample* b) { return a->worst > b->worst; });
  const size_t shown = listAll ? order.size() : 20;
  std::printf("worst %zu (deviation of width, height, depth):\n", std::min(shown, order.size()));
  for (size_t i = 0; i < order.size() && i < shown; ++i) {
    const Sample& s = *order[i];
    if (!s.typeset) {
      std::printf("  %3d  failed to typeset            %s\n", s.line, s.source.c_str());
    } else {
      std::printf("  %3d  %+7.1f%% %+7.1f%% %+7.1f%%  %s\n", s.line, 100 * s.deviation[0], 100 * s.deviation[1],
                  100 * s.deviation[2], s.source.c_str());
    }
  }
  std::fflush(stdout);
}

void BM_TypesetCorpus(benchmark::State& state) {
  if (!startEngine()) {
    state.SkipWithError("the engine did not start (resource folder missing?)");
    return;
  }
  const auto samples = loadCorpus();
  for (auto _ : state) {
    for (const auto& s : samples) benchmark::DoNotOptimize(typeset(s.source));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
}
BENCHMARK(BM_TypesetCorpus)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bool listAll = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--all") {
      listAll = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  }
  compare(listAll);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
