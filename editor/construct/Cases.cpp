/*
 * Arranges cells in two columns behind one stretched brace, and reads, writes and records that
 * arrangement. The cells lie in a flat list in which row r owns entries 2r and 2r + 1, so layout,
 * vertical moves and the document format all depend on an even count and a fixed order.
 * updateLayout measures the columns and rows, sizes the brace to the total height, then centres
 * the rows against it. draw paints just the brace from that stored result.
 */
#include "editor/construct/Cases.h"

#include <algorithm>

#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/Graphics.h"
#include "editor/view/SceneFontValues.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"

namespace EquationConstruct {

namespace {

constexpr uint8_t kCasesKind = 7;

// The scene's font is copied before its size is set, so the shared font keeps its own size.
// Without a math font a default one is used.
gfx::Font braceFont(const TypesetScene& scene, float pointSize) {
  gfx::Font font = scene.mathDrawingFont() ? *scene.mathDrawingFont() : gfx::Font();
  font.setSize(pointSize);
  return font;
}

}  // namespace

Cases::Cases(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
             std::vector<std::shared_ptr<SubPhrase>> cells)
    : NaryConstruct(std::move(scene), std::move(attribute), std::move(cells)) {
  // In a constructor this call runs Cases' own updateLayout. It returns quietly if a cell is null;
  // initialize lays out again once the base's setup has succeeded.
  updateLayout();
}

Cases::~Cases() = default;

std::shared_ptr<Cases> Cases::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                     std::vector<std::shared_ptr<SubPhrase>> cells) {
  // Layout, moves and the menu read the cells in pairs.
  if (cells.empty() || cells.size() % 2 != 0)
    return nullptr;
  auto c = std::make_shared<Cases>(std::move(scene), std::move(attribute), std::move(cells));
  return c->initialize() ? c : nullptr;
}

bool Cases::initialize() {
  if (!scene() || !NaryConstruct::initialize())
    return false;
  updateLayout();
  return true;
}

std::shared_ptr<SubPhrase> Cases::cellAt(int index) const {
  // The negative test comes before the cast, since a negative index would become a huge unsigned
  // number. Out of range gives null.
  return index >= 0 && size_t(index) < slotList.size() ? slotList[size_t(index)] : nullptr;
}

void Cases::updateLayout() {
  auto s = scene();
  // The constructor can be called without create's check, and an odd count would make the 2r + 1
  // lookups below run past the list.
  if (!s || slotList.empty() || slotList.size() % 2 != 0)
    return;
  for (const auto& c : slotList)
    if (!c)
      return;
  const int n = rowCount();
  double w1 = 0, w2 = 0;
  for (int r = 0; r < n; ++r) {
    w1 = std::max(w1, slotList[2 * r]->width);
    w2 = std::max(w2, slotList[2 * r + 1]->width);
  }
  valueColumnWidth = w1;
  // The size is taken from the first cell, and both gaps scale with it.
  layoutPointSize = constructPointSize(*this, *s, *slotList.front());
  const double p = layoutPointSize;
  const double rowGap = p * rowGapRatio;
  const double columnGap = p * columnGapRatio;
  std::vector<double> rowAscent(n), rowDescent(n);
  double content = 0;
  for (int r = 0; r < n; ++r) {
    const SubPhrase& v = *slotList[2 * r];
    const SubPhrase& c = *slotList[2 * r + 1];
    rowAscent[r] = std::max(v.ascent, c.ascent);
    rowDescent[r] = std::max(v.descent, c.descent);
    // The gap is counted between rows, not before the first one. Rows 12 and 14 high with a gap of
    // 4 give 12 + 0 + 14 + 4 = 30.
    content += rowAscent[r] + rowDescent[r] + (r > 0 ? rowGap : 0);
  }

  const SceneFontValues& values = *s->fontValues;
  glyphRun = values.verticalRun(*s, *this, braceCode, content, layoutPointSize);
  braceWidth = static_cast<float>(values.delimiterWidth(*s, glyphRun, layoutPointSize));
  // Without a math font the rows still stand where the brace would be.
  if (glyphRun.glyphs.empty() && glyphRun.height() == 0)
    glyphRun.ascent = glyphRun.descent = content * 0.5;
  ascent = glyphRun.ascent - glyphRun.shift;
  descent = glyphRun.shift + glyphRun.descent;
  width = braceWidth + w1 + columnGap + w2;

  // Centres the rows on the brace, which may come out taller than asked for. A brace 36 high
  // around rows of 30 gives a start of 18 - 15 = 3; a first row 12 high with ascent 9 then has its
  // baseline at 12, and the next row starts at 3 + 12 + 4 = 19.
  double y = (ascent + descent) * 0.5 - content * 0.5;
  for (int r = 0; r < n; ++r) {
    const double baseline = y + rowAscent[r];
    SubPhrase& v = *slotList[2 * r];
    SubPhrase& c = *slotList[2 * r + 1];
    // Cells are centred in their column: a cell 12 wide in a column of 20 starts 4 after the
    // brace.
    v.x = braceWidth + (w1 - v.width) * 0.5;
    v.y = baseline - v.ascent;
    c.x = braceWidth + w1 + columnGap + (w2 - c.width) * 0.5;
    c.y = baseline - c.ascent;
    // The gap is added after the last row too, which has no effect because y is not used again.
    y += rowAscent[r] + rowDescent[r] + rowGap;
  }
}

