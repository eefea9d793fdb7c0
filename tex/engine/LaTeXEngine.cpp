/*
 * Guards the shared typesetting context and turns source into renders, parsed trees, pixels or
 * exported bytes. init has to succeed first; before that, render, parse, draw and the export
 * report failure. A render sets the text mode, then the font styles, then runs the context's
 * renderLatex, and its result is later handed back to draw, inkFitted or exportViewState. The
 * mutex is recursive because these calls nest: drawnOnWhite calls inkFitted and draw, and render
 * calls isInitialized and applyTextFontStyles, which lock again.
 */
#include "tex/engine/LaTeXEngine.h"

#include <algorithm>
#include <array>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"

#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/core/graphics/Font.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/element/Formula.h"
#include "tex/engine/LatexFrontEnd.h"
#include "tex/engine/RenderState.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"

namespace {

using fontManager::CharFont;
using fontManager::fontIdByName;
using fontManager::fontInfoById;

// Codes outside 1 to 3 fall to the regular face. The result can be -1 when the face is not
// registered, which linkTimesVariants checks for.
int timesFontId(int style) {
  switch (style) {
    case 1: return fontIdByName("TimesNewRomanBold");
    case 2: return fontIdByName("TimesNewRomanItalic");
    case 3: return fontIdByName("TimesNewRomanItalicBold");
    default: return fontIdByName("TimesNewRoman");
  }
}

struct SymbolChar {
  const char* name;
  uint16_t code;
};

// Operators drawn from the regular face. The semicolon and the minus use
// U+037E and U+2212: the face's metric tables have no U+003B or U+002D.
constexpr std::array<SymbolChar, 18> kOperatorSymbols{{
    {"plus", 0x002B}, {"minus", 0x2212}, {"times", 0x00D7}, {"div", 0x00F7},
    {"slash", 0x002F}, {"textpercent", 0x0025}, {"comma", 0x002C}, {"faculty", 0x0021},
    {"question", 0x003F}, {"equals", 0x003D}, {"ne", 0x2260}, {"semicolon", 0x037E},
    {"neq", 0x2260}, {"lt", 0x003C}, {"gt", 0x003E}, {"le", 0x2264},
    {"ge", 0x2265}, {"colon", 0x003A},
}};

// The epsilon entry is provisional: kGreekVariants is applied after this table and sets the name
// again, to U+03F5 if the face has that glyph.
constexpr std::array<SymbolChar, 26> kGreekSmall{{
    {"alpha", 0x03B1}, {"beta", 0x03B2}, {"gamma", 0x03B3}, {"delta", 0x03B4}, {"epsilon", 0x03B5},
    {"zeta", 0x03B6}, {"eta", 0x03B7}, {"theta", 0x03B8}, {"iota", 0x03B9}, {"kappa", 0x03BA},
    {"lambda", 0x03BB}, {"mu", 0x03BC}, {"nu", 0x03BD}, {"xi", 0x03BE}, {"omicron", 0x03BF},
    {"pi", 0x03C0}, {"rho", 0x03C1}, {"sigma1", 0x03C2}, {"sigma", 0x03C3}, {"tau", 0x03C4},
    {"upsilon", 0x03C5}, {"phi", 0x03D5}, {"varphi", 0x03C6}, {"chi", 0x03C7}, {"psi", 0x03C8},
    {"omega", 0x03C9},
}};

// TeX's variant Greek forms, set in the Greek face like the rest of the
// alphabet so that one letter style holds for all of Greek. TeX's \epsilon is
// the lunate form and its \varepsilon the round one. A face without the glyph
// leaves the name to `fallback` in the same face, or, with none, to the TeX
// fonts.
struct GreekVariant {
  const char* name;
  uint16_t code;
  // Zero means no fallback. Only epsilon has one, the round U+03B5.
  uint16_t fallback;
};
constexpr std::array<GreekVariant, 7> kGreekVariants{{
    {"epsilon", 0x03F5, 0x03B5}, {"varepsilon", 0x03B5, 0}, {"vartheta", 0x03D1, 0}, {"varkappa", 0x03F0, 0},
    {"varpi", 0x03D6, 0}, {"varrho", 0x03F1, 0}, {"varsigma", 0x03C2, 0},
}};

// Links two faces as variants of each other when both are registered.
void linkTimesVariants() {
  const int regular = fontIdByName("TimesNewRoman");
  const int bold = fontIdByName("TimesNewRomanBold");
  const int italic = fontIdByName("TimesNewRomanItalic");
  const int boldItalic = fontIdByName("TimesNewRomanItalicBold");
  // The id is tested beside the pointer, so the guard does not depend on what fontInfoById gives
  // for -1.
  if (auto info = fontInfoById(regular); info && regular != -1) {
    if (bold != -1) info->setBoldVersion(bold);
    if (italic != -1) {
      info->setItVersion(italic);
      if (auto it = fontInfoById(italic)) it->setRomanVersion(regular);
    }
  }
  if (auto info = fontInfoById(bold); info && bold != -1 && boldItalic != -1) {
    info->setItVersion(boldItalic);
    if (auto bi = fontInfoById(boldItalic)) bi->setRomanVersion(bold);
  }
  // With this link bold italic is reached in either order: regular to bold to bold italic, or
  // regular to italic to bold italic.
  if (auto info = fontInfoById(italic); info && italic != -1 && boldItalic != -1) info->setBoldVersion(boldItalic);

  // The Times faces have no sans-serif or typewriter cut: \mathsf and \mathtt
  // take the Computer Modern ones instead of leaving the letters as they were.
  const int mono = fontIdByName("cmtt10");
  const auto linkSansAndMono = [mono](int face, int sans) {
    auto info = fontInfoById(face);
    if (!info || face == -1) return;
    // A Computer Modern face that is not registered leaves the field as it was instead of storing
    // -1.
    if (sans != -1) info->ssVersion = sans;
    if (mono != -1) info->ttVersion = mono;
  };
  linkSansAndMono(regular, fontIdByName("cmss10"));
  linkSansAndMono(bold, fontIdByName("cmssbx10"));
  linkSansAndMono(italic, fontIdByName("cmssi10"));
  linkSansAndMono(boldItalic, fontIdByName("cmssbx10"));
}

}  // namespace

