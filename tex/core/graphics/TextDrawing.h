#pragma once

#include "gfx/Canvas.h"
#include "gfx/Paint.h"
#include "gfx/Shaper.h"

// Draws shaped text with its baseline origin at (x, y) in a text render mode:
// glyphs (0 and any unknown mode), filled outlines (1), or glyphs at alpha
// 1/255 with the outlines over them (2). The paint should be set to fill; its
// alpha is restored after mode 2.
void drawTextInMode(gfx::Canvas& canvas, gfx::Paint& paint, const gfx::ShapedText& shaped, float x, float y,
                    int mode);

// Mode 2 first draws the glyphs at alpha 1/255 (found by selection and search
// in vector output): this sets that alpha for its lifetime, then puts back the
// paint's alpha (rounded to 8 bits).
class HiddenTextAlpha {
public:
  explicit HiddenTextAlpha(gfx::Paint& paint);
  ~HiddenTextAlpha();
  HiddenTextAlpha(const HiddenTextAlpha&) = delete;
  HiddenTextAlpha& operator=(const HiddenTextAlpha&) = delete;

private:
  gfx::Paint& paint_;
  float remembered_;
};
