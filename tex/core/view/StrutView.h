#pragma once

#include "tex/core/view/View.h"

namespace view {

// An invisible box of a given size; negative sizes act as kerns.
class StrutView : public View {
public:
  StrutView(float width, float height, float depth, float shift);

  void draw(const tex::TeXContext*, Graphics2D&, float, float) override {}
  bool isSpace() const override { return true; }
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;
};

// Stretchable space between atoms; only its natural width is used in layout.
class GlueView : public View {
public:
  GlueView(float space, float shrink, float stretch);

  void draw(const tex::TeXContext*, Graphics2D&, float, float) override {}
  bool isSpace() const override { return true; }
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  float shrink;
  float stretch;
};

}  // namespace view
