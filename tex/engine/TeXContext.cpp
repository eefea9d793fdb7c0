/*
 * Sets up one typesetting context and runs renders on it. construct checks the resource folder,
 * lets the front end prepare its tables, builds the fonts and makes the builder last, just before
 * the render state is registered. renderLatex then parses the source into a new formula, hands it
 * to the builder and refuses a result too large to draw. Failures travel through the error flag
 * and a message, not through exceptions, so each step tests the flag before the next one starts.
 */
#include "tex/engine/TeXContext.h"

#include <cmath>
#include <filesystem>

#include "tex/core/fontManager/BaseSize.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/core/fontManager/XmlResourceFile.h"
#include "tex/core/view/View.h"
#include "tex/element/Formula.h"
#include "tex/element/FrameElements.h"
#include "tex/element/MatrixElement.h"
#include "tex/element/PredefinedSymbols.h"
#include "tex/element/RowElement.h"
#include "tex/engine/LatexFrontEnd.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/TeXRenderBuilder.h"
#include "tex/fonts/StartupTables.h"

namespace tex {

namespace {

float contextBaseSize(const TeXContext* context) { return context->metricScale; }

// Searching backwards from position 0 tests only the start of the text, so a source with a space
// before "$$" counts as inline.
bool isDisplayed(const std::wstring& latex) { return latex.rfind(L"$$", 0) == 0 || latex.rfind(L"\\[", 0) == 0; }

constexpr int8_t kPixels = 2;
constexpr uint8_t kAlignLeft = 0;
constexpr uint8_t kAlignCentre = 2;

// A formula larger than this cannot be drawn into one image (the drawing
// library stops at 32767 pixels a side) and would only exhaust memory trying;
// nested scalings or a resized sliver can ask for far more.
constexpr float kMaxRenderSide = 32767.0f;
// The area limit is 67108864 pixels, so a picture may pass both side limits and still be refused:
// 32767 by 2048 fits, 32767 by 2049 does not.
constexpr float kMaxRenderArea = 64.0f * 1024.0f * 1024.0f;

// Measures as the render will be drawn, with the box scaled by the text size and the insets added
// in pixels. A render without a box passes.
bool drawable(const TeXRender& r) {
  if (!r.box) return true;
  const float w = std::fabs(r.box->width * r.textSize) + static_cast<float>(r.left + r.right);
  const float h = std::fabs((r.box->height + r.box->depth) * r.textSize) + static_cast<float>(r.top + r.bottom);
  return std::isfinite(w) && std::isfinite(h) && w <= kMaxRenderSide && h <= kMaxRenderSide &&
         w * h <= kMaxRenderArea;
}

}  // namespace

TeXContext::TeXContext(std::string resourceFolder, bool& error, std::string& message)
    : TeXContext(std::move(resourceFolder), defaultLatexFrontEnd(), error, message) {}

TeXContext::TeXContext(std::string resourceFolder, std::shared_ptr<LatexFrontEnd> fe, bool& error,
                       std::string& message)
    : frontEnd(std::move(fe)) {
  // A null front end falls back to the default one, because construct calls through the pointer
  // without testing it.
  if (!frontEnd) frontEnd = defaultLatexFrontEnd();
  construct(resourceFolder, error, message);
}

void TeXContext::construct(const std::string& resourceFolder, bool& error, std::string& message) {
  fontManager::setBaseSizeReader(&contextBaseSize);
  characterMappings(*this);
  symbolTable = predefinedSymbols();
  // A folder that is not there would give a context that draws nothing.
  std::error_code ec;
  // With ec given, a folder that cannot be examined yields false instead of an exception, and so
  // ends up here too.
  if (resourceFolder.empty() || !std::filesystem::is_directory(resourceFolder, ec)) {
    error = true;
    message = "The TeX resource folder does not exist: " + resourceFolder;
    return;
  }
  // Without its glyph files the context would start and then draw nothing.
  if (!std::filesystem::is_directory(std::filesystem::path(resourceFolder) / "fonts", ec)) {
    error = true;
    message = "The TeX resource folder has no fonts: " + resourceFolder;
    return;
  }
  resourceRoot() = resourceFolder;
  frontEnd->prepareContext(*this, error, message);
  if (error) return;
  fontManager::buildFontTables();
  fontManager::registerDefaultAlphabets();
  textFontRecord.setTextFont("Serif");
  formula = frontEnd->createFormula(*this, error, message);
  if (error) return;
  // A non-null builder is the sign of a context that got through the steps above; renderUnchecked
  // refuses to work without it.
  builder = std::make_shared<TeXRenderBuilder>();
  registerRenderState();
}

// Registers references, not copies: the values are read when a render starts, so what is
// registered here must live as long as renderState is used.
void TeXContext::registerRenderState() {
  renderState.addValueOnChange(colorTable.colors);
  // The key has to be the address that addValueOnChange registered, &colorTable.colors, or the
  // colours would not be saved before they change.
  colorTable.beforeChange = [this] { renderState.willChange(&colorTable.colors); };
  renderState.addValue(columnTypes());
  renderState.addValue(fontManager::generalSettings());
  renderState.addValue(fontManager::DefaultTeXFont::defaultSizeSetting());
  renderState.addValue(fontManager::DefaultTeXFont::magnificationSetting());
  renderState.addValue(textFontRecord.font);
  renderState.addValue(element::arrayRuleColor());
  renderState.addValue(element::ovalCorners());
  renderState.addValue(element::breakEverywhere());
}

// Runs also for a context whose construct returned early, since a failure there sets a flag and
// the object still counts as constructed.
TeXContext::~TeXContext() { fontManager::releaseFontTables(); }

std::shared_ptr<TeXRender> TeXContext::renderLatex(const std::wstring& latex, int textWidth, float textSize,
                                                   float lineSpace, uint32_t foreground, bool& error,
                                                   std::string& message) {
  auto render = renderUnchecked(latex, textWidth, textSize, lineSpace, foreground, error, message);
  // A failure deep in the layout may not say why; the user still gets a message.
  if (error && message.empty()) message = "The formula could not be typeset";
  return render;
}

std::shared_ptr<TeXRender> TeXContext::renderUnchecked(const std::wstring& latex, int textWidth, float textSize,
                                                       float lineSpace, uint32_t foreground, bool& error,
                                                       std::string& message) {
  if (!builder) {
    error = true;
    message = "Internal Error";
    return nullptr;
  }
  // Opened before parsing, because parsing already makes definitions; every return below closes it
  // and puts the state back.
  RenderState::Scope scope(renderState);
  const bool displayed = isDisplayed(latex);
  auto next = frontEnd->createFormula(*this, error, message);
  if (error) return nullptr;
  if (!next) {
    // No message is set here; renderLatex supplies one when it finds it empty.
    error = true;
    return nullptr;
  }
  formula = next;
  if (!latex.empty()) {
    frontEnd->parse(*this, latex, formula, error, message);
    if (error) return nullptr;
  }

  TeXRenderBuilder& b = *builder;
  // The builder keeps its settings from one render to the next, so these are set again each time.
  // setWidth has to precede setIsMaxWidth and setLineSpace, which fail while there is no width
  // unit.
  b.setStyle(0);
  b.setSize(textSize);
  b.setWidth(kPixels, static_cast<float>(textWidth), displayed ? kAlignCentre : kAlignLeft);
  b.setTrueValues(true);
  b.setIsMaxWidth(!displayed, error);
  b.setLineSpace(kPixels, lineSpace, error);
  b.setForeground(foreground);
  if (error) return nullptr;
  auto render = b.buildWithFormula(*this, *formula, error, message);
  // A null render already carries the error flag from the builder and is passed on as it is.
  if (render && !drawable(*render)) {
    error = true;
    message = "The formula is too large to draw!";
    return nullptr;
  }
  return render;
}

std::shared_ptr<core::FontInfos> TeXContext::textFontsForBlock(fontManager::UnicodeBlock block) {
  // The lookup adds the block to the map, and that entry is what isBlockLoaded reports from then
  // on.
  auto& entry = blockTextFonts[block];
  if (!entry) entry = std::make_shared<core::FontInfos>(core::FontInfos{"SansSerif", "Serif"});
  return entry;
}

bool TeXContext::isBlockLoaded(fontManager::UnicodeBlock block) const { return blockTextFonts.count(block) != 0; }

// Only the flag tells of a failure; the message is not touched.
void TeXContext::loadCharacterMappings(std::string path, bool& error, std::string&) {
  loadFormulaSettings(characterToSymbol, characterToTextSymbol, characterToFormula, path, error);
}

// The result points into this context and the parser's tables, so it must not outlive them. The
// macro and command pointers stay null unless the front end's prepareContext sets them.
element::LayoutContext TeXContext::layoutContext() {
  element::LayoutContext ctx;
  ctx.macros = macroManager;
  ctx.commands = commandTable;
  ctx.context = this;
  ctx.textFont = &textFontRecord;
  ctx.colors = &colorTable;
  ctx.symbols = &symbolTable;
  ctx.mappings = this;
  return ctx;
}

}  // namespace tex
