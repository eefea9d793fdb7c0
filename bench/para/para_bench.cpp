// Shaping and laying out one line of the visual editor: every keystroke
// rebuilds the paragraph of the edited text, so a 200-character line must
// take a small part of a 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "gfx/para/ParagraphBuilder.h"

namespace {

using namespace gfx::para;

constexpr float kUnbounded = 9.2233720e18f;

TextStyle styleOf(const std::string& family, gfx::FontStyle fontStyle) {
  TextStyle s;
  s.setFontFamilies({family});
  s.setFontStyle(fontStyle);
  s.setFontSize(20);
  for (const char* f : {"liga", "clig", "dlig", "hlig"})
    s.addFontFeature(f, 0);
  return s;
}

ParagraphStyle oneLine() {
  ParagraphStyle ps;
  ps.setMaxLines(1);
  return ps;
}

// 200 characters the way the editor builds them: letters in italic, digits
// upright, operators in the math font, some CJK, a fragment (style push)
// per character class and a placeholder after every italic fragment.
std::unique_ptr<Paragraph> buildEditorLine() {
  static const TextStyle italic = styleOf("Times New Roman", gfx::FontStyle::italic());
  static const TextStyle upright = styleOf("Times New Roman", gfx::FontStyle::normal());
  static const TextStyle math = styleOf("TeX Gyre Termes Math", gfx::FontStyle::normal());
  static const TextStyle cjk = styleOf("Noto Serif CJK SC", gfx::FontStyle::normal());
  static const std::vector<std::pair<std::u16string, const TextStyle*>> pattern{
      {u"f", &italic}, {u"(", &math},  {u"x", &italic},     {u")=", &math},
      {u"2", &upright}, {u"x", &italic}, {u"+", &math}, {u"13", &upright}, {u"\u4e2d\u6587", &cjk}, {u" ", &italic}};
  auto builder = ParagraphBuilder::make(oneLine(), FontCollection::systemCollection());
  size_t length = 0;
  for (size_t i = 0; length < 200; i = (i + 1) % pattern.size()) {
    const auto& [text, style] = pattern[i];
    builder->pushStyle(*style);
    builder->addText(text);
    length += text.size();
    if (style == &italic) {
      builder->addPlaceholder(PlaceholderStyle(1.5f, 0, PlaceholderAlignment::kBaseline, TextBaseline::kAlphabetic, 0));
      ++length;
    }
  }
  builder->pop();
  auto paragraph = builder->Build();
  paragraph->layout(kUnbounded);
  return paragraph;
}

double p95(const std::vector<double>& v) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s.empty() ? 0 : s[std::min(s.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(s.size())))];
}

void BM_LayoutEditorLine200(benchmark::State& state) {
  buildEditorLine();  // font lookups and fallbacks are cached once per process
  for (auto _ : state)
    benchmark::DoNotOptimize(buildEditorLine());
}
BENCHMARK(BM_LayoutEditorLine200)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ComputeStatistics("p95", p95);

void BM_LayoutPlainLine200(benchmark::State& state) {
  const TextStyle serif = styleOf("Times New Roman", gfx::FontStyle::normal());
  std::u16string text;
  while (text.size() < 200)
    text += u"The quick brown fox jumps over the lazy dog. ";
  text.resize(200);
  for (auto _ : state) {
    auto builder = ParagraphBuilder::make(oneLine(), FontCollection::systemCollection());
    builder->pushStyle(serif);
    builder->addText(text);
    auto paragraph = builder->Build();
    paragraph->layout(kUnbounded);
    benchmark::DoNotOptimize(paragraph);
  }
}
BENCHMARK(BM_LayoutPlainLine200)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ComputeStatistics("p95", p95);

// The caret queries the editor runs after a layout.
void BM_CaretQueries200(benchmark::State& state) {
  auto paragraph = buildEditorLine();
  for (auto _ : state) {
    for (unsigned i = 0; i < 200; i += 10) {
      benchmark::DoNotOptimize(paragraph->getRectsForRange(i, i + 1, RectHeightStyle::kMax, RectWidthStyle::kTight));
      benchmark::DoNotOptimize(paragraph->getGlyphPositionAtCoordinate(static_cast<float>(i) * 5, 10));
    }
  }
}
BENCHMARK(BM_CaretQueries200)->Unit(benchmark::kMicrosecond);

void BM_PaintEditorLine200(benchmark::State& state) {
  auto paragraph = buildEditorLine();
  auto surface = gfx::Surface::makeRaster(static_cast<int>(paragraph->getMaxIntrinsicWidth()) + 2, 40);
  gfx::Canvas canvas(*surface);
  const bool byStyle = state.range(0) != 0;
  for (auto _ : state)
    paragraph->paint(&canvas, 0, 0, byStyle);
}
BENCHMARK(BM_PaintEditorLine200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
