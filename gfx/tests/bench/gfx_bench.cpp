// Costs on the typing path: every keystroke re-shapes, re-outlines and
// redraws the formula's text.
#include <benchmark/benchmark.h>

#include "gfx/Canvas.h"
#include "gfx/FontManager.h"
#include "gfx/Shaper.h"
#include "gfx/Surface.h"

namespace {

// Looks the font up on every call, so the benchmarks call it before their timed loops to keep
// matching out of the result.
gfx::Font serif(float size) {
  return gfx::Font(gfx::FontManager::instance().matchFamilyStyle("Times New Roman", {}), size);
}

// DoNotOptimize keeps the compiler from discarding the shaping whose result is otherwise unused.
void BM_ShapeLatin(benchmark::State& state) {
  const gfx::Font f = serif(20);
  for (auto _ : state)
    benchmark::DoNotOptimize(gfx::Shaper::shape("The quick brown fox = 42", f));
}
BENCHMARK(BM_ShapeLatin);

// Puts non-Latin text, written as UTF-8 bytes, between Latin letters, so the cost of splitting and
// font fallback is included.
void BM_ShapeWithFallback(benchmark::State& state) {
  const gfx::Font f = serif(20);
  for (auto _ : state)
    benchmark::DoNotOptimize(gfx::Shaper::shape("x \xE5\x85\xAC\xE5\xBC\x8F y \xD7\x90\xD7\x91", f));
}
BENCHMARK(BM_ShapeWithFallback);

void BM_TextOutline(benchmark::State& state) {
  const gfx::Font f = serif(20);
  const gfx::ShapedText t = gfx::Shaper::shape("The quick brown fox = 42", f);
  for (auto _ : state) {
    // A new path each round: appending to a shared one would make it grow with every iteration.
    gfx::Path p;
    t.appendPath(p, 0, 0);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_TextOutline);

void BM_DrawGlyphRun(benchmark::State& state) {
  auto surface = gfx::Surface::makeRaster(400, 60);
  gfx::Canvas canvas(*surface);
  const gfx::Font f = serif(20);
  const gfx::ShapedText t = gfx::Shaper::shape("The quick brown fox = 42", f);
  gfx::Paint paint;
  paint.setAntiAlias(true);
  for (auto _ : state)
    canvas.drawShapedText(t, 5, 40, paint);
}
BENCHMARK(BM_DrawGlyphRun);

// Same text, position, surface size and smoothing as the glyph run benchmark, so the two times can
// be compared. The path is built once and only drawing it is timed.
void BM_DrawOutlinePath(benchmark::State& state) {
  auto surface = gfx::Surface::makeRaster(400, 60);
  gfx::Canvas canvas(*surface);
  const gfx::Font f = serif(20);
  gfx::Path p;
  gfx::Shaper::shape("The quick brown fox = 42", f).appendPath(p, 5, 40);
  gfx::Paint paint;
  paint.setAntiAlias(true);
  for (auto _ : state)
    canvas.drawPath(p, paint);
}
BENCHMARK(BM_DrawOutlinePath);

// The lookup itself is the timed work here, repeated with the same family and style.
void BM_MatchFamilyCached(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(gfx::FontManager::instance().matchFamilyStyle("Times New Roman", {}));
}
BENCHMARK(BM_MatchFamilyCached);

}  // namespace

BENCHMARK_MAIN();
