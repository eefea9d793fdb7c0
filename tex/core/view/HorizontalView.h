#pragma once

#include <utility>

#include "tex/core/view/View.h"

namespace view {

// A row: children left to right on a common baseline. Break positions are
// child counts before which a line may end.
class HorizontalView : public View {
public:
  HorizontalView() = default;
  // The child padded to `width` by struts: alignment 0 left, 1 right, 2 and -1
  // centred, any other value the child alone. An infinite width or a child
  // wider than `width` gives the child alone.
  HorizontalView(std::shared_ptr<View> child, float width, int8_t alignment);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;
  void add(int index, std::shared_ptr<View> child) override;
  void add(std::shared_ptr<View> child) override;

  // Two new rows: children 0..count and count+skip..end; break positions above
  // count + 1 move to the second row, less count + 1.
  std::pair<std::shared_ptr<HorizontalView>, std::shared_ptr<HorizontalView>> split(int count, int skip) const;

  std::vector<int32_t> breakPositions;

private:
  void grow(const View& child);
};

std::shared_ptr<HorizontalView> makeHorizontalView();

}  // namespace view
