#pragma once

// Formulas built in code for the engine tests: an element that sets a string
// of characters in the engine's TeX font, and a small front end that stands in
// for the LaTeX parser.

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/formula/Formula.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/CharElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/SymbolTable.h"
#include "tex/engine/LatexFrontEnd.h"
#include "tex/engine/TeXContext.h"

namespace enginetest {

inline std::filesystem::path resourceFolder() {
  const char* src = std::getenv("TQ_SOURCE_DIR");
  return std::filesystem::path(src ? src : TQ_SOURCE_DIR) / "build-resources" / "latex";
}

inline std::string tinos(const char* face) {
  return std::string("/usr/share/fonts/truetype/croscore/Tinos-") + face + ".ttf";
}

inline bool haveGlyphFiles() { return std::filesystem::exists(resourceFolder() / "fonts"); }

// An element whose boxes come from a function.
class BoxElement : public element::Element {
public:
  using Maker = std::function<std::shared_ptr<view::View>(core::Environment&)>;
  explicit BoxElement(Maker m) : make(std::move(m)) {}

  std::shared_ptr<view::View> createView(const element::LayoutContext&, core::Environment& env, bool&,
                                         std::string&) override {
    return make(env);
  }
  std::shared_ptr<element::Element> clone() const override { return std::make_shared<BoxElement>(make); }

  Maker make;
};

// A row of the library's own elements: characters, and symbols for + - = ( );
// a line may break after + and =.
inline std::shared_ptr<element::Element> charsRow(tex::TeXContext& context, const std::wstring& text) {
  auto row = element::RowElement::create();
  for (wchar_t c : text) {
    const char* symbol = c == L'+' ? "plus" : c == L'-' ? "minus" : c == L'=' ? "equals" : c == L'(' ? "lbrack"
                       : c == L')' ? "rbrack" : nullptr;
    if (symbol) {
      row->add(context.symbolTable.find(symbol));
      if (c == L'+' || c == L'=') row->add(std::make_shared<element::BreakMarkElement>());
    } else if (c != L' ') {
      row->add(std::make_shared<element::CharElement>(static_cast<uint16_t>(c), std::string(), true));
    }
  }
  return row;
}

// Stands in for the parser: "\fail" is a parse error, "\set" runs the hook
// (changes the engine state the way definitions do), and any other source is
// set as plain characters (display delimiters dropped).
class ToyFrontEnd : public tex::LatexFrontEnd {
public:
  void parse(tex::TeXContext& context, const std::wstring& source, const std::shared_ptr<core::Formula>& formula,
             bool& error, std::string& message) override {
    if (source.rfind(L"\\fail", 0) == 0) {
      error = true;
      message = "Unknown symbol or command or predefined TeXFormula: 'fail'";
      return;
    }
    if (source.rfind(L"\\set", 0) == 0) {
      if (onSet) onSet(context);
      return;
    }
    std::wstring text = source;
    for (const wchar_t* d : {L"$$", L"\\[", L"\\]"}) {
      for (auto at = text.find(d); at != std::wstring::npos; at = text.find(d)) text.erase(at, std::wcslen(d));
    }
    formula->root = charsRow(context, text);
  }

  std::function<void(tex::TeXContext&)> onSet;
};

}  // namespace enginetest
