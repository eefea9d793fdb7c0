/*
 * Loads the math font's tables and face along with the text font, and wraps construction in two
 * factories that turn exceptions into null. One factory insists on a file that opens; the other
 * starts from an empty path and then fills the tables with recorded numbers.
 */
#include "editor/view/SceneMathFont.h"

#include "editor/view/TextAttribute.h"

#include "gfx/FontManager.h"

#include <exception>

SceneMathFont::SceneMathFont(std::string path) : fontPath_(std::move(path)) {
  // The tables must load first, because hasFace() below decides whether the file is opened for
  // drawing.
  tables_.load(fontPath_);
  // The process-wide font manager matches the family once and caches it.
  textFont_ = gfx::Font(systemFontManager().matchFamilyStyle("Times New Roman", gfx::FontStyle::normal()), 18);
  drawingFont_ = gfx::Font(tables_.hasFace() ? gfx::Typeface::makeFromFile(fontPath_, 0) : nullptr, 18);
}

std::unique_ptr<SceneMathFont> SceneMathFont::fromRecordedConstants(uint16_t unitsPerEm,
                                                                   std::unordered_map<uint8_t, int32_t> constants) {
  if (unitsPerEm == 0)
    return nullptr;
  try {
    auto font = std::make_unique<SceneMathFont>(std::string());
    font->tables_.useRecordedConstants(unitsPerEm, std::move(constants));
    return font;
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<SceneMathFont> SceneMathFont::create(std::string path) {
  try {
    auto font = std::make_unique<SceneMathFont>(std::move(path));
    if (!font->usable())
      return nullptr;
    return font;
  } catch (const std::exception&) {
    return nullptr;
  }
}