// The static is set up on the first call, once even if several threads arrive together. It keeps a
// reference of its own, so callers that drop theirs do not destroy the engine.
std::shared_ptr<LaTeXEngine> LaTeXEngine::instance() {
  // Never destroyed: the context's teardown would touch process-wide tables
  // that static destruction may already have taken down.
  static auto* engine = new std::shared_ptr<LaTeXEngine>(new LaTeXEngine());
  return *engine;
}

// Defined here because the header only forward-declares TeXContext, and the unique_ptr needs the
// complete type to delete it.
LaTeXEngine::~LaTeXEngine() = default;

bool LaTeXEngine::init(std::string resourceFolder, std::string regularFontPath, std::string boldFontPath,
                       std::string italicFontPath, std::string boldItalicFontPath) {
  std::lock_guard lock(mutex_);
  if (initialised_) return true;
  try {
    bool error = false;
    std::string message;
    context_.reset();
    // Built in a local, so a context whose constructor reports an error does not reach context_.
    auto context = std::make_unique<tex::TeXContext>(std::move(resourceFolder), error, message);
    if (error) return false;
    context_ = std::move(context);
    if (!regularFontPath.empty()) fontManager::FontInfo::loadTimesNewRoman(regularFontPath);
    if (!boldFontPath.empty()) fontManager::FontInfo::loadTimesNewRomanBold(boldFontPath);
    if (!italicFontPath.empty()) fontManager::FontInfo::loadTimesNewRomanItalic(italicFontPath);
    if (!boldItalicFontPath.empty()) fontManager::FontInfo::loadTimesNewRomanItalicBold(boldItalicFontPath);
  } catch (...) {
    // A face that throws while loading drops the context as well. initialised_ stays false, so
    // init can be called again from the start.
    context_.reset();
    return false;
  }
  initialised_ = true;
  return true;
}

