/*
 * Implements the font interface with numbers that a test fills in by hand. Tests put entries into
 * the public maps, keyed by font id and character code, and character lookups go through make,
 * which finds the glyph and scales it by the style's factor. Larger sizes form a chain through
 * nextLarger, and extensions names the pieces from which a tall character is assembled. Kerns,
 * script shifts and similar parameters are 0, so they drop out of the expected results.
 */
#pragma once

// A TeX font with hand-made metrics, so that layout can be checked with exact numbers.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "tex/core/fontManager/TeXFont.h"

namespace layouttest {

class FakeTeXFont : public fontManager::TeXFont {
public:
  struct Glyph {
    float width = 0, height = 0, depth = 0, italic = 0;
  };

  float size = 20;
  // This id has to be a key of quads and xHeights. With an id they lack, getQuad and getXHeight
  // return 0, and lengths built on them collapse without an error.
  int muFontId = 3;
  float ruleThickness = 0.04f;
  std::map<int, float> quads{{3, 1.0f}};
  std::map<int, float> xHeights{{3, 0.43f}, {5, 0.5f}};
  // Glyphs by (font id, code).
  std::map<std::pair<int, int>, Glyph> glyphs;
  std::map<std::string, fontManager::CharFont> symbols;
  std::map<std::pair<int, int>, fontManager::CharFont> nextLarger;
  struct Recipe {
    // A code of -1 says that the piece does not exist; getExtension turns it into a null pointer.
    int top = -1, mid = -1, rep = -1, bot = -1;
  };
  std::map<std::pair<int, int>, Recipe> extensions;

  // Styles below 4 are full size, 4 and 5 take 0.7 and the rest 0.5, so a glyph 0.4 wide measures
  // 0.28 in style 4.
  static float factor(int8_t style) {
    if (style < 2) return 1;
    if (style < 4) return 1;
    if (style < 6) return 0.7f;
    return 0.5f;
  }

  // A code with no glyph entry still gives a Char, but with null metrics and no error flag. A test
  // therefore has to register each character whose size the layout will read.
  fontManager::Char make(fontManager::CharFont cf, int8_t style) const {
    std::shared_ptr<fontManager::Metrics> m;
    if (auto it = glyphs.find({cf.fontId, cf.c}); it != glyphs.end()) {
      const float f = factor(style);
      m = std::make_shared<fontManager::Metrics>(fontManager::Metrics{
          it->second.width * f, it->second.height * f, it->second.depth * f, it->second.italic * f, f});
    }
    return fontManager::Char(cf.c, nullptr, cf.fontId, m);
  }

