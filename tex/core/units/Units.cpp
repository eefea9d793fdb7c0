/*
 * Turns TeX lengths into multiples of the text size. A caller resolves a unit name to a code by
 * binary search, then the code picks a converter from a table, which is applied to an environment.
 * Absolute units share one helper that scales big points by the base size and divides by the font
 * size, while relative units ask the font for a metric in the current style. Without a font in the
 * environment, each converter in the table gives 0.
 */
#include "tex/core/units/Units.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/BaseSize.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/TeXFont.h"

namespace tex {

namespace {

// The engine context of the environment's font, for its base size. The
// engine's font class has no subclasses: its exact type is checked, which
// costs less than a dynamic_cast on every length.
const TeXContext* contextOf(const core::Environment& env) {
  const auto* font = env.font.get();
  // A missing font or one of another type gives a null context, which the callers below pass on.
  if (!font || typeid(*font) != typeid(fontManager::DefaultTeXFont)) return nullptr;
  return static_cast<const fontManager::DefaultTeXFont*>(font)->context;
}

// Base size b of the engine context.
float baseSize(const core::Environment& env) { return fontManager::baseSizeOf(contextOf(env)); }

// An absolute length of `bigPoints` big points: one big point is b pixels at text size S.
float absolute(const core::Environment& env, float bigPoints) {
  if (!env.font) return 0;
  // With a base size of 1.5 and a font size of 20, an inch of 72 big points becomes 72 * 1.5 / 20
  // = 5.4 text sizes.
  return bigPoints * baseSize(env) / env.font->getSize();
}

float em(const core::Environment& env) {
  return env.font ? env.font->getEm(static_cast<int8_t>(env.style), contextOf(env)) : 0;
}

float ex(const core::Environment& env) {
  if (!env.font) return 0;
  // The x-height is that of the last font used; while that is unset (-1), the mu font stands in.
  const int id = env.lastFontId != -1 ? env.lastFontId : env.font->getMuFontId();
  return env.font->getXHeight(static_cast<int8_t>(env.style), id, contextOf(env));
}

float pixel(const core::Environment& env) { return env.font ? 1.0f / env.font->getSize() : 0; }

float mu(const core::Environment& env) {
  if (!env.font) return 0;
  // A mu is one eighteenth of the quad of the mu font.
  return env.font->getQuad(static_cast<int8_t>(env.style), env.font->getMuFontId(), contextOf(env)) / 18.0f;
}

float ruleThickness(const core::Environment& env) {
  return env.font ? env.font->getDefaultRuleThickness(static_cast<int8_t>(env.style), contextOf(env)) : 0;
}

// The order must match UnitCode, because the code is the index. The factors are sizes in big
// points: a centimetre is 72 / 2.54 = 28.346457, a point 72 / 72.27 = 0.996264, and a cicero
// twelve didots.
const std::array<UnitConverter, kUnitCount> kUnitTable = {
    em,
    ex,
    pixel,
    [](const core::Environment& e) { return absolute(e, 1.0f); },
    [](const core::Environment& e) { return absolute(e, 12.0f); },
    mu,
    [](const core::Environment& e) { return absolute(e, 28.346457f); },
    [](const core::Environment& e) { return absolute(e, 2.8346457f); },
    [](const core::Environment& e) { return absolute(e, 72.0f); },
    [](const core::Environment& e) { return absolute(e, 0.996264f / 65536.0f); },
    [](const core::Environment& e) { return absolute(e, 0.996264f); },
    [](const core::Environment& e) { return absolute(e, 1.0660349f); },
    [](const core::Environment& e) { return absolute(e, 12.792419f); },
    ruleThickness,
};

struct UnitName {
  std::string_view name;
  int8_t code;
};

// Sorted by name for the binary search.
constexpr UnitName kUnitNames[] = {
    {"bp", kUnitBigPoint}, {"cc", kUnitCicero}, {"cm", kUnitCm},   {"dd", kUnitDidot},
    {"em", kUnitEm},       {"ex", kUnitEx},     {"in", kUnitInch}, {"mm", kUnitMm},
    {"mu", kUnitMu},       {"pc", kUnitPica},   {"pica", kUnitPica}, {"pix", kUnitPixel},
    {"pixel", kUnitPixel}, {"pt", kUnitPoint},  {"px", kUnitPixel}, {"sp", kUnitScaledPoint},
};

}  // namespace

const std::array<UnitConverter, kUnitCount>& unitTable() { return kUnitTable; }

float convertUnit(int8_t unit, const core::Environment& env) {
  // The range check comes before the cast, which would turn a negative code into a huge index.
  if (unit < 0 || unit >= kUnitCount) return 1.0f;
  return kUnitTable[static_cast<size_t>(unit)](env);
}

int8_t unitCodeOfName(std::string_view name) {
  auto it = std::lower_bound(std::begin(kUnitNames), std::end(kUnitNames), name,
                             [](const UnitName& u, std::string_view n) { return u.name < n; });
  // The search yields the first name not less than the one asked for, so equality still has to be
  // tested: "pm" lands on "pt" and falls through to pixels.
  if (it != std::end(kUnitNames) && it->name == name) return it->code;
  return kUnitPixel;
}

}  // namespace tex
