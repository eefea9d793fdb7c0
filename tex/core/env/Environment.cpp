/*
 * Derives the layout settings for the parts of a formula from those around them. The style methods
 * go through derive, which keeps one environment per slot and reuses it once nobody else holds it.
 * copyWithFont and ownList allocate a new one each time and also carry over the text width and
 * interline settings, which derive leaves as the constructor sets them.
 */
#include "tex/core/env/Environment.h"

#include <utility>

#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/units/Units.h"

namespace core {

Environment::Environment(uint8_t style, float scaleFactor, std::shared_ptr<fontManager::TeXFont> font,
                         std::string textStyle, bool smallCap)
    : style(style), font(std::move(font)), textStyle(std::move(textStyle)), smallCap(smallCap),
      scaleFactor(scaleFactor) {}

Environment::Environment(uint8_t style, std::shared_ptr<fontManager::TeXFont> font, int8_t widthUnit,
                         float textWidth)
    : style(style), font(std::move(font)) {
  // convertUnit reads this environment, so style and font must be set before the call.
  this->textWidth = tex::convertUnit(widthUnit, *this) * textWidth;
}

Environment::Environment(uint8_t style, std::shared_ptr<fontManager::TeXFont> font)
    : style(style), font(std::move(font)) {}

// These fields are not constructor arguments, so every path that makes a child must call this, or
// the child loses them.
void Environment::carryInto(Environment& to) const {
  to.display = display;
  to.symbolFont = symbolFont;
  to.otherModeFont = otherModeFont;
  to.inText = inText;
}

// Callers must hold the returned pointer for as long as they use the result: with only the slot
// holding it, the next call for that slot overwrites it in place.
std::shared_ptr<Environment> Environment::derive(Slot slot, uint8_t newStyle) {
  auto& kept = derived[slot];
  if (kept && kept.use_count() == 1) {
    // Nobody else holds the last one: set it up as the constructor would,
    // keeping its own derived slots, without an allocation.
    Environment fresh(newStyle, scaleFactor, font, textStyle, smallCap);
    carryInto(fresh);
    // Puts the kept slots into fresh, so that the move below hands them back instead of emptying
    // them.
    std::swap(fresh.derived, kept->derived);
    *kept = std::move(fresh);
    return kept;
  }
  kept = std::make_shared<Environment>(newStyle, scaleFactor, font, textStyle, smallCap);
  carryInto(*kept);
  return kept;
}

std::shared_ptr<Environment> Environment::copy() { return derive(kCopy, style); }

std::shared_ptr<Environment> Environment::copyWithFont(std::shared_ptr<fontManager::TeXFont> newFont) {
  auto env = std::make_shared<Environment>(style, scaleFactor, std::move(newFont), textStyle, smallCap);
  env->textWidth = textWidth;
  env->interline = interline;
  env->interlineUnit = interlineUnit;
  carryInto(*env);
  derived[kCopyWithFont] = env;
  return env;
}

Environment& Environment::ownList() {
  if (!symbolFont)
    return *this;
  auto env = std::make_shared<Environment>(style, scaleFactor, symbolFont, textStyle, smallCap);
  env->textWidth = textWidth;
  env->interline = interline;
  env->interlineUnit = interlineUnit;
  // Copies symbolFont too, so the reset has to come after it.
  carryInto(*env);
  // Its own list is in the font outside the alphabet, with none around it.
  env->symbolFont = nullptr;
  // The slot owns the result. The returned reference holds until the next ownList call on this
  // environment replaces it.
  derived[kOwnList] = env;
  return *env;
}

// Each style has its own slot, so taking a numerator leaves the denominator's environment alone.
std::shared_ptr<Environment> Environment::crampStyle() { return derive(kCramp, crampedOf(style)); }
std::shared_ptr<Environment> Environment::dnomStyle() { return derive(kDnom, denominatorOf(style)); }
std::shared_ptr<Environment> Environment::numStyle() { return derive(kNum, numeratorOf(style)); }
std::shared_ptr<Environment> Environment::rootStyle() { return derive(kRoot, rootOf(style)); }
std::shared_ptr<Environment> Environment::subStyle() { return derive(kSub, subscriptOf(style)); }
std::shared_ptr<Environment> Environment::supStyle() { return derive(kSup, superscriptOf(style)); }

float Environment::getInterline() const { return interline * tex::convertUnit(interlineUnit, *this); }

}  // namespace core
