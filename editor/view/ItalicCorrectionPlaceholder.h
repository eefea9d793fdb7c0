#pragma once
// The room reserved after italic text so that its overhang does not run into
// what follows. Takes space only: draws and writes nothing.

#include "editor/view/AttributeStringInternalPlaceholder.h"

class ItalicCorrectionPlaceholder final : public AttributeStringInternalPlaceholder {
public:
  explicit ItalicCorrectionPlaceholder(Frame frame = {}) : frame_(frame) {}

  bool isInline() const override { return true; }
  void invalidate() override {}
  Frame frame() const override { return frame_; }
  double ascent() const override { return frame_.height; }
  double descent() const override { return 0; }
  Position position() const override { return {frame_.x, frame_.y}; }
  void setFrame(const Frame& frame) override { frame_ = frame; }
  bool viewState(TQStream&, double, double) const override { return true; }
  void draw(Graphics&, float, float) const override {}
  double italicCorrection() const override { return 0; }

private:
  Frame frame_;
};