  float getScaleFactor() const override { return 1; }
  float getAxisHeight(int8_t s, const tex::TeXContext*) const override { return 0.25f * factor(s); }
  float getBigOpSpacing1(int8_t, const tex::TeXContext*) const override { return 0; }
  float getBigOpSpacing2(int8_t, const tex::TeXContext*) const override { return 0; }
  float getBigOpSpacing3(int8_t, const tex::TeXContext*) const override { return 0; }
  float getBigOpSpacing4(int8_t, const tex::TeXContext*) const override { return 0; }
  float getBigOpSpacing5(int8_t, const tex::TeXContext*) const override { return 0; }
  void getChar(fontManager::Char& out, const std::string& name, int8_t style, bool& err) const override {
    auto it = symbols.find(name);
    if (it == symbols.end()) {
      // The flag is raised here but not cleared on success, so a caller must start it at false and
      // can gather failures over several lookups.
      err = true;
      out = fontManager::Char();
      return;
    }
    out = make(it->second, style);
  }
  void getChar(fontManager::Char& out, const fontManager::CharFont& cf, int8_t style) const override {
    out = make(cf, style);
  }
  // Plain character codes land in font 5 whatever text style is named, so the metrics of a letter
  // belong under a key such as {5, 'A'}.
  void getChar(fontManager::Char& out, uint16_t c, const std::string&, int8_t style, bool&,
               std::string&) const override {
    out = make(fontManager::CharFont(c, 5), style);
  }
  void getDefaultChar(fontManager::Char& out, uint16_t c, int8_t style, bool&, std::string&) const override {
    out = make(fontManager::CharFont(c, 5), style);
  }
  float getDefaultRuleThickness(int8_t s, const tex::TeXContext*) const override { return ruleThickness * factor(s); }
  float getDenom1(int8_t, const tex::TeXContext*) const override { return 0; }
  float getDenom2(int8_t, const tex::TeXContext*) const override { return 0; }
  void getExtension(fontManager::Extension& out, const fontManager::Char& c, int8_t style) const override {
    // at throws std::out_of_range when there is no recipe, so isExtensionChar must hold for this
    // character first. The pieces are looked up in the same font as c.
    const auto& r = extensions.at({c.fontId, c.c});
    auto piece = [&](int code) -> std::shared_ptr<fontManager::Char> {
      if (code < 0) return nullptr;
      return std::make_shared<fontManager::Char>(make(fontManager::CharFont(static_cast<uint16_t>(code), c.fontId), style));
    };
    out = fontManager::Extension(piece(r.top), piece(r.mid), piece(r.rep), piece(r.bot));
  }
  float getKern(const fontManager::CharFont&, const fontManager::CharFont&, int8_t) const override { return 0; }
  std::shared_ptr<fontManager::CharFont> getLigature(const fontManager::CharFont&,
                                                     const fontManager::CharFont&) const override {
    return nullptr;
  }
  int getMuFontId() const override { return muFontId; }
  void getNextLarger(fontManager::Char& out, const fontManager::Char& c, int8_t style) const override {
    // Takes one step along the chain. The character must have an entry, as hasNextLarger reports,
    // or at throws std::out_of_range.
    out = make(nextLarger.at({c.fontId, c.c}), style);
  }
  float getNum1(int8_t, const tex::TeXContext*) const override { return 0; }
  float getNum2(int8_t, const tex::TeXContext*) const override { return 0; }
  float getNum3(int8_t, const tex::TeXContext*) const override { return 0; }
  float getQuad(int8_t s, int id, const tex::TeXContext*) const override {
    auto it = quads.find(id);
    return it == quads.end() ? 0 : it->second * factor(s);
  }
  float getSize() const override { return size; }
  float getSkew(const fontManager::CharFont&, int8_t) const override { return 0; }
  float getSpace(int8_t) const override { return 0; }
  float getSub1(int8_t, const tex::TeXContext*) const override { return 0; }
  float getSub2(int8_t, const tex::TeXContext*) const override { return 0; }
  float getSubDrop(int8_t, const tex::TeXContext*) const override { return 0; }
  float getSup1(int8_t, const tex::TeXContext*) const override { return 0; }
  float getDelim1(int8_t, const tex::TeXContext*) const override { return 0; }
  float getDelim2(int8_t, const tex::TeXContext*) const override { return 0; }
  float getSup2(int8_t, const tex::TeXContext*) const override { return 0; }
  float getSup3(int8_t, const tex::TeXContext*) const override { return 0; }
  float getSupDrop(int8_t, const tex::TeXContext*) const override { return 0; }
  float getXHeight(int8_t s, int id, const tex::TeXContext*) const override {
    auto it = xHeights.find(id);
    return it == xHeights.end() ? 0 : it->second * factor(s);
  }
  // Does not consult quads, so a test that sets quads[3] to 0 shrinks the mu to nothing while the
  // em stays 1 in display style.
  float getEm(int8_t s, const tex::TeXContext*) const override { return factor(s); }
  bool hasNextLarger(const fontManager::CharFont& cf) const override {
    return nextLarger.count({cf.fontId, cf.c}) != 0;
  }
  bool hasSpace(int) const override { return false; }
  void setBold(bool) override {}
  bool getBold() const override { return false; }
  void setRoman(bool) override {}
  bool getRoman() const override { return false; }
  void setTt(bool) override {}
  bool getTt() const override { return false; }
  void setIt(bool) override {}
  bool getIt() const override { return false; }
  void setSs(bool) override {}
  bool getSs() const override { return false; }
  bool isExtensionChar(const fontManager::CharFont& cf) const override {
    return extensions.count({cf.fontId, cf.c}) != 0;
  }
  // The maps are copied by value, so glyphs added to the copy later do not appear in this font.
  std::shared_ptr<fontManager::TeXFont> copy() const override { return std::make_shared<FakeTeXFont>(*this); }
};

}  // namespace layouttest
