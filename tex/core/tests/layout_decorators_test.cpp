/*
 * Checks the decorator views, which wrap one child view and change its colour, size, orientation
 * or surroundings. A test builds the child with box or rule, compares the metrics the wrapper
 * computed, then draws into a RecordingGraphics and compares the logged calls. Indexing into
 * g.calls makes the order of those calls part of the check, so an extra or reordered call fails
 * here. In drawing coordinates y grows downwards from the baseline, so tops come out negative.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tex/core/graphics/InkBoundsGraphics.h"
#include "tex/core/tests/layout_recording_graphics.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/decor/ColorView.h"
#include "tex/core/view/decor/FramedView.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/core/view/decor/WrapperView.h"

using layouttest::RecordingGraphics;

namespace {

std::shared_ptr<view::View> box(float w, float h, float d, float s = 0) {
  return std::make_shared<view::StrutView>(w, h, d, s);
}

// A visible child: a rule whose draw shows where it lands.
std::shared_ptr<view::View> rule(float w, float h) { return std::make_shared<view::RuleView>(h, w, 0, 0u, false); }

}  // namespace

TEST(Decorators, ColorViewUsesCurrentColourWhenForegroundHasNoAlpha) {
  view::ColorView noForeground(rule(1, 1), 0x00FF0000u, 0);
  RecordingGraphics g;
  g.color = static_cast<int>(0xFF112233u);
  noForeground.draw(nullptr, g, 0, 0);
  EXPECT_EQ(g.calls.front(), "setColor(ff112233)");
  EXPECT_EQ(g.color, static_cast<int>(0xFF112233u));

  view::ColorView filled(rule(2, 1), 0xFF00FF00u, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(filled.width, 2);
  RecordingGraphics g2;
  filled.draw(nullptr, g2, 1, 1);
  EXPECT_EQ(g2.calls[0], "setColor(ff0000ff)");
  // Drawn at y = 1 with height 1, the background starts at 1 - 1 = 0. It has to come before the
  // foreground colour, or it would cover the child.
  EXPECT_EQ(g2.calls[1], "fillRect(1,0,2,1)");
  EXPECT_EQ(g2.calls[2], "setColor(ff00ff00)");
  EXPECT_EQ(g2.calls.back(), "setColor(ff000000)");
}

TEST(Decorators, ScaleViewMirrorsAndSwaps) {
  view::ScaleView mirrored(box(2, 1, 0.5f), -1, 1);
  EXPECT_FLOAT_EQ(mirrored.width, 2);
  RecordingGraphics g;
  mirrored.draw(nullptr, g, 3, 4);
  // Mirroring makes the child run leftwards from the origin, so the origin first moves right by
  // the width: 3 + 2 = 5.
  EXPECT_EQ(g.calls[0], "translate(5,4)");
  EXPECT_EQ(g.calls[1], "scale(-1,1)");

  view::ScaleView flipped(box(2, 1, 0.5f, 0.25f), 1, -1);
  // A factor of -1 turns the box upside down: height 1 and depth 0.5 trade places, and the shift
  // changes sign.
  EXPECT_FLOAT_EQ(flipped.height, 0.5f);
  EXPECT_FLOAT_EQ(flipped.depth, 1);
  EXPECT_FLOAT_EQ(flipped.shift, -0.25f);

  view::ScaleView nanScale(box(2, 1, 0.5f), NAN, 2);
  EXPECT_EQ(nanScale.sx, 1);
  EXPECT_FLOAT_EQ(nanScale.height, 2);

  // A scale too small for a float inverse still gives the transform back.
  view::ScaleView tiny(rule(2, 1), 1e-40f, 1);
  // 1 / 1e-40 is 1e40, beyond the float maximum of about 3.4e38, so undoing the scale with a float
  // inverse would leave infinity here.
  InkBoundsGraphics restored;
  tiny.draw(nullptr, restored, 0, 0);
  EXPECT_NEAR(restored.sx(), 1, 1e-6);
  EXPECT_NEAR(restored.sy(), 1, 1e-6);

  view::ScaleView zero(box(2, 1, 0), 0, 1);
  RecordingGraphics g2;
  zero.draw(nullptr, g2, 0, 0);
  EXPECT_TRUE(g2.calls.empty());
}

TEST(Decorators, RotateViewBoundingBox) {
  auto child = box(2, 1, 0);
  const auto [ox, oy] = view::rotationOrigin(*child, view::rotateOriginCode("Bl"));
  view::RotateView rotated(child, 90, static_cast<float>(ox), static_cast<float>(oy));
  EXPECT_NEAR(rotated.width, 1, 1e-6);
  EXPECT_NEAR(rotated.height, 2, 1e-6);
  EXPECT_NEAR(rotated.depth, 0, 1e-6);

  view::RotateView none(nullptr, 90, 0, 0);
  EXPECT_EQ(none.width, 0);
}

TEST(Decorators, OriginCodesAndPoints) {
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {{"lb", 0}, {"bl", 0}, {"b", 1}, {"rb", 2}, {"tl", 3}, {"t", 4}, {"rt", 5}, {"Bl", 6},
                        {"", 6},   {"xy", 6}, {"Br", 7}, {"B", 8}, {"l", 9}, {"c", 10}, {"rc", 11}, {"abc", 6}};
  for (const auto& c : cases) EXPECT_EQ(view::rotateOriginCode(c.name), c.code) << c.name;

  auto b = box(4, 2, 1);
  // Unlike drawing coordinates, an origin's y counts upwards: the bottom is -depth = -1, and code
  // 10, the centre, is (4 / 2, (2 - 1) / 2) = (2, 0.5).
  EXPECT_EQ(view::rotationOrigin(*b, 0), std::make_pair(0.0, -1.0));
  EXPECT_EQ(view::rotationOrigin(*b, 10), std::make_pair(2.0, 0.5));
  EXPECT_EQ(view::rotationOrigin(*b, 99), std::make_pair(0.0, -1.0));
}

TEST(Decorators, FramesDrawAroundTheirChild) {
  view::FramedView frame(rule(2, 1), 0.1f, 0.2f);
  EXPECT_FLOAT_EQ(frame.width, 2.6f);
  EXPECT_FLOAT_EQ(frame.height, 1.3f);
  EXPECT_FLOAT_EQ(frame.depth, 0.3f);
  frame.lineColor = 0xFFFF0000u;
  RecordingGraphics g;
  frame.draw(nullptr, g, 0, 0);
  EXPECT_EQ(g.calls[0], "setStroke(0.1,0,0,1)");
  EXPECT_EQ(g.calls[1], "setColor(ffff0000)");
  // The stroke is centred on the rectangle's edge, so the rectangle is inset by half the line,
  // 0.05, and its sides are 0.1 shorter than the frame's 2.6 by 1.6.
  EXPECT_EQ(g.calls[2], "drawRect(0.05,-1.25,2.5,1.5)");
  // The child's rule starts inside the frame.
  EXPECT_NE(std::find(g.calls.begin(), g.calls.end(), "drawLine(0.3,-0.5,2.3,-0.5)"), g.calls.end());

  view::OvalView oval(box(3.8f, 0.8f, 0), 0.1f, 0);
  oval.multiplier = 0.5f;
  ASSERT_FLOAT_EQ(oval.width, 4);
  ASSERT_FLOAT_EQ(oval.height + oval.depth, 1);
  RecordingGraphics g2;
  oval.draw(nullptr, g2, 0, 0);
  // The corner radius is the multiplier times the shorter side: 0.5 * 0.9 = 0.45.
  EXPECT_EQ(g2.calls[1], "drawRoundRect(0.05,-0.85,3.9,0.9,0.45,0.45)");

  view::ShadowView shadow(box(1, 1, 0), 0.1f, 0);
  shadow.shadowSize = 0.2f;
  RecordingGraphics g3;
  g3.scaleX = 10;
  shadow.draw(nullptr, g3, 0, 0);
  EXPECT_EQ(g3.calls[2], "setStroke(0.1,0,0,1)");
  EXPECT_EQ(g3.calls[3].rfind("fillRect(", 0), 0u);
  EXPECT_EQ(g3.calls[4].rfind("fillRect(", 0), 0u);
}

TEST(Decorators, WrapperInsets) {
  // The child is centred in the cell: (3 - 1) / 2 = 1 on the left. Adding 0.5 on both sides then
  // gives width 4 and left inset 1.5.
  view::WrapperView cell(box(1, 1, 0), 3, 1, 0, 2);
  EXPECT_FLOAT_EQ(cell.leftInset, 1);
  cell.addInsets(0.5f, 0, 0.5f, 0);
  EXPECT_FLOAT_EQ(cell.width, 4);
  EXPECT_FLOAT_EQ(cell.leftInset, 1.5f);

  view::WrapperView negative(box(-1, 1, 0), 3, 1, 0, 0);
  EXPECT_FLOAT_EQ(negative.width, 2);

  view::WrapperView coloured(rule(1, 1), 3, 1, 0, 1);
  coloured.background = 0xFF00FF00u;
  RecordingGraphics g;
  coloured.draw(nullptr, g, 0, 0);
  // The background spans the whole cell, while the child sits at the right edge, from 3 - 1 = 2.
  EXPECT_EQ(g.calls[1], "fillRect(0,-1,3,1)");
  EXPECT_NE(std::find(g.calls.begin(), g.calls.end(), "drawLine(2,-0.5,3,-0.5)"), g.calls.end());
}

TEST(Decorators, IgnoreAddsAndReportChildFont) {
  view::ColorView c(box(1, 1, 0), 0, 0);
  c.add(box(1, 1, 1));
  c.add(0, box(1, 1, 1));
  c.append(box(1, 1, 1));
  EXPECT_EQ(c.children.size(), 1u);
  EXPECT_EQ(c.lastFontId(), -1);
}
