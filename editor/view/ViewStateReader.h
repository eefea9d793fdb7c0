#pragma once
// Reads a view-state stream back into records: the font and typography
// blocks, the node records with the state in force for each, the text blocks
// and the outline definitions. Streams come from outside (the rendering
// service reads what a client sends), so every count and length is checked
// and nesting is capped.

#include "gfx/Path.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ViewStateGlyph {
  uint32_t outlineId = 0;
  double x = 0;
  double y = 0;
  float fontSize = 0;
  uint8_t red = 0, green = 0, blue = 0;
};

struct ViewStateLine {
  uint8_t opcode = 0;  // 4 to 8
  double thickness = 0, x = 0, y = 0, width = 0, height = 0;
};

// A '*' record: a run of math-font glyphs drawn by a construct.
struct ViewStateGlyphRun {
  bool vertical = false;
  double ascent = 0, descent = 0, shift = 0, width = 0;
  std::vector<float> offsets;
  std::vector<uint32_t> outlineIds;
};

// The state records in force when a node record's 'P' was read.
struct ViewStateState {
  int16_t nudgeX = 0;
  int16_t nudgeY = 0;
  uint8_t red = 0, green = 0, blue = 0;
  bool usePointSize = false;
  uint8_t typeSize = 0;
  double deltaSize = 0;
  double pointSize = 0;
};

struct ViewStateRecord {
  uint8_t kind = 0;
  ViewStateState state;
  // Text (1): box, trailing italic correction, empty flag and its block.
  // SubPhrase (2): box only when empty.
  double width = 0, ascent = 0, descent = 0;
  float italicCorrection = 0;
  bool empty = false;
  std::vector<ViewStateGlyph> glyphs;
  std::vector<ViewStateLine> lines;
  // Pile (46).
  uint32_t rowCount = 0;
  uint8_t horizontalAlignment = 0, verticalAlignment = 0;
  std::vector<double> alignmentOffsets;
  // Matrix (55): rows in rowCount, its options in payload (style, vertical
  // alignment, justification, vertical justification), its partition lines
  // and fence widths. Cases (7): the brace width.
  uint32_t columnCount = 0;
  std::vector<uint8_t> rowRules, columnRules;
  float leftFenceWidth = 0, rightFenceWidth = 0;
  // Constructs: their own data after 'P' and their glyph runs; their slots
  // are the children, a missing slot a record of kind 0.
  std::vector<uint8_t> payload;
  // The glyph name and the outline of the single glyph of the kinds that
  // write them (integrals, big operators).
  std::string glyphName;
  uint32_t glyphOutlineId = 0;
  std::vector<ViewStateGlyphRun> glyphRuns;
  std::vector<ViewStateRecord> children;
};

struct ViewStateDocument {
  uint32_t unitsPerEm = 0;
  std::vector<std::pair<uint8_t, int16_t>> mathConstants;
  std::vector<std::string> typeSizes;
  std::vector<std::string> spacings;
  // 0 Inline (no 'S' record), 1 Display.
  uint8_t layoutMode = 0;
  std::vector<std::pair<std::string, int16_t>> glyphNames;
  // Outline definitions by id, in the order they were defined.
  std::vector<gfx::Path> outlines;
  ViewStateRecord root;
};

class ViewStateReader {
public:
  static constexpr int kMaxDepth = 64;

  // The document, or nullopt with a message in error for a malformed stream.
  static std::optional<ViewStateDocument> read(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
  static std::optional<ViewStateDocument> read(const uint8_t* data, size_t size, std::string* error = nullptr);
};
