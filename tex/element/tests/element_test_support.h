/*
 * Lays out single elements for tests and keeps the outcome where the test can check it. Suite
 * setup points the resource root at the build resources and builds the font tables; each test then
 * gets its own font, symbols and mappings, with the layout context pointing at the latter two. A
 * test makes elements with the small factories, passes them through layOut and reads the returned
 * view together with the shared error and message. The free helpers flatten a view tree into its
 * glyphs and turn font names into ids for comparison.
 */
#pragma once

// Layout with the engine's own TeX font over its compiled-in metrics, the
// built-in symbol table and the built-in character maps.

#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/View.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/CharElements.h"
#include "tex/element/Element.h"
#include "tex/element/PredefinedSymbols.h"
#include "tex/fonts/StartupTables.h"

namespace elementtest {

class Layout : public ::testing::Test {
protected:
  // GoogleTest calls this before it constructs the first fixture object of a suite, so the tables
  // exist by the time the font member is created. The environment variable takes precedence over
  // the compiled-in path of the same name.
  static void SetUpTestSuite() {
    const char* source = std::getenv("TQ_SOURCE_DIR");
    tex::resourceRoot() = (std::filesystem::path(source ? source : TQ_SOURCE_DIR) / "build-resources" / "latex").string();
    fontManager::buildFontTables();
  }

  // The context holds plain pointers to members of this object. A derived fixture that overrides
  // SetUp must call this one, or the context stays unconnected.
  void SetUp() override {
    tex::characterMappings(mappings);
    ctx.symbols = &symbols;
    ctx.mappings = &mappings;
  }

  core::Environment env(uint8_t style = core::kStyleDisplay) { return core::Environment(style, font); }

  // Clearing first makes error and message describe the latest layout alone, so check them before
  // laying out anything else.
  std::shared_ptr<view::View> layOut(element::Element& e, core::Environment& environment) {
    error = false;
    message.clear();
    return e.createView(ctx, environment, error, message);
  }

  // Works on a fresh environment, so nothing an element changes in it can reach a later layout.
  std::shared_ptr<view::View> layOut(element::Element& e, uint8_t style = core::kStyleDisplay) {
    auto environment = env(style);
    return layOut(e, environment);
  }

  std::shared_ptr<element::SymbolElement> symbol(const std::string& name) {
    // An ASSERT macro cannot be used in a function that returns a value, so an unknown name is
    // recorded as a failure and null is still returned.
    auto s = symbols.find(name);
    EXPECT_TRUE(s) << name;
    return s;
  }

  static std::shared_ptr<element::CharElement> chr(char c, std::string textStyle = {}) {
    return std::make_shared<element::CharElement>(static_cast<uint16_t>(c), std::move(textStyle), true);
  }

  std::shared_ptr<fontManager::DefaultTeXFont> font = std::make_shared<fontManager::DefaultTeXFont>(nullptr, 20.0f);
  tex::SymbolTable symbols = tex::predefinedSymbols();
  tex::ContextMappings mappings;
  element::LayoutContext ctx;
  bool error = false;
  std::string message;
};

// The glyph views of a box tree, left to right.
inline void collectGlyphs(const std::shared_ptr<view::View>& v, std::vector<const view::CharView*>& out) {
  if (!v) return;
  if (const auto* c = dynamic_cast<const view::CharView*>(v.get())) out.push_back(c);
  for (const auto& child : v->children) collectGlyphs(child, out);
}

// As a template it binds directly to a named pointer of any view type. A fixed parameter type
// would force a converted temporary, which the deleted overload is there to refuse.
template <class V>
std::vector<const view::CharView*> glyphsOf(const std::shared_ptr<V>& v) {
  std::vector<const view::CharView*> out;
  collectGlyphs(v, out);
  return out;
}
// The pointers live only as long as the tree: a temporary tree would leave them dangling.
template <class V>
std::vector<const view::CharView*> glyphsOf(std::shared_ptr<V>&& v) = delete;

inline int fontIdOf(const std::string& name) { return fontManager::fontIdByName(name); }

}  // namespace elementtest
