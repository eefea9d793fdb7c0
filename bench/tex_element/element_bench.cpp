/*
 * Times three parts of the element layer: laying out a row of elements, finding one symbol by
 * name, and filling the symbol and character tables. The formula and the symbol table are built
 * before the timed loop of the first two, so those loops measure layout or lookup alone.
 * BM_BuildTables does the opposite and builds everything anew in each pass.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/view/View.h"
#include "tex/element/CharElements.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/PredefinedSymbols.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/fonts/StartupTables.h"

namespace {

std::shared_ptr<fontManager::DefaultTeXFont> texFont() {
  // A static local runs its initialiser once per process, so later calls only make a new font. The
  // resource root is set before the tables are built.
  static const bool tables = [] {
    tex::resourceRoot() = std::string(TQ_SOURCE_DIR) + "/build-resources/latex";
    fontManager::buildFontTables();
    return true;
  }();
  (void)tables;
  return std::make_shared<fontManager::DefaultTeXFont>(nullptr, 20.0f);
}

// n terms of "x_k + 2\alpha = \mathrm{ff}" as rows of characters, symbols and
// style elements, every tenth term in a nested row.
std::shared_ptr<element::RowElement> formula(int n, const tex::SymbolTable& symbols) {
  auto row = element::RowElement::create();
  for (int i = 0; i < n; ++i) {
    // For most terms `term` is the row itself. With n = 10 the terms 0 to 8 go straight into it
    // and the term at i = 9 gets a nested row of its own.
    auto term = i % 10 == 9 ? element::RowElement::create() : row;
    term->add(std::make_shared<element::CharElement>('x', "", true));
    term->add(symbols.find("plus"));
    term->add(std::make_shared<element::CharElement>('2', "", true));
    term->add(symbols.find("alpha"));
    term->add(symbols.find("equals"));
    auto roman = element::RowElement::create();
    roman->add(std::make_shared<element::CharElement>('f', "", true));
    roman->add(std::make_shared<element::CharElement>('f', "", true));
    term->add(std::make_shared<element::RomanElement>(roman));
    term->add(std::make_shared<element::SpaceElement>(int8_t{1}));
    // Only a nested term still has to be attached; without the pointer test the row would be added
    // to itself.
    if (term != row) row->add(term);
  }
  return row;
}

void BM_LayOutRow(benchmark::State& state) {
  const auto symbols = tex::predefinedSymbols();
  auto row = formula(static_cast<int>(state.range(0)), symbols);
  const element::LayoutContext ctx;
  auto font = texFont();
  for (auto _ : state) {
    // Made inside the loop, so no pass starts from an environment that an earlier layout has used;
    // its construction is part of the measured time.
    core::Environment env(core::kStyleDisplay, font);
    bool error = false;
    std::string message;
    benchmark::DoNotOptimize(row->createView(ctx, env, error, message));
  }
}
BENCHMARK(BM_LayOutRow)->Arg(10)->Arg(100);

void BM_SymbolLookup(benchmark::State& state) {
  const auto symbols = tex::predefinedSymbols();
  for (auto _ : state) benchmark::DoNotOptimize(symbols.find("longleftrightarrow"));
}
BENCHMARK(BM_SymbolLookup);

void BM_BuildTables(benchmark::State& state) {
  for (auto _ : state) {
    tex::ContextMappings mappings;
    tex::characterMappings(mappings);
    benchmark::DoNotOptimize(tex::predefinedSymbols());
    benchmark::DoNotOptimize(mappings);
  }
}
BENCHMARK(BM_BuildTables);

}  // namespace
