/*
 * Checks Path as a recorder of verbs and points: its SVG text, its byte format, its bounds and its
 * transforms. One sample path with each kind of segment goes through both output forms, and
 * damaged copies of a valid buffer must be refused when read back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/Path.h"

namespace gfx {
namespace {

Path sample() {
  Path p;
  p.moveTo(0, 0);
  p.lineTo(10.5f, -2);
  p.quadTo(1.f / 3.f, 0.1f, 4, 5);
  p.cubicTo(1, 2, 3, 4, 5e-7f, 1e9f);
  p.close();
  p.moveTo(-1, -1);
  p.lineTo(2, 2);
  return p;
}

TEST(Path, SvgUsesAbsoluteCommandsAndShortestNumbers) {
  EXPECT_EQ(sample().toSvg(), "M0 0L10.5 -2Q0.33333334 0.1 4 5C1 2 3 4 5e-07 1e+09ZM-1 -1L2 2");
  EXPECT_EQ(Path().toSvg(), "");
  Path negZero;
  negZero.moveTo(-0.0f, 1);
  // Negative zero must print as a plain 0.
  EXPECT_EQ(negZero.toSvg(), "M0 1");
}

TEST(Path, SerializedLayoutAndRoundTrip) {
  Path p;
  p.moveTo(1, 2);
  p.lineTo(3, 4);
  p.close();
  const auto bytes = p.serialize();
  // counts, 2 points, 3 verb bytes padded to 4
  ASSERT_EQ(bytes.size(), 4u + 4u + 16u + 4u);
  // The counts are little-endian, verbs first and points second; the points start at byte 8 and
  // the verbs follow them at 8 + 2 * 8 = 24.
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[4], 2);
  float x;
  std::memcpy(&x, &bytes[8], 4);
  EXPECT_EQ(x, 1.0f);
  // Move is 0, line is 1 and close is 5; the fourth byte is padding.
  EXPECT_EQ(bytes[24], 0);
  EXPECT_EQ(bytes[25], 1);
  EXPECT_EQ(bytes[26], 5);
  EXPECT_EQ(bytes[27], 0);

  const Path s = sample();
  const auto data = s.serialize();
  EXPECT_EQ(data.size() % 4, 0u);
  const auto back = Path::deserialize(data.data(), data.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->toSvg(), s.toSvg());
  EXPECT_EQ(back->serialize(), data);
}

TEST(Path, MalformedDataIsRejected) {
  Path p;
  p.moveTo(1, 2);
  p.cubicTo(1, 2, 3, 4, 5, 6);
  auto good = p.serialize();
  EXPECT_FALSE(Path::deserialize(good.data(), good.size() - 4));  // truncated
  auto badVerb = good;
  // Four points of 8 bytes follow the 8-byte header, so the verbs start at byte 40 and this
  // changes the second one.
  badVerb[8 + 4 * 8 + 1] = 3;  // no verb 3
  EXPECT_FALSE(Path::deserialize(badVerb.data(), badVerb.size()));
  auto badCount = good;
  badCount[4] = 3;  // points do not match the verbs
  EXPECT_FALSE(Path::deserialize(badCount.data(), badCount.size()));
  auto huge = good;
  huge[3] = 0x7f;  // absurd verb count
  EXPECT_FALSE(Path::deserialize(huge.data(), huge.size()));
  auto lineFirst = good;
  lineFirst[8 + 4 * 8] = 1;  // a line before any move
  EXPECT_FALSE(Path::deserialize(lineFirst.data(), lineFirst.size()));
  EXPECT_FALSE(Path::deserialize(nullptr, 0));
}

TEST(Path, TightBoundsFollowTheCurveNotItsControlPoints) {
  Path p;
  p.moveTo(0, 0);
  p.cubicTo(0, -10, 10, -10, 10, 0);
  EXPECT_EQ(p.bounds(), (RectF{0, -10, 10, 0}));
  const RectF t = p.tightBounds();
  // At t = 0.5 the two control points weigh 3/8 each: -10 * 0.75 = -7.5.
  EXPECT_FLOAT_EQ(t.top, -7.5f);
  EXPECT_FLOAT_EQ(t.right, 10);
  Path q;
  q.moveTo(0, 0);
  q.quadTo(5, 10, 10, 0);
  EXPECT_FLOAT_EQ(q.tightBounds().bottom, 5);
}

TEST(Path, RoundRectRadiiShrinkToFitAndZeroGivesRect) {
  Path plain;
  // One zero radius is enough to make the corners square.
  plain.addRoundRect({0, 0, 10, 4}, 0, 3);
  EXPECT_EQ(plain.verbs().size(), 5u);  // move, 3 lines, close
  Path big;
  big.addRoundRect({0, 0, 10, 4}, 20, 20);
  EXPECT_EQ(big.tightBounds(), (RectF{0, 0, 10, 4}));
  Path transformed = plain;
  transformed.transform(Matrix::translate(1, 2) * Matrix::scale(2, 2));
  // The right-hand matrix applies first: (10, 4) scales to (20, 8), then moves to (21, 10).
  EXPECT_EQ(transformed.bounds(), (RectF{1, 2, 21, 10}));
}

}  // namespace
}  // namespace gfx
