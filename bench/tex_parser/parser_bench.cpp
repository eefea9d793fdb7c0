/*
 * Times the parser on plain source, on repeated macro uses and on a definition that refers to
 * itself. One set of tables serves all passes, and each parse undoes the macro changes it made, so
 * every pass starts from the same definitions. The first two benchmarks also fit a complexity
 * curve over the number of repeated pieces.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tex/core/colour/ColorTable.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/Formula.h"
#include "tex/element/PredefinedSymbols.h"
#include "tex/element/SymbolTable.h"
#include "tex/parser/ParserSession.h"

namespace {

struct Tables {
  Tables() {
    tex::characterMappings(mappings);
    symbols = tex::predefinedSymbols();
    bool error = false;
    std::string message;
    parser.prepare(error, message);
    // The context points at members of this object and the callback below captures `this`, so a
    // Tables must stay where it was built; tables() keeps the one instance in a static.
    ctx.macros = &parser.macros;
    ctx.commands = &parser.commands;
    ctx.mappings = &mappings;
    ctx.colors = &colors;
    ctx.symbols = &symbols;
    parser.macros.beforeChange = [this] {
      // Only the first change of a parse saves the state. A later save would already contain that
      // change, and restoring it would leave the change in place.
      if (!restore) restore = parser.save();
    };
  }

  void parse(const std::wstring& source) {
    auto formula = std::make_shared<core::Formula>();
    bool error = false;
    std::string message;
    parseSource(ctx, source, formula, error, message);
    if (restore) {
      restore();
      // Emptied so that the next parse saves again at its first change.
      restore = nullptr;
    }
    benchmark::DoNotOptimize(formula->root);
  }

  tex::ContextMappings mappings;
  tex::SymbolTable symbols;
  tex::ColorTable colors;
  ParserTables parser;
  ParseContext ctx;
  std::function<void()> restore;
};

Tables& tables() {
  static Tables t;
  return t;
}

// Letters, symbols, groups and comments: the plain path of the main loop.
void BM_PlainSource(benchmark::State& state) {
  std::wstring source;
  // The newline ends the comment; without it the first % would hide all the repetitions after it.
  for (int i = 0; i < state.range(0); ++i) source += L"a+{b\\alpha}\\cdot 12 % note\n";
  for (auto _ : state) tables().parse(source);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlainSource)->Range(8, 8192)->Complexity();

// A user command used many times: every use is expanded in place.
void BM_MacroUses(benchmark::State& state) {
  std::wstring source = L"\\newcommand{\\pair}[2]{{#1}{#2}}";
  for (int i = 0; i < state.range(0); ++i) source += L"\\pair{x}{y}";
  for (auto _ : state) tables().parse(source);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MacroUses)->Range(8, 2048)->Complexity();

// A self-referring definition must stop quickly with an error.
void BM_RecursiveDefinition(benchmark::State& state) {
  for (auto _ : state) tables().parse(L"\\newcommand{\\a}{x\\a}\\a");
}
BENCHMARK(BM_RecursiveDefinition);

}  // namespace