bool LaTeXEngine::isInitialized() {
  std::lock_guard lock(mutex_);
  return initialised_;
}

tex::TeXContext* LaTeXEngine::context() {
  std::lock_guard lock(mutex_);
  return context_.get();
}

RenderOutcome LaTeXEngine::render(const RenderRequest& request) {
  std::lock_guard lock(mutex_);
  RenderOutcome outcome;
  if (!isInitialized() || !context_) {
    outcome.error = true;
    outcome.message = "Internal Error";
    return outcome;
  }
  context_->textFontRecord.renderMode = (request.mode == 1 || request.mode == 2) ? request.mode : 0;
  // Has to come before the layout below, which picks its glyphs through the mappings set here.
  applyTextFontStyles(request.numberFontStyle, request.letterFontStyle, request.greekFontStyle);
  try {
    outcome.render = context_->renderLatex(request.latex, request.textWidth, request.textSize, request.lineSpace,
                                           request.foreground, outcome.error, outcome.message);
  } catch (const std::exception& e) {
    outcome.error = true;
    outcome.message = e.what();
  } catch (...) {
    outcome.error = true;
    outcome.message = "Internal Error";
  }
  return outcome;
}

bool LaTeXEngine::parse(const std::wstring& latex, const std::function<void(const core::Formula&)>& visit,
                        std::string& message) {
  std::lock_guard lock(mutex_);
  if (!initialised_ || !context_ || !context_->frontEnd) {
    message = "Internal Error";
    return false;
  }
  bool error = false;
  try {
    // The scope lasts until the try block is left, by return or exception, so visit still runs
    // inside it.
    tex::RenderState::Scope scope(context_->renderState);
    auto formula = context_->frontEnd->createFormula(*context_, error, message);
    if (!error && formula) context_->formula = formula;
    // Empty source skips the parser, and visit then gets the formula just as createFormula made
    // it.
    if (!error && formula && !latex.empty()) context_->frontEnd->parse(*context_, latex, formula, error, message);
    if (error || !formula) {
      if (message.empty()) message = "The formula could not be parsed";
      return false;
    }
    // An exception thrown by visit is caught below too, and turns into false with its text as the
    // message.
    visit(*formula);
    return true;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Internal Error";
  }
  return false;
}

bool LaTeXEngine::draw(std::shared_ptr<tex::TeXRender> render, Graphics2D& graphics, int x, int y) {
  std::lock_guard lock(mutex_);
  if (!initialised_ || !render || !context_) return false;
  render->draw(context_.get(), graphics, x, y);
  return true;
}

bool LaTeXEngine::exportViewState(std::shared_ptr<tex::TeXRender> render, std::vector<uint8_t>& out) {
  std::lock_guard lock(mutex_);
  // These are the conditions under which inkFitted returns null, so its result can be used below
  // without a check.
  if (!initialised_ || !render || !context_) return false;
  // The picture made from the view state holds all the ink, also where
  // glyphs reach past the formula's box; the render itself keeps its size.
  inkFitted(std::move(render))->exportViewState(out, context_.get());
  return true;
}

std::shared_ptr<tex::TeXRender> LaTeXEngine::inkFitted(std::shared_ptr<tex::TeXRender> render) {
  std::lock_guard lock(mutex_);
  if (!initialised_ || !render || !context_) return nullptr;
  auto picture = std::make_shared<tex::TeXRender>(*render);
  picture->fitInsetsToInk(context_.get());
  return picture;
}

