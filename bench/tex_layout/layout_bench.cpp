/*
 * Times the box-level layout steps: building a row with glue, breaking it into lines, and making
 * delimiters and arrows of a requested size. Each benchmark makes its environment outside the
 * timed loop and reuses it in every pass. longRow serves two of them: BM_BuildRow times it, while
 * BM_BreakLines calls it once and times only the breaking of the finished row.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tex/core/breaker/LineBreaker.h"
#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/glue/Arrows.h"
#include "tex/core/glue/Delimiters.h"
#include "tex/core/glue/Glue.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"

namespace {

std::shared_ptr<fontManager::DefaultTeXFont> texFont() {
  // The font tables are built on the first call only, so the benchmarks share them while each gets
  // its own font object.
  static const bool tables = [] {
    fontManager::buildFontTables();
    return true;
  }();
  (void)tables;
  return std::make_shared<fontManager::DefaultTeXFont>(nullptr, 20.0f);
}

// A row of n atoms with glue between them and a break chance after every fourth.
std::shared_ptr<view::HorizontalView> longRow(int n, core::Environment& env) {
  bool error = false;
  std::string message;
  auto row = std::make_shared<view::HorizontalView>();
  for (int i = 0; i < n; ++i) {
    row->add(std::make_shared<view::StrutView>(0.5f, 0.7f, 0.2f, 0));
    // Every fourth atom (i = 3, 7, 11) is followed by the glue for a relation, the others by the
    // glue for a binary operator.
    row->add(tex::createGlue(nullptr, tex::kAtomOrd, i % 4 == 3 ? tex::kAtomRel : tex::kAtomBin, env, error,
                             message));
    // Taken after the glue was added, so the position lies just past it: with an atom and a glue
    // per step, i = 3 records 8 and i = 7 records 16.
    if (i % 4 == 3) row->breakPositions.push_back(static_cast<int32_t>(row->children.size()));
  }
  return row;
}

void BM_BuildRow(benchmark::State& state) {
  core::Environment env(2, texFont());
  for (auto _ : state) benchmark::DoNotOptimize(longRow(static_cast<int>(state.range(0)), env));
}
BENCHMARK(BM_BuildRow)->Arg(100)->Arg(1000);

void BM_BreakLines(benchmark::State& state) {
  core::Environment env(2, texFont());
  // Built once and handed to breakLines in every pass, so the cost of making the row stays out of
  // the result.
  auto row = longRow(static_cast<int>(state.range(0)), env);
  bool error = false;
  std::string message;
  for (auto _ : state) benchmark::DoNotOptimize(tex::breakLines(row, 20, 0.5f, error, message));
}
BENCHMARK(BM_BreakLines)->Arg(100)->Arg(1000);

void BM_ExtensibleDelimiter(benchmark::State& state) {
  core::Environment env(0, texFont());
  bool error = false;
  std::string message;
  const float height = static_cast<float>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tex::createExtensibleDelimiter(nullptr, "lbrace", height, env, error, message));
  }
}
// The last one asks for far more than the repeat bound allows.
BENCHMARK(BM_ExtensibleDelimiter)->Arg(10)->Arg(1000)->Arg(100000000);

void BM_ExtensibleArrow(benchmark::State& state) {
  core::Environment env(2, texFont());
  bool error = false;
  std::string message;
  // The largest argument, 100000000, is 390625 * 256 and therefore exact as a float.
  const float width = static_cast<float>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(tex::createExtensibleArrow(nullptr, false, width, env, error, message));
}
BENCHMARK(BM_ExtensibleArrow)->Arg(10)->Arg(100000000);

}  // namespace
