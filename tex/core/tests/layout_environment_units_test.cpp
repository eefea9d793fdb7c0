/*
 * Checks how an Environment derives the environments for parts of a formula, and how
 * tex::convertUnit turns TeX lengths into multiples of the text size. The environments carry a
 * style number and a FakeTeXFont, whose size of 20 is the divisor for absolute units and whose
 * metrics give the font-relative ones. Derived style environments sit in slots of their parent and
 * are reused once no caller holds them, so the slot test depends on exactly when its pointers are
 * released.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tex/core/env/Environment.h"
#include "tex/core/tests/layout_fake_font.h"
#include "tex/core/units/Units.h"

using core::Environment;
using layouttest::FakeTeXFont;

namespace {

std::shared_ptr<Environment> envOf(uint8_t style, float size = 20) {
  auto font = std::make_shared<FakeTeXFont>();
  font->size = size;
  return std::make_shared<Environment>(style, font);
}

}  // namespace

TEST(Environment, StyleDerivationsFollowTeX) {
  // Columns: cramp, dnom, num, root, sub, sup for styles 0..7.
  const int expected[8][6] = {
      {1, 3, 2, 6, 5, 4}, {1, 3, 3, 6, 5, 5}, {3, 5, 4, 6, 5, 4}, {3, 5, 5, 6, 5, 5},
      {5, 7, 6, 6, 7, 6}, {5, 7, 7, 6, 7, 7}, {7, 7, 6, 6, 7, 6}, {7, 7, 7, 6, 7, 7},
  };
  // Styles come in pairs with the odd one cramped: style 2 gives numerator 4 and denominator 5.
  // The smallest pair, 6 and 7, has nowhere further to shrink, so its denominator is 7 again.
  for (uint8_t s = 0; s < 8; ++s) {
    auto env = envOf(s);
    const int got[6] = {env->crampStyle()->style, env->dnomStyle()->style, env->numStyle()->style,
                        env->rootStyle()->style, env->subStyle()->style, env->supStyle()->style};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], expected[s][k]) << "style " << int(s) << " derivation " << k;
    EXPECT_EQ(env->copy()->style, s);
  }
}

TEST(Environment, DerivedCopiesAndSlots) {
  auto font = std::make_shared<FakeTeXFont>();
  Environment env(2, font, tex::kUnitPixel, 200);
  EXPECT_FLOAT_EQ(env.textWidth, 10.0f);  // 200 px at text size 20
  env.textStyle = "mathfrak";
  env.smallCap = true;
  env.scaleFactor = 2;
  env.interline = 3;
  env.display = false;
  env.symbolFont = font;

  auto copy = env.copy();
  // copy resets the width to infinity and interline to 1 but keeps the other settings checked
  // here, whereas copyWithFont below keeps the width of 10 and the interline of 3.
  EXPECT_TRUE(std::isinf(copy->textWidth));
  EXPECT_EQ(copy->textStyle, "mathfrak");
  EXPECT_TRUE(copy->smallCap);
  EXPECT_EQ(copy->scaleFactor, 2);
  EXPECT_EQ(copy->interline, 1);
  EXPECT_EQ(copy->font, font);
  EXPECT_FALSE(copy->display);
  EXPECT_EQ(copy->symbolFont, font);

  auto other = std::make_shared<FakeTeXFont>();
  auto withFont = env.copyWithFont(other);
  EXPECT_FLOAT_EQ(withFont->textWidth, 10.0f);
  EXPECT_EQ(withFont->interline, 3);
  EXPECT_EQ(withFont->font, other);
  EXPECT_FALSE(withFont->display);
  EXPECT_EQ(withFont->symbolFont, font);

  std::weak_ptr<Environment> first = env.subStyle();
  EXPECT_FALSE(first.expired());  // kept alive by its slot
  {
    // What layout may change in a derived environment.
    auto used = first.lock();
    used->lastFontId = 4;
    used->textWidth = 1;
    used->textStyle = "mathcal";
    used->smallCap = false;
    used->interline = 5;
    used->interlineUnit = 3;
    used->display = true;
    used->symbolFont = nullptr;
  }
  // Nobody holds it any more: the slot's environment is set up afresh.
  auto second = env.subStyle();
  EXPECT_EQ(first.lock(), second);
  EXPECT_EQ(second->style, core::subscriptOf(2));
  EXPECT_EQ(second->lastFontId, -1);
  EXPECT_TRUE(std::isinf(second->textWidth));
  EXPECT_EQ(second->textStyle, "mathfrak");
  EXPECT_TRUE(second->smallCap);
  EXPECT_FALSE(second->display);
  EXPECT_EQ(second->symbolFont, font);
  EXPECT_EQ(second->scaleFactor, 2);
  EXPECT_EQ(second->interline, 1);
  EXPECT_EQ(second->interlineUnit, 1);
  EXPECT_EQ(second->font, font);

  // One still held is never changed under its holder.
  second->lastFontId = 9;
  auto third = env.subStyle();
  EXPECT_NE(third, second);
  EXPECT_EQ(second->lastFontId, 9);
  EXPECT_EQ(third->lastFontId, -1);
}

TEST(Environment, UnknownWidthUnitCountsAsFactorOne) {
  Environment env(0, std::make_shared<FakeTeXFont>(), 14, 7);
  // Neither 14 nor -1 is a unit code, so the width is not divided by the font size: 7 stays 7,
  // where pixels would give 7 / 20 = 0.35.
  EXPECT_EQ(env.textWidth, 7);
  Environment negative(0, std::make_shared<FakeTeXFont>(), -1, 5);
  EXPECT_EQ(negative.textWidth, 5);
}

TEST(Units, AbsoluteUnitsAtTextSize20) {
  auto env = envOf(0);
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitPixel, *env), 0.05f);
  EXPECT_NEAR(72 * tex::convertUnit(tex::kUnitBigPoint, *env), 3.6f, 1e-5);
  EXPECT_NEAR(tex::convertUnit(tex::kUnitInch, *env), 3.6f, 1e-6);
  // A TeX point is 1/72.27 inch and an inch counts as 72 pixels, so this is 72 / 72.27 / 20 =
  // 0.0498132. Likewise a centimetre is 72 / 2.54 = 28.346457 pixels.
  EXPECT_NEAR(tex::convertUnit(tex::kUnitPoint, *env), 0.0498132f, 1e-7);
  EXPECT_NEAR(tex::convertUnit(tex::kUnitCm, *env), 28.346457f / 20, 1e-6);
  EXPECT_NEAR(tex::convertUnit(tex::kUnitMm, *env) * 10, tex::convertUnit(tex::kUnitCm, *env), 1e-6);
  EXPECT_NEAR(tex::convertUnit(tex::kUnitPica, *env), 12 / 20.0f, 1e-6);
  EXPECT_NEAR(tex::convertUnit(tex::kUnitScaledPoint, *env) * 65536, tex::convertUnit(tex::kUnitPoint, *env), 1e-6);
  EXPECT_NEAR(tex::convertUnit(tex::kUnitCicero, *env), 12 * tex::convertUnit(tex::kUnitDidot, *env), 1e-6);
  EXPECT_EQ(tex::convertUnit(-1, *env), 1.0f);
  EXPECT_EQ(tex::convertUnit(14, *env), 1.0f);
}

TEST(Units, FontRelativeUnitsFollowStyleAndLastFont) {
  auto script = envOf(core::kStyleScript);
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitEm, *script), 0.7f);
  // The font scales script style by 0.7, and a mu is one eighteenth of the em at that size.
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitMu, *script), 0.7f / 18);
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitRuleThickness, *script), 0.04f * 0.7f);

  auto display = envOf(0);
  // With lastFontId at -1 the x-height comes from font 3. Setting it to 5 switches to 0.5, so it
  // has to go back to -1 before the interline check.
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitEx, *display), 0.43f);  // the mu font's x-height
  display->lastFontId = 5;
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitEx, *display), 0.5f);
  display->lastFontId = -1;
  EXPECT_FLOAT_EQ(display->getInterline(), 0.43f);  // one ex by default
}

TEST(Units, WithoutFontEverythingIsZero) {
  // A null font gives 0 even for absolute units, which would otherwise need the font's size as
  // divisor.
  Environment env(0, nullptr);
  for (int8_t u = 0; u < tex::kUnitCount; ++u) EXPECT_EQ(tex::convertUnit(u, env), 0.0f) << int(u);
}

TEST(Units, NamesMapToCodes) {
  struct Case {
    const char* name;
    int code;
  };
  // Names that match no unit, such as furlong or the empty string, count as pixels, code 2.
  const Case cases[] = {{"bp", 3}, {"cc", 12}, {"cm", 6}, {"dd", 11}, {"em", 0},     {"ex", 1},
                        {"in", 8}, {"mm", 7},  {"mu", 5}, {"pc", 4},  {"pica", 4},   {"pix", 2},
                        {"pixel", 2}, {"pt", 10}, {"px", 2}, {"sp", 9}, {"furlong", 2}, {"", 2}};
  for (const auto& c : cases) EXPECT_EQ(tex::unitCodeOfName(c.name), c.code) << c.name;
}
