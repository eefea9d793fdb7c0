#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tex/core/colour/ColorTable.h"
#include "tex/core/fontManager/UnicodeBlock.h"
#include "tex/core/view/TextView.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/Element.h"
#include "tex/element/FontInfos.h"
#include "tex/element/SymbolTable.h"
#include "tex/engine/RenderState.h"

namespace core {
class Formula;
}

namespace tex {

class LatexFrontEnd;
class TeXRender;
class TeXRenderBuilder;

// Receiver of the glue operations; it holds nothing.
struct Glue {};

// Everything a typesetting run needs besides the process-wide font tables.
// One context lives for the life of the engine; every element, font and unit
// operation reaches shared state through it. The character mappings, the
// predefined formulas and the block text fonts come from its base.
class TeXContext : public ContextMappings {
public:
  // A failed construction sets the error flag (with a message where the step
  // that failed gives one); the context must then be dropped.
  TeXContext(std::string resourceFolder, bool& error, std::string& message);
  TeXContext(std::string resourceFolder, std::shared_ptr<LatexFrontEnd> frontEnd, bool& error,
             std::string& message);
  ~TeXContext();
  TeXContext(const TeXContext&) = delete;
  TeXContext& operator=(const TeXContext&) = delete;

  // Parses and lays out one source. "$$…" or "\[…" is displayed: centred in a
  // box textWidth pixels wide; anything else is inline, as wide as its content.
  // Content wider than textWidth breaks into lines lineSpace pixels apart. What
  // the source defines or sets is undone when the call returns.
  std::shared_ptr<TeXRender> renderLatex(const std::wstring& latex, int textWidth, float textSize, float lineSpace,
                                         uint32_t foreground, bool& error, std::string& message);

  // The text fonts of a block, made ("SansSerif", "Serif") on first use.
  std::shared_ptr<core::FontInfos> textFontsForBlock(fontManager::UnicodeBlock block);
  bool isBlockLoaded(fontManager::UnicodeBlock block) const;
  // Reads an alphabet's character-to-symbol and character-to-formula mappings.
  void loadCharacterMappings(std::string path, bool& error, std::string& message);

  // The context's tables as every element's layout receives them. The macro
  // manager and command table belong to the parser, which fills them in.
  element::LayoutContext layoutContext();

  std::shared_ptr<core::Formula> formula;
  std::shared_ptr<TeXRenderBuilder> builder;
  Glue glue;
  TextFontRecord textFontRecord;
  ColorTable colorTable;
  SymbolTable symbolTable;
  macro::MacroManager* macroManager = nullptr;
  macro::CommandTable* commandTable = nullptr;
  // State that one render may change and the next must not see; the parser
  // registers its tables here as well.
  RenderState renderState;
  std::shared_ptr<LatexFrontEnd> frontEnd;

private:
  std::shared_ptr<TeXRender> renderUnchecked(const std::wstring& latex, int textWidth, float textSize,
                                             float lineSpace, uint32_t foreground, bool& error, std::string& message);
  void construct(const std::string& resourceFolder, bool& error, std::string& message);
  void registerRenderState();
};

}  // namespace tex
