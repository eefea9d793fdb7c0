#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "tex/core/fontManager/UnicodeBlock.h"

namespace core {
class Formula;
struct FontInfos;
}  // namespace core

namespace tex {

// Typed character (a UTF-16 code unit) -> symbol name or LaTeX fragment (UTF-8).
using CharacterMap = std::map<int32_t, std::string>;

// The tables that lead the engine context: how typed characters and short
// commands turn into formulas. The engine context derives from this.
struct ContextMappings {
  float metricScale = 1.0f;
  // Predefined formulas already parsed, by command name.
  std::unordered_map<std::wstring, std::shared_ptr<core::Formula>> predefinedFormulaCache;
  // Command name -> LaTeX text (hashed: every symbol command is looked up here first).
  std::unordered_map<std::wstring, std::wstring> predefinedFormulas;
  // Math mode: character -> symbol name.
  CharacterMap characterToSymbol;
  // Text mode: character -> symbol name, consulted first there.
  CharacterMap characterToTextSymbol;
  // Character -> LaTeX fragment parsed in its place.
  CharacterMap characterToFormula;
  // Text font for the characters of a Unicode block set as text.
  std::map<fontManager::UnicodeBlock, std::shared_ptr<core::FontInfos>, fontManager::UnicodeBlockLess>
      blockTextFonts;
};

// Resets the metric scale and every map to the built-in defaults (the cache
// and the block fonts empty).
void characterMappings(ContextMappings& context);

}  // namespace tex
