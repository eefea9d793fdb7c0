/*
 * Turns a root element into a TeXRender according to the settings stored in the builder. build
 * makes a font and an environment, lets the root create its box, corrects that box, breaks and
 * aligns it when a width is set, and wraps it with text size and colour. The settings stay for the
 * next build. A failure gives a null result with the error flag set.
 */
#include "tex/engine/TeXRenderBuilder.h"

#include <algorithm>
#include <cmath>

#include "tex/core/breaker/LineBreaker.h"
#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/element/Element.h"
#include "tex/element/Formula.h"
#include "tex/element/LayoutSupport.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"

namespace tex {

namespace {

enum FontTypeBit : int32_t { kSansSerif = 1, kBold = 2, kItalic = 4, kRoman = 8, kTypewriter = 16 };

std::shared_ptr<fontManager::DefaultTeXFont> makeFont(TeXContext& context, int32_t fontType, float size) {
  // The values -1 and 0 are dealt with before the bit tests; -1 has all bits on and would
  // otherwise switch on every style. A type of 6 is 4 + 2, italic and bold.
  if (fontType == -1) return makeDefaultTeXFont(&context, size);
  auto font = std::make_shared<fontManager::DefaultTeXFont>(&context, size);
  font->scaleFactor = 1.0f;
  if (fontType == 0) {
    font->setSs(false);
    return font;
  }
  if (fontType & kRoman) font->setRoman(true);
  if (fontType & kTypewriter) font->setTt(true);
  if (fontType & kSansSerif) font->setSs(true);
  if (fontType & kItalic) font->setIt(true);
  if (fontType & kBold) font->setBold(true);
  return font;
}

}  // namespace

std::shared_ptr<element::Element> makeEmptyElement() { return std::make_shared<element::EmptyElement>(); }

std::shared_ptr<fontManager::DefaultTeXFont> makeDefaultTeXFont(TeXContext* context, float size) {
  auto font = std::make_shared<fontManager::DefaultTeXFont>(context, size);
  font->scaleFactor = 1.0f;
  return font;
}

void TeXRenderBuilder::setWidth(int8_t unit, float width, uint8_t align) {
  widthUnit = unit;
  textWidth = width;
  alignment = align;
}

void TeXRenderBuilder::setIsMaxWidth(bool maxWidth, bool& error) {
  if (widthUnit == -1) {
    error = true;
    return;
  }
  isMaxWidth = maxWidth;
  // This overrides the alignment given to setWidth, which therefore lasts only when maxWidth is
  // false.
  if (maxWidth) alignment = 0;
}

void TeXRenderBuilder::setLineSpace(int8_t unit, float space, bool& error) {
  if (widthUnit == -1) {
    error = true;
    return;
  }
  lineSpaceUnit = unit;
  lineSpace = space;
}

std::shared_ptr<TeXRender> TeXRenderBuilder::buildWithFormula(TeXContext& context, const core::Formula& formula,
                                                              bool& error, std::string& message) {
  return build(context, formula.root, error, message);
}

std::shared_ptr<TeXRender> TeXRenderBuilder::build(TeXContext& context, std::shared_ptr<element::Element> root,
                                                   bool& error, std::string& message) {
  if (textSize == -1) {
    error = true;
    message = "A size is required, call function setSize before build.";
    return nullptr;
  }
  if (!root) root = makeEmptyElement();

  auto font = makeFont(context, fontType, textSize);
  // A width of 0 counts as none: the environment gets no width, and both line breaking and the
  // aligning row below are skipped.
  const bool noWidth = widthUnit == -1 || textWidth == 0;
  auto env = noWidth ? std::make_shared<core::Environment>(style, font)
                     : std::make_shared<core::Environment>(style, font, widthUnit, textWidth);
  if (lineSpaceUnit != -1) {
    env->interlineUnit = lineSpaceUnit;
    env->interline = lineSpace;
  }

  auto box = root->createView(context.layoutContext(), *env, error, message);
  if (error) return nullptr;
  // A missing box is an error even if the layout did not flag one; the message is left as it was.
  if (!box) {
    error = true;
    return nullptr;
  }
  // A lone math glyph is not laid out in a row, which is where its italic
  // correction would join its width, as TeX puts it after every math character.
  element::foldItalicCorrection(*box, *root);
  // A shifted box (a lowered relation alone) shows its shift in a row, as
  // it would among other atoms.
  if (std::fabs(box->shift) > 0) box = element::inRow(box);
  // As TeX's box of a formula, never less than zero high or deep: a lone
  // relation above the baseline (=) still reaches down to it.
  if (box->height < 0 || box->depth < 0) {
    box = element::inRow(box);
    // A depth of -0.1 becomes 0 here, while a positive height stays.
    box->height = std::max(box->height, 0.0f);
    box->depth = std::max(box->depth, 0.0f);
  }

  if (!noWidth) {
    if (lineSpaceUnit != -1 && lineSpace != 0) {
      // A negative unit takes the line space as it is. Otherwise it is converted first: with a
      // factor of 0.05, a space of 30 becomes 1.5.
      const float factor = lineSpaceUnit < 0 ? 1.0f : convertUnit(lineSpaceUnit, *env);
      box = breakLines(box, env->textWidth, lineSpace * factor, error, message);
      if (error) return nullptr;
      if (!box) {
        error = true;
        return nullptr;
      }
    }
    // Read after line breaking, so box is the broken one. With isMaxWidth the row is just as wide
    // as its content and alignment has no room to act; otherwise the content is placed within the
    // full text width.
    const float width = isMaxWidth ? box->width : env->textWidth;
    box = std::make_shared<view::HorizontalView>(box, width, static_cast<int8_t>(alignment));
  }

  auto render = std::make_shared<TeXRender>(box, textSize, trueValues);
  // A colour with zero alpha leaves the render's default of opaque black: 0x00FF0000 is ignored,
  // 0x01000000 is taken.
  if (foreground > 0x00FFFFFFu) render->foreground = foreground;
  return render;
}

}  // namespace tex
