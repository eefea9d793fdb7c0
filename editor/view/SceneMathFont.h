#pragma once
// The scene's math font: the file's drawing font and MATH tables, and the
// "Times New Roman" text font, all at size 18.

#include "editor/view/MathFontTables.h"

#include "gfx/Font.h"

#include <memory>
#include <string>
#include <unordered_map>

class ViewStateWriter;

class SceneMathFont {
public:
  // Throws std::runtime_error when FreeType cannot start.
  explicit SceneMathFont(std::string path);

  // The math font of a file, or null when FreeType cannot start or the file
  // opens no face (the caller keeps its previous font). Never throws.
  static std::unique_ptr<SceneMathFont> create(std::string path);
  // A font of recorded units per em and constants only (no glyphs), for
  // scenes replayed from a view state; null when it cannot be scaled.
  static std::unique_ptr<SceneMathFont> fromRecordedConstants(uint16_t unitsPerEm,
                                                              std::unordered_map<uint8_t, int32_t> constants);

  const std::string& fontPath() const { return fontPath_; }
  const gfx::Font& drawingFont() const { return drawingFont_; }
  const gfx::Font& textFont() const { return textFont_; }
  const MathFontTables& tables() const { return tables_; }
  // The file opened as a font: units per em and glyph queries work.
  bool usable() const { return tables_.unitsPerEm() > 0; }
  // The font block of the view state: units per em and the math constants;
  // false right after its first byte when the font has no tables.
  bool writeViewState(ViewStateWriter& writer) const;

private:
  std::string fontPath_;
  gfx::Font textFont_;
  gfx::Font drawingFont_;
  MathFontTables tables_;
};
