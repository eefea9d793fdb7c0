#pragma once

#include <limits>

#include "tex/core/view/View.h"

namespace view {

// A column: children stacked downwards. Its height is that of its first child,
// everything below is depth; its width spans the children's shifted extents.
class VerticalView : public View {
public:
  VerticalView() = default;
  // The child padded by `rest`: alignment 2 half above and half below, 3 below,
  // 4 above, any other value no padding.
  VerticalView(std::shared_ptr<View> child, float rest, int8_t alignment);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;
  void add(int index, std::shared_ptr<View> child) override;
  void add(std::shared_ptr<View> child) override;

  // Adds a strut of height `interline` first when the column is not empty.
  void addWithInterline(std::shared_ptr<View> child, float interline);

  float leftmost = std::numeric_limits<float>::max();
  float rightmost = -std::numeric_limits<float>::max();

private:
  void widen(const View& child);
};

// A column with a rule over its child: strut, rule, kern, child.
class OverBar : public VerticalView {
public:
  OverBar(std::shared_ptr<View> child, float kern, float thickness);
};

std::shared_ptr<VerticalView> makeVerticalView();

}  // namespace view
