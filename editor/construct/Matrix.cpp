/*
 * Builds a matrix from its cells and options, lays the grid out between two stretched fences,
 * draws fences and partition lines, and finds the cell above or below another. updateLayout
 * measures columns and rows, places the cells in grid coordinates starting at 0, gets fences for
 * the grid's height, then shifts cells and lines to fit between them. draw reads the runs and line
 * positions this leaves behind, so a layout must follow a change to cells, style or justification.
 * Cells are stored row after row, and create refuses a count that does not match.
 */
#include "editor/construct/Matrix.h"

#include <algorithm>
#include <unordered_map>

#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"
#include "gfx/Paint.h"
#include "proto/ConstructValues.h"

namespace EquationConstruct {

namespace {

// Spacing entries of the document.
constexpr int kRowPitchEntry = 1;
constexpr int kColumnGapEntry = 2;
constexpr int kRowClearanceEntry = 19;
constexpr int kLineThicknessEntry = 27;

uint8_t partitionOrNone(int v) { return v >= EquationModel::Solid && v <= EquationModel::Dotted ? uint8_t(v) : 0; }
uint8_t verticalOrZero(int v) { return v >= 1 && v <= 3 ? uint8_t(v) : 0; }
// 1, 3, 4 and 5 are kept and anything else, 0 and 2 included, becomes Centered. updateLayout
// centers whatever is neither left nor right.
uint8_t horizontalOrCentered(int v) {
  return v == 1 || v == 3 || v == 4 || v == 5 ? uint8_t(v) : uint8_t(EquationModel::Centered);
}

template <class Field>
std::vector<uint8_t> partitionsOf(const Field& field, size_t atLeast) {
  // Missing entries are filled with 0 and surplus ones are kept: for 2 rows atLeast is 3, so a
  // field holding one entry yields that entry and two zeros.
  std::vector<uint8_t> out;
  out.reserve(std::max<size_t>(field.size(), atLeast));
  for (int v : field)
    out.push_back(partitionOrNone(v));
  if (out.size() < atLeast)
    out.resize(atLeast, 0);
  return out;
}

gfx::Font fenceFont(const TypesetScene& scene, float pointSize) {
  gfx::Font font = scene.mathDrawingFont() ? *scene.mathDrawingFont() : gfx::Font();
  font.setSize(pointSize);
  return font;
}

// A fence stretched to `height` on the math axis; without a math font, or
// for character 0, a run with no glyph of exactly that height.
GlyphRun fenceRun(const TypesetScene& scene, const View& matrix, uint16_t character, double height,
                  float pointSize) {
  if (scene.mathFontTables() && (scene.mathDrawingFont() || scene.fontValues->recordedMeasures(matrix)))
    return scene.fontValues->verticalRun(scene, matrix, character, height, pointSize);
  GlyphRun run(GlyphRun::kVertical, {}, {});
  run.ascent = run.descent = height * 0.5;
  return run;
}

bool hasVisibleGlyph(const GlyphRun& run) { return run.count > 0 && !run.glyphs.empty() && run.glyphs.front() != 0; }

}  // namespace

uint16_t fenceGlyphCharacter(const std::string& name) {
  // Built once, on the first call. A name delimiterCodePoint has no answer for is left out and
  // then gives 0 like any unlisted name.
  static const std::unordered_map<std::string, uint16_t> table = [] {
    std::unordered_map<std::string, uint16_t> t;
    for (const char* n : {"bracketleft", "bracketright", "uni2016", "bar", "braceleft", "braceright", "parenleft",
                          "parenright"})
      if (auto cp = NativeData::delimiterCodePoint(n))
        t.emplace(n, static_cast<uint16_t>(*cp));
    return t;
  }();
  auto found = table.find(name);
  return found == table.end() ? 0 : found->second;
}

Matrix::Matrix(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
               std::vector<std::shared_ptr<SubPhrase>> cells, uint8_t rows_, uint8_t columns_, int32_t style_,
               const EquationModel::Matrix& options)
    : NaryConstruct(std::move(scene), std::move(attribute), std::move(cells)), style(style_), rows(rows_),
      columns(columns_) {
  // A grid of n rows has n + 1 lines, counting both borders, and columns likewise. The counts read
  // here are the members, already set by the initializer list.
  rowPartitions = partitionsOf(options.rowpartitiontype(), size_t(rows) + 1);
  columnPartitions = partitionsOf(options.columnpartitiontypelist(), size_t(columns) + 1);
  verticalAlign = options.has_verticalalign() ? verticalOrZero(options.verticalalign()) : 0;
  horizontalJust =
      options.has_horizontaljust() ? horizontalOrCentered(options.horizontaljust()) : uint8_t(EquationModel::Centered);
  verticalJust = options.has_verticaljust() ? verticalOrZero(options.verticaljust()) : 0;
  if (options.has_nudgex())
    nudgeX = static_cast<int16_t>(options.nudgex());
  if (options.has_nudgey())
    nudgeY = static_cast<int16_t>(options.nudgey());
  // In a constructor this call reaches Matrix's own version even if a subclass overrides it.
  // initialize lays out again once NaryConstruct::initialize has succeeded.
  updateLayout();
}

Matrix::~Matrix() = default;

std::shared_ptr<Matrix> Matrix::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                       std::vector<std::shared_ptr<SubPhrase>> cells, uint8_t rows, uint8_t columns,
                                       int32_t style, const EquationModel::Matrix& options) {
  // Every layout, move and edit reads cells by row x columns + column.
  if (rows == 0 || columns == 0 || cells.size() != size_t(rows) * columns)
    return nullptr;
  auto m = std::make_shared<Matrix>(std::move(scene), std::move(attribute), std::move(cells), rows, columns, style,
                                    options);
  return m->initialize() ? m : nullptr;
}