std::unique_ptr<gfx::Surface> LaTeXEngine::drawnOnWhite(std::shared_ptr<tex::TeXRender> render) {
  std::lock_guard lock(mutex_);
  const auto fitted = inkFitted(std::move(render));
  if (!fitted)
    return nullptr;
  // The size comes from the fitted copy, which is also the one drawn at 0, 0, so the ink stays on
  // the surface. A width or height of 0 becomes 1.
  auto surface = gfx::Surface::makeRaster(std::max(1, fitted->getWidth()), std::max(1, fitted->getHeight()));
  if (!surface)
    return nullptr;
  gfx::Canvas canvas(*surface);
  canvas.clear(0xFFFFFFFFu);
  Graphics2D_cairo g(&canvas, 0);
  if (!draw(fitted, g, 0, 0))
    return nullptr;
  return surface;
}

void LaTeXEngine::applyTextFontStyles(int numberFontStyle, int letterFontStyle, int greekFontStyle) {
  std::lock_guard lock(mutex_);
  const std::array<int, 3> styles{numberFontStyle, letterFontStyle, greekFontStyle};
  // Skips the work when neither the styles nor the font tables changed. If the tables were rebuilt
  // in between, the version differs and the mappings are set again.
  if (stylesApplied_ && styles == appliedStyles_ && appliedVersion_ == fontManager::fontTablesVersion()) return;
  const auto entry = [](uint16_t c, int id) { return std::make_shared<CharFont>(c, id, id); };
  const int letters = timesFontId(letterFontStyle);

  fontManager::TextStyleMapping mapping;
  // Digits follow the number style alone; capitals, small letters and Other share the letter
  // style.
  mapping.entries[fontManager::TextStyleMapping::Digits] = entry('0', timesFontId(numberFontStyle));
  mapping.entries[fontManager::TextStyleMapping::Capitals] = entry('A', letters);
  mapping.entries[fontManager::TextStyleMapping::Small] = entry('a', letters);
  mapping.entries[fontManager::TextStyleMapping::Fourth] = entry(0, fontIdByName("Symbol"));
  mapping.entries[fontManager::TextStyleMapping::Other] = entry(0, letters);

  linkTimesVariants();
  fontManager::setTextStyleMapping("mathnormal", mapping);

  const int regular = fontIdByName("TimesNewRoman");
  // Operators take the regular face whatever the three styles are.
  for (const auto& s : kOperatorSymbols) fontManager::setSymbolMapping(s.name, regular, s.code);

  const int greek = timesFontId(greekFontStyle);
  // Codes are given out by counting up, so the names must be in alphabet order. The seventeenth
  // gets U+03A1; the counter then stands at U+03A2 and is moved on, so the eighteenth gets U+03A3.
  uint16_t capital = 0x0391;
  for (const std::string_view name : fontManager::kGreekCapitalNames) {
    if (capital == 0x03A2) ++capital;  // no capital final sigma
    fontManager::setSymbolMapping(std::string(name), greek, capital++);
  }
  for (const auto& s : kGreekSmall) fontManager::setSymbolMapping(s.name, greek, s.code);

  // Null without a context; no glyph can then be checked, and the variants below take their
  // fallback or the built-in mapping.
  const auto face = context_ ? fontManager::fontById(greek, context_.get()) : nullptr;
  for (const auto& v : kGreekVariants) {
    // Glyph 0 is the font's missing-glyph slot, so it counts as not having the character.
    if (face && face->glyphId(v.code) != 0) {
      fontManager::setSymbolMapping(v.name, greek, v.code);
    } else if (v.fallback != 0) {
      fontManager::setSymbolMapping(v.name, greek, v.fallback);
    } else {
      // Also undoes a mapping left by an earlier style whose face did have the glyph.
      fontManager::restoreBuiltinSymbolMapping(v.name);
    }
  }
  // Without a context the variants were set without looking at the face, so the work is not marked
  // as done and the next call repeats it.
  stylesApplied_ = context_ != nullptr;
  appliedStyles_ = styles;
  // Read after the mappings are set, so a version change they cause is already counted and does
  // not defeat the early return next time.
  appliedVersion_ = fontManager::fontTablesVersion();
}
