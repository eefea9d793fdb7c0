/*
 * Turns atom pairs or named spaces into glue sized for the current font and style. A pair picks
 * its glue type from the inter-atom table, while the other two functions take the type directly,
 * with the sign giving the direction. The table's mu figures are then multiplied by the width of
 * one mu. `error` is input as well as output: if already set, nothing is computed.
 */
#include "tex/core/glue/Glue.h"

#include <cstdlib>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/glue/GlueTable.h"
#include "tex/core/view/StrutView.h"

namespace tex {

namespace {

// One mu in box units; false without a TeX font.
bool muOf(const TeXContext* context, const core::Environment& env, float& mu) {
  if (!env.font) return false;
  const auto style = static_cast<int8_t>(env.style);
  // There are 18 mu in a quad, so a quad of 1.8 makes one mu 0.1.
  mu = env.font->getQuad(style, env.font->getMuFontId(), context) / 18.0f;
  return true;
}

std::shared_ptr<view::GlueView> glueOf(int glueType, float mu, bool negate) {
  const auto& spec = gluedata::kGlueTypes[glueType];
  const float space = spec.space * mu;
  // Only the space changes sign: type -3 at mu 0.1 gives width -0.5 but still stretch 0.5.
  return std::make_shared<view::GlueView>(negate ? -space : space, spec.shrink * mu, spec.stretch * mu);
}

}  // namespace

std::shared_ptr<view::GlueView> createGlue(const TeXContext* context, int leftType, int rightType,
                                           core::Environment& env, bool& error, std::string&) {
  if (error) return nullptr;
  if (leftType > kAtomInner) leftType = kAtomOrd;
  if (rightType > kAtomInner) rightType = kAtomOrd;
  const int styleClass = env.style / 2;
  if (leftType < 0 || rightType < 0 || styleClass > 3) {
    error = true;
    return nullptr;
  }
  // Two neighbouring styles share a digit: ord before rel reads "3300", so style 2 or 3 gives type
  // 3 and style 4 or 5 gives type 0.
  const int glueType = gluedata::kInterAtomGlue[leftType][rightType][styleClass] - '0';
  if (glueType < 0 || glueType > 3) {
    error = true;
    return nullptr;
  }
  float mu = 0;
  if (!muOf(context, env, mu)) {
    error = true;
    return nullptr;
  }
  return glueOf(glueType, mu, false);
}

std::shared_ptr<view::GlueView> createGlueOfType(const TeXContext* context, int glueType, core::Environment& env,
                                                 bool& error, std::string&) {
  if (std::abs(glueType) > 3) error = true;
  if (error) return nullptr;
  float mu = 0;
  if (!muOf(context, env, mu)) {
    error = true;
    return nullptr;
  }
  return glueOf(std::abs(glueType), mu, glueType < 0);
}

float glueWidthOfType(const TeXContext* context, int glueType, core::Environment& env, bool& error,
                      std::string&) {
  if (std::abs(glueType) > 3) error = true;
  if (error) return 0;
  float mu = 0;
  if (!muOf(context, env, mu)) return 0;
  const float w = gluedata::kGlueTypes[std::abs(glueType)].space * mu;
  return glueType < 0 ? -w : w;
}

}  // namespace tex
