#pragma once

// Formulas built in code for the engine tests: an element that sets a string
// of characters in the engine's TeX font, a small front end that stands in
// for the LaTeX parser, and a fixture that typesets real LaTeX sources.

#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/utils/Utf.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/CharElements.h"
#include "tex/element/Formula.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/SymbolTable.h"
#include "tex/engine/LatexFrontEnd.h"
#include "tex/engine/ParserFrontEnd.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"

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

// LaTeX sources typeset through the parser at textSize pixels in a text
// textWidth pixels wide; fixtures of a family set their own sizes in their
// constructor.
class ParsedRenders : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveGlyphFiles()) GTEST_SKIP() << "engine resource folder not assembled";
    // The parser explicitly: other tests in this process install a stand-in
    // as the default front end.
    context = std::make_unique<tex::TeXContext>(resourceFolder().string(), std::make_shared<tex::ParserFrontEnd>(),
                                                error, message);
    ASSERT_FALSE(error) << message;
  }

  // The render as it comes, with fresh error and message; expects nothing.
  std::shared_ptr<tex::TeXRender> attempt(const std::wstring& latex) {
    error = false;
    message.clear();
    return context->renderLatex(latex, textWidth, textSize, 0, 0xFF000000u, error, message);
  }

  // A render the source must give without error.
  std::shared_ptr<tex::TeXRender> render(const std::wstring& latex) {
    auto r = attempt(latex);
    EXPECT_TRUE(r && !error) << "'" << wideToUtf8(latex) << "': " << message;
    return r;
  }

  // The message of a source that must fail.
  std::string failure(const std::wstring& latex) {
    auto r = attempt(latex);
    EXPECT_TRUE(error && !r) << "'" << wideToUtf8(latex) << "' should fail";
    return message;
  }

  int width(const std::wstring& latex) {
    auto r = render(latex);
    return r ? r->getWidth() : -1;
  }
  int height(const std::wstring& latex) {
    auto r = render(latex);
    return r ? r->getHeight() : -1;
  }

  // The render drawn (glyphs as outlines) on white: the RGB values of the
  // pixels it inked, none when it failed.
  std::vector<uint32_t> ink(const std::wstring& latex) {
    auto r = render(latex);
    if (!r) return {};
    constexpr int kMargin = 2;
    auto surface = gfx::Surface::makeRaster(r->getWidth() + 2 * kMargin, r->getHeight() + 2 * kMargin);
    gfx::Canvas canvas(*surface);
    canvas.clear(0xFFFFFFFFu);
    Graphics2D_cairo g(&canvas, kTextRenderOutlines);
    r->draw(context.get(), g, kMargin, kMargin);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < surface->height(); ++y) {
      for (int x = 0; x < surface->width(); ++x) {
        const uint32_t p = surface->pixel(x, y) & 0xFFFFFFu;
        if (p != 0xFFFFFFu) pixels.push_back(p);
      }
    }
    return pixels;
  }

  float textSize = 20;
  int textWidth = 600;
  bool error = false;
  std::string message;
  std::unique_ptr<tex::TeXContext> context;
};

}  // namespace enginetest
