#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Graphics2D;

namespace tex {
class TeXContext;
struct GlyphPathTable;
}

namespace view {

class CharView;

// A box of a laid-out formula. Dimensions are in units of the text size: height
// above the baseline, depth below it, y growing downwards on the canvas. Shift
// moves a box down in a row and right in a column. Children are shared: one
// box may sit in several parents.
class View {
public:
  virtual ~View() = default;

  // Appends the box's view-state record and its subtree; a box without a
  // record of its own keeps its place as a strut.
  virtual void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                         tex::GlyphPathTable& table) const;

  // Draws the box with its reference point (left end of the baseline) at (x, y).
  virtual void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) = 0;
  // Font id of the last character in the subtree, -1 when none.
  virtual int32_t lastFontId() const;
  // Inserts before `index`; leaves keep their size.
  virtual void add(int index, std::shared_ptr<View> child);
  // Appends, updating the size where the box has size rules.
  virtual void add(std::shared_ptr<View> child);
  // Appends without changing the size.
  virtual void append(std::shared_ptr<View> child);
  // True only for struts and glue.
  virtual bool isSpace() const { return false; }
  // This box as a glyph box, or null: asked of every atom of a row.
  virtual CharView* asCharView() { return nullptr; }

  float width = 0;
  float height = 0;
  float depth = 0;
  float shift = 0;
  int8_t alignment = -1;
  std::vector<std::shared_ptr<View>> children;

protected:
  // Appends to children; rows and columns rarely stop at one child, so the
  // first growth skips a few doublings.
  void pushChild(std::shared_ptr<View> child);
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace view