bool Matrix::initialize() {
  if (!scene() || !NaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

std::shared_ptr<SubPhrase> Matrix::cell(int row, int column) const {
  // With 3 columns, cell(1, 2) is index 1 x 3 + 2 = 5. Column 3 has to be refused here, or it
  // would read the first cell of the next row.
  if (row < 0 || column < 0 || row >= rows || column >= columns)
    return nullptr;
  const size_t i = size_t(row) * columns + size_t(column);
  return i < slotList.size() ? slotList[i] : nullptr;
}

float Matrix::fenceWidth(const GlyphRun& run) const {
  auto s = scene();
  if (!s || !hasVisibleGlyph(run))
    return 0;
  const gfx::Font font = fenceFont(*s, layoutPointSize);
  const uint16_t g = run.glyphs.front();
  // Ink may reach past the advance: advance 5 with a right edge at 6.5 takes 6.5, so the grid does
  // not overlap the glyph.
  return std::max(font.glyphAdvance(g), font.glyphBounds(g).right);
}

void Matrix::updateLayout() {
  auto s = scene();
  if (!s || slotList.empty() || slotList.size() != size_t(rows) * columns)
    return;
  for (const auto& c : slotList)
    if (!c)
      return;
  const auto& spacing = s->typography.spacings;
  const double rowPitch = spacing[kRowPitchEntry];
  const double columnGap = spacing[kColumnGapEntry];
  const double rowClearance = spacing[kRowClearanceEntry];

  // Set before the fences, since fenceRun and fenceWidth below both depend on it.
  layoutPointSize = constructPointSize(*this, *s, *slotList.front());
  if (auto pair = NativeData::matrixStyleDelimiters(style)) {
    leftGlyphName = std::string(pair->left);
    rightGlyphName = std::string(pair->right);
  } else {
    leftGlyphName.clear();
    rightGlyphName.clear();
  }

  std::vector<double> W(columns, 0.0), A(rows, 0.0), D(rows, 0.0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const SubPhrase& cell = *slotList[size_t(r) * columns + c];
      W[c] = std::max(W[c], cell.width);
      A[r] = std::max(A[r], cell.ascent);
      D[r] = std::max(D[r], cell.descent);
    }

  const double m = columnGap * 0.5;
  std::vector<double> b(rows, 0.0);
  b[0] = m + A[0];
  // Baselines are at least the row pitch apart, more if tall cells need it: pitch 20, descent 5,
  // clearance 4 and next ascent 8 need only 17, so 20 holds; ascent 15 needs 24.
  for (int r = 1; r < rows; ++r)
    b[r] = std::max(b[r - 1] + rowPitch, b[r - 1] + D[r - 1] + rowClearance + A[r]);
  rowLines.assign(1, 0.0);
  double gridWidth = 0;
  for (int r = 0; r < rows; ++r) {
    double x = m;
    for (int c = 0; c < columns; ++c) {
      SubPhrase& cell = *slotList[size_t(r) * columns + c];
      switch (horizontalJust) {
      case EquationModel::LeftJustification: cell.x = x; break;
      case EquationModel::RightJustification: cell.x = x + W[c] - cell.width; break;
      default: cell.x = x + (W[c] - cell.width) * 0.5; break;
      }
      cell.y = b[r] - cell.ascent;
      x += columnGap + W[c];
    }
    // Each column takes its width plus one gap, half on either side. Widths 10 and 14 with gap 6
    // run x from 3 to 39, and taking off the starting 3 leaves 36.
    x -= m;
    gridWidth = std::max(gridWidth, x);
    const double bottom = b[r] + D[r];
    // An inner line lies midway between one row's bottom and the next row's top: bottom 30 and top
    // 38 give 34. The last line has no next row and uses half the row pitch.
    rowLines.push_back(r + 1 < rows ? bottom + (b[r + 1] - A[r + 1] - bottom) * 0.5 : bottom + rowPitch * 0.5);
  }
  const double T = rowLines.back();

  leftRun = fenceRun(*s, *this, fenceGlyphCharacter(leftGlyphName), T, layoutPointSize);
  rightRun = fenceRun(*s, *this, fenceGlyphCharacter(rightGlyphName), T, layoutPointSize);
  // The left run alone sets the height. shift moves the split but cancels in the sum: 20 and 20
  // with shift -3 give 23 and 17, still 40.
  ascent = leftRun.ascent - leftRun.shift;
  descent = leftRun.shift + leftRun.descent;
  // A replayed matrix keeps the fence widths of its record.
  if (const RecordedMeasures* recorded = s->fontValues->recordedMeasures(*this); recorded && recorded->values.size() == 2) {
    leftFenceWidth = float(recorded->values[0]);
    rightFenceWidth = float(recorded->values[1]);
  } else {
    leftFenceWidth = fenceWidth(leftRun);
    rightFenceWidth = fenceWidth(rightRun);
  }
  width = leftFenceWidth + gridWidth + rightFenceWidth;

  // The fence may come out taller than asked: 44 for a grid of 40 gives dy 2, which centers the
  // grid.
  const double dy = (ascent + descent - T) * 0.5;
  for (auto& cell : slotList) {
    // Adding works only because this pass assigned x and y afresh above; otherwise each layout
    // would push the cells further.
    cell->x += leftFenceWidth;
    cell->y += dy;
  }
  for (double& y : rowLines)
    y += dy;
  columnLines.assign(1, leftFenceWidth);
  double edge = leftFenceWidth;
  for (int c = 0; c < columns; ++c) {
    edge += W[c] + columnGap;
    columnLines.push_back(edge);
  }
}

void Matrix::draw(Graphics& graphics, bool) {
  auto s = scene();
  gfx::Canvas* canvas = graphics.canvas();
  if (!s || !canvas)
    return;
  const TextColor c = color();
  const float thickness = static_cast<float>(s->typography.spacings[kLineThicknessEntry]);
  gfx::Paint paint;
  paint.setAntiAlias(true);
  paint.setStyle(gfx::PaintStyle::Stroke);
  paint.setStrokeWidth(thickness);
  paint.setColor(0xFF000000u | uint32_t(c.red()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.blue()));
  auto stroke = [&](uint8_t kind, float x0, float y0, float x1, float y1) {
    if (kind == EquationModel::Dashed)
      paint.setDash({10, 5}, 0);
    else if (kind == EquationModel::Dotted)
      paint.setDash({1, 4}, 0);
    else if (kind != EquationModel::Solid)
      return;
    canvas->drawLine(x0, y0, x1, y1, paint);
    // All lines share paint, so the dash is cleared here or the next solid line would come out
    // dashed.
    paint.setDash({}, 0);
  };
  const float w = static_cast<float>(width), h = static_cast<float>(ascent + descent);
  for (size_t k = 0; k < rowLines.size() && k < rowPartitions.size(); ++k) {
    // Half the thickness is added so the stroke begins at the stored position: a line at 34 with
    // thickness 1 covers 34 to 35.
    const float y = static_cast<float>(rowLines[k]) + thickness * 0.5f;
    stroke(rowPartitions[k], 0, y, w, y);
  }
  for (size_t k = 0; k < columnLines.size() && k < columnPartitions.size(); ++k) {
    const float x = static_cast<float>(columnLines[k]) + thickness * 0.5f;
    stroke(columnPartitions[k], x, 0, x, h);
  }
  // A replayed run's glyphs are outline numbers, where 0 is an outline too.
  const bool replayed = s->fontValues->recordedMeasures(*this) != nullptr;
  auto visible = [replayed](const GlyphRun& run) {
    return hasVisibleGlyph(run) || (replayed && run.count > 0 && !run.glyphs.empty());
  };
  if (visible(leftRun))
    s->fontValues->drawRun(*s, leftRun, *canvas, layoutPointSize, c, 0, ascent);
  if (visible(rightRun))
    s->fontValues->drawRun(*s, rightRun, *canvas, layoutPointSize, c, width - rightFenceWidth, ascent);
}

std::shared_ptr<View> Matrix::positionAboveSlot(const View& slot, double px) {
  // One row up is columns slots back: with 3 columns, slot 4 goes to 1, while slots 0 to 2 are the
  // top row and give firstChild().
  const int i = slot.slotIndex;
  if (columns == 0 || i < columns || i >= slotCount())
    return firstChild();
  const auto& above = slotList[size_t(i - columns)];
  return above ? std::static_pointer_cast<View>(above->textAtX(px)) : firstChild();
}

std::shared_ptr<View> Matrix::positionBelowSlot(const View& slot, double px) {
  const int i = slot.slotIndex;
  // From the last row, or with no cell below, the move is passed on to the enclosing phrase.
  if (columns > 0 && i + columns < slotCount()) {
    if (const auto& below = slotList[size_t(i + columns)])
      return below->textAtX(px);
  }
  return askEnclosingPhrase(false, px);
}

}  // namespace EquationConstruct
