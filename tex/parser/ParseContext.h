#pragma once

#include <functional>
#include <string>

#include "tex/core/fontManager/UnicodeBlock.h"
#include "tex/element/Element.h"

namespace tex {
struct ContextMappings;
}

// The tables every parse operation, entry point and handler receives and hands
// on unchanged. All of them belong to the engine context and outlive a parse.
struct ParseContext {
  macro::MacroManager* macros = nullptr;
  macro::CommandTable* commands = nullptr;
  // Opaque to the parser; handed to handlers that need the engine.
  tex::TeXContext* context = nullptr;
  tex::ContextMappings* mappings = nullptr;
  // The default text font; \externalFont replaces it for the rest of a render.
  tex::TextFontRecord* textFont = nullptr;
  tex::ColorTable* colors = nullptr;
  tex::SymbolTable* symbols = nullptr;
  // Loads the alphabet registered for a block the first time one of its
  // characters is met; unset when alphabets are not loaded on demand.
  std::function<void(fontManager::UnicodeBlock, bool&, std::string&)> loadAlphabet;

  element::LayoutContext layoutContext() const {
    element::LayoutContext c;
    c.macros = macros;
    c.commands = commands;
    c.context = context;
    c.textFont = textFont;
    c.colors = colors;
    c.symbols = symbols;
    c.mappings = mappings;
    return c;
  }
};
