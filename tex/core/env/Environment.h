#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace fontManager {
class TeXFont;
}

namespace core {

// TeX styles; odd codes are the cramped variants of the even ones.
enum TeXStyle : uint8_t {
  kStyleDisplay = 0,
  kStyleDisplayCramped = 1,
  kStyleText = 2,
  kStyleTextCramped = 3,
  kStyleScript = 4,
  kStyleScriptCramped = 5,
  kStyleScriptScript = 6,
  kStyleScriptScriptCramped = 7,
};

// Style derivations of TeX's rules (integer division truncates toward zero).
inline constexpr uint8_t crampedOf(uint8_t s) { return s % 2 != 1 ? s + 1 : s; }
inline constexpr uint8_t denominatorOf(uint8_t s) { return 2 * (s / 2 - s / 6) + 3; }
inline constexpr uint8_t numeratorOf(uint8_t s) { return s - 2 * (s / 6) + 2; }
inline constexpr uint8_t rootOf(uint8_t) { return kStyleScriptScript; }
inline constexpr uint8_t subscriptOf(uint8_t s) { return 2 * (s / 4) + 5; }
inline constexpr uint8_t superscriptOf(uint8_t s) { return s % 2 + 2 * (s / 4) + 4; }

// The typesetting environment handed to every element while it builds boxes.
// Each derivation keeps the last environment it made alive in its slot and
// sets that one up afresh when nobody else holds it; otherwise it makes a new one.
class Environment {
public:
  Environment(uint8_t style, float scaleFactor, std::shared_ptr<fontManager::TeXFont> font,
              std::string textStyle, bool smallCap);
  // Text width given in a unit (see units/Units.h); an unknown unit counts as factor 1.
  Environment(uint8_t style, std::shared_ptr<fontManager::TeXFont> font, int8_t widthUnit, float textWidth);
  Environment(uint8_t style, std::shared_ptr<fontManager::TeXFont> font);

  std::shared_ptr<Environment> copy();
  // Same style with another font; keeps the text width and interline settings.
  std::shared_ptr<Environment> copyWithFont(std::shared_ptr<fontManager::TeXFont> font);
  std::shared_ptr<Environment> crampStyle();
  std::shared_ptr<Environment> dnomStyle();
  std::shared_ptr<Environment> numStyle();
  std::shared_ptr<Environment> rootStyle();
  std::shared_ptr<Environment> subStyle();
  std::shared_ptr<Environment> supStyle();

  // The environment of a list TeX sets apart in a box of its own
  // (\hbox{$..$}, an alignment cell), which no math alphabet from outside
  // reaches: this one when none is on; else a derivation that lasts until
  // the next call.
  Environment& ownList();

  // Space between stacked rows in box units.
  float getInterline() const;

  uint8_t style;
  std::shared_ptr<fontManager::TeXFont> font;
  int32_t lastFontId = -1;
  float textWidth = std::numeric_limits<float>::infinity();
  std::string textStyle;
  bool smallCap = false;
  float scaleFactor = 1.0f;
  int8_t interlineUnit = 1;  // ex
  float interline = 1.0f;
  // In a display rather than inline math (amsmath's \if@display), whatever
  // the style: a formula is one, and so is math in text within it (\text{$x$}
  // there); a formula that is \( \) is not.
  bool display = true;
  // Under a math alphabet (\mathbf, \mathit, \mathsf, \mathtt): the font
  // outside it, which every symbol but the capital Greek letters keeps (an
  // alphabet changes only the letters, digits and capital Greek); null elsewhere.
  std::shared_ptr<fontManager::TeXFont> symbolFont;
  // The font of the mode around this one, which TeX keeps apart: in text the
  // math font outside it (no math alphabet), in math inside text that text's
  // font; null in a formula's own math.
  std::shared_ptr<fontManager::TeXFont> otherModeFont;
  // Laid out as text (\text, \mbox), not as math; math inside text is math again.
  bool inText = false;

  // The font of delimiters, radical signs and arrows, which no math alphabet changes.
  const std::shared_ptr<fontManager::TeXFont>& fontOfSymbols() const { return symbolFont ? symbolFont : font; }

private:
  enum Slot { kCopy, kCopyWithFont, kCramp, kDnom, kNum, kRoot, kSub, kSup, kOwnList, kSlotCount };
  // What every environment made from this one keeps of it besides style and font.
  void carryInto(Environment& to) const;

  std::shared_ptr<Environment> derive(Slot slot, uint8_t newStyle);

  std::shared_ptr<Environment> derived[kSlotCount];
};

}  // namespace core
