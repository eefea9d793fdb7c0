/*
 * Rebuilds a context's character and command tables from built-in data, copying the arrays into
 * maps, so changes made in one context leave the arrays alone.
 */
#include "tex/element/CharacterMappings.h"

#include "tex/element/FontInfos.h"
#include "tex/element/Formula.h"
#include "tex/element/PredefinedFormulas.h"
#include "tex/element/data/CharacterMappingsData.h"

namespace tex {

namespace {

// The first entry of a key wins.
template <std::size_t N>
CharacterMap mapOf(const data::CharacterMapping (&entries)[N]) {
  CharacterMap map;
  for (const auto& e : entries) map.emplace(e.code, e.value);
  return map;
}

}  // namespace

void characterMappings(ContextMappings& context) {
  context.metricScale = 1.0f;
  // Parsed formulas come from the command texts replaced on the next line, so they go with them.
  context.predefinedFormulaCache.clear();
  context.predefinedFormulas = builtinPredefinedFormulas();
  context.characterToSymbol = mapOf(data::kCharacterToSymbol);
  context.characterToTextSymbol = mapOf(data::kCharacterToTextSymbol);
  context.characterToFormula = mapOf(data::kCharacterToFormula);
  context.blockTextFonts.clear();
}

}  // namespace tex
