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
#include "tex/engine/ElementView.h"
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

// A row of characters in the TeX font's default text styles.
class CharsElement : public tex::ContextElement {
public:
  explicit CharsElement(std::wstring s) : text(std::move(s)) {}

  std::shared_ptr<view::View> createView(tex::TeXContext&, core::Environment& env, bool& error,
                                         std::string& message) override {
    auto row = std::make_shared<view::HorizontalView>();
    const auto style = static_cast<int8_t>(env.style);
    for (wchar_t c : text) {
      if (c == L' ') {
        row->add(std::make_shared<view::StrutView>(0.3f, 0, 0, 0));
        continue;
      }
      fontManager::Char ch;
      if (const char* symbol = symbolOf(c)) {
        env.font->getChar(ch, symbol, style, error);
      } else {
        env.font->getDefaultChar(ch, static_cast<uint16_t>(c), style, error, message);
      }
      if (error) return nullptr;
      row->add(std::make_shared<view::CharView>(ch));
      row->breakPositions.push_back(static_cast<int32_t>(row->children.size()));
    }
    return row;
  }
  std::shared_ptr<element::Element> clone() const override { return std::make_shared<CharsElement>(text); }

  std::wstring text;

private:
  static const char* symbolOf(wchar_t c) {
    switch (c) {
      case L'+': return "plus";
      case L'-': return "minus";
      case L'=': return "equals";
      case L'(': return "lbrack";
      case L')': return "rbrack";
      default: return nullptr;
    }
  }
};

// An element whose boxes come from a function.
class BoxElement : public tex::ContextElement {
public:
  using Maker = std::function<std::shared_ptr<view::View>(core::Environment&)>;
  explicit BoxElement(Maker m) : make(std::move(m)) {}

  std::shared_ptr<view::View> createView(tex::TeXContext&, core::Environment& env, bool&, std::string&) override {
    return make(env);
  }
  std::shared_ptr<element::Element> clone() const override { return std::make_shared<BoxElement>(make); }

  Maker make;
};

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
    formula->root = std::make_shared<CharsElement>(text);
  }

  std::function<void(tex::TeXContext&)> onSet;
};

}  // namespace enginetest