void Cases::draw(Graphics& graphics, bool) {
  auto s = scene();
  gfx::Canvas* canvas = graphics.canvas();
  if (!s || !canvas)
    return;
  s->fontValues->drawRun(*s, glyphRun, *canvas, layoutPointSize, color(), 0, ascent);
}

std::shared_ptr<View> Cases::positionBelowSlot(const View& slot, double px) {
  // Two entries further on is the same column in the next row. With four cells, entry 1 leads to
  // 3, while 3 would lead to 5, so the move leaves the construct for its next sibling.
  const size_t k = slot.slotIndex;
  if (k + 2 < slotList.size() && slotList[k + 2])
    return slotList[k + 2]->textAtX(px);
  return nextSibling();
}

std::shared_ptr<View> Cases::positionAboveSlot(const View& slot, double px) {
  const size_t k = slot.slotIndex;
  // k is unsigned, so k < 2 must be tested before k - 2, which would otherwise wrap round. From
  // the top row the move goes to firstChild.
  if (k < 2 || k - 2 >= slotList.size() || !slotList[k - 2])
    return firstChild();
  return slotList[k - 2]->textAtX(px);
}

EquationModel::View& Cases::toModel(EquationModel::View& out) {
  EquationModel::Cases m;
  // A null cell is written as an empty phrase so that the cells after it keep their row and
  // column.
  for (const auto& cell : slotList)
    *m.add_child() = cell ? cell->phraseToModel() : EquationModel::SubPhrase();
  // The name field holds the character code as decimal digits, not a glyph name.
  m.set_left_glyph_name(std::to_string(braceCode));
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  return packConstruct(out, EquationModel::ViewType_Cases, m);
}

// Every Cases uses the brace: left_glyph_name is not read.
std::shared_ptr<Cases> Cases::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Cases& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  std::vector<std::shared_ptr<SubPhrase>> cells;
  cells.reserve(static_cast<size_t>(m.child_size()));
  // Each child adds one entry, even if building it gave null, so the count that create tests is
  // the message's own.
  for (const auto& child : m.child())
    cells.push_back(viewFromModel(scene, attribute, child));
  return create(std::move(scene), std::move(attribute), std::move(cells));
}

bool Cases::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kCasesKind, *this, layoutPointSize);
  writer.writeFloat(braceWidth);
  const gfx::Font* font = s->mathDrawingFont();
  // By this point the prologue and the brace width are written, so a false result leaves a partial
  // record in the writer.
  if (!font || !font->typeface())
    return false;
  if (!GlyphRun::writeViewState(glyphRun, writer, braceFont(*s, layoutPointSize)))
    return false;
  for (const auto& cell : slotList)
    if (!cell || !cell->viewState(writer))
      return false;
  // A zero byte follows the last cell, so it is written only when every cell has succeeded.
  writer.writeByte(0);
  return true;
}

}  // namespace EquationConstruct
