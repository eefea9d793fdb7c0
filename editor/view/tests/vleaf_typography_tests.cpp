// Type sizes and spacings from the document's setting texts.
#include "editor/view/SizeInfo.h"
#include "editor/view/TypographySettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Replaces the leading type sizes, full size first and then subscript; those not given keep their
// default texts.
EquationModel::GlobalSetting withTypeSizes(std::initializer_list<const char*> sizes) {
  auto s = TypographySettings::defaultSetting();
  for (int i = 0; i < int(sizes.size()); ++i)
    s.set_typesize(i, sizes.begin()[i]);
  return s;
}

TEST(TypographySettings, DefaultSetting) {
  const TypographySettings t;
  // Sizes after the first are derived from the full size, for example the subscript as 12 * 0.58 =
  // 6.96.
  const double want[] = {12, 6.96, 5.04, 18, 12, 9, 18, 1};
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(t.typeSizes[size_t(i)], want[i], 1e-9) << i;
  EXPECT_NEAR(t.spacings[3], 5.4, 1e-9);
  // The room around operators: 3, 4 and 5 eighteenths of the full size.
  EXPECT_NEAR(t.spacings[13], 2.0, 1e-4);
  EXPECT_EQ(t.spacings[16], 1.0);
  EXPECT_NEAR(t.spacings[18], 12.0 * 4 / 18, 1e-4);
  EXPECT_NEAR(t.spacings[24], 12.0 * 5 / 18, 1e-4);
  EXPECT_EQ(t.setting().space_size(), 33);
  // A record normally means its type size plus a nudge, here 6.96 + 1. With the last flag set its
  // own 9 points count and the type size is ignored.
  EXPECT_NEAR(t.pointSize(SizeInfo{1, 1, 0, false}), 7.96, 1e-9);
  EXPECT_EQ(t.pointSize(SizeInfo{3, 0, 9, true}), 9);
  EXPECT_EQ(t.typeSizePoints(0), 12);
  EXPECT_EQ(t.typeSizePoints(42), 12);
}

TEST(TypographySettings, UnitsOfTheFullAndSubscriptSizes) {
  // An empty subscript text falls back to 58 % of the full size. Results are held within 1000
  // points either way, and before the subscript is derived, so 5000 points gives 1000 and 580.
  // 1e308 inches times 72 exceeds a double and yields the default, while 1e308 points is still
  // finite and is cut to 1000.
  struct Case {
    const char* full;
    const char* subscript;
    double wantFull, wantSubscript;
  } cases[] = {
      {"0.5 inches", "", 36, 36 * 0.58},
      {"1 centimeters", "", 72 / 2.54, 72 / 2.54 * 0.58},
      {"2 picas", "", 24, 24 * 0.58},
      {"50 percentage", "", 12, 6.96},  // the full size cannot be relative
      {"10 pt", "", 10, 5.8},           // an unknown unit is taken as points
      {"12 points", "10 pt", 12, 6.96}, // but not for the other sizes
      {"12 points", "10 points", 12, 10},
      {"abc", "50 percentage", 0, 0},   // unreadable: 0
      {"1e308 inches", "", 12, 6.96},   // overflows: the default
      {"5000 points", "1e308 inches", 1000, 580},
      {"12 points", "1e308 points", 12, 1000},
      {"-1e300 points", "", -1000, -580},
  };
  for (const auto& c : cases) {
    const TypographySettings t(withTypeSizes({c.full, c.subscript}));
    EXPECT_NEAR(t.typeSizes[0], c.wantFull, 1e-9) << c.full;
    EXPECT_NEAR(t.typeSizes[1], c.wantSubscript, 1e-9) << c.full << " / " << c.subscript;
  }
}

TEST(TypographySettings, EmptyListsAndRatios) {
  EquationModel::GlobalSetting empty;
  const TypographySettings none(empty);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(none.typeSizes[size_t(i)], 0) << i;
  // Entry 7, like spacing 16 below, is a ratio, so its neutral value is 1 rather than 0.
  EXPECT_EQ(none.typeSizes[7], 1);
  EXPECT_EQ(none.spacings[3], 0);
  EXPECT_EQ(none.spacings[16], 1.0);

  auto s = TypographySettings::defaultSetting();
  // A ratio accepts a percentage only: 80 points leaves it at 1, whereas 80 percentage in the next
  // entry gives 0.8.
  s.set_space(16, "80 points");
  s.set_space(17, "80 percentage");
  s.set_space(22, "nan percentage");
  s.set_space(3, "2 inches");
  s.set_space(4, "1 furlongs");
  const TypographySettings t(s);
  EXPECT_EQ(t.spacings[16], 1.0);
  EXPECT_NEAR(t.spacings[17], 0.8, 1e-12);
  EXPECT_TRUE(std::isfinite(t.spacings[22]));
  EXPECT_EQ(t.spacings[3], 144);
  EXPECT_NEAR(t.spacings[4], 3, 1e-9);  // default 25 % of 12

  // A size record from a document cannot carry an unbounded or non-finite size.
  EXPECT_EQ(t.pointSize(SizeInfo{0, 0, 1e9, true}), 1000);
  EXPECT_EQ(t.pointSize(SizeInfo{0, NAN, 0, false}), 12);
}

TEST(TypographySettings, SetBaseSize) {
  TypographySettings t;
  int notified = 0;
  t.setSceneLink({nullptr, [&] { ++notified; }});
  // Setting the base size rewrites the setting's text and derives the other sizes and spacings
  // anew, then notifies the scene once.
  t.setBaseSize(10.25);
  EXPECT_EQ(t.setting().typesize(0), "10.25 points");
  EXPECT_EQ(t.typeSizes[0], 10.25);
  EXPECT_NEAR(t.spacings[3], 10.25 * 0.45, 1e-9);
  t.setBaseSize(12);
  EXPECT_EQ(t.setting().typesize(0), "12 points");
  EXPECT_EQ(notified, 2);
  t.setBaseSize(INFINITY);  // ignored
  EXPECT_EQ(t.setting().typesize(0), "12 points");

  TypographySettings empty{EquationModel::GlobalSetting()};
  empty.setBaseSize(14);
  EXPECT_EQ(empty.setting().typesize_size(), 1);
  // With the list empty this size was 0; once a full size exists, the missing subscript takes its
  // default share, 14 * 0.58 = 8.12.
  EXPECT_NEAR(empty.typeSizes[1], 14 * 0.58, 1e-9);
  EXPECT_EQ(empty.textFont(), nullptr);
}

TEST(TypographySettings, MeasureHelpers) {
  // Leading blanks are skipped and only one word after the number is taken as the unit.
  EXPECT_EQ(parseMeasure("  12.5 points extra"), (std::pair<double, std::string>{12.5, "points"}));
  // Without a number in front the word is not kept as a unit either.
  EXPECT_EQ(parseMeasure("points"), (std::pair<double, std::string>{0, ""}));
  EXPECT_EQ(parseMeasure("-1e1"), (std::pair<double, std::string>{-10, ""}));
  EXPECT_EQ(formatFixedTrimmed(10.5, 11), "10.5");
  EXPECT_EQ(formatFixedTrimmed(12, 11), "12");
  // Zeros are trimmed only after a decimal point; otherwise 100 would shrink to 1.
  EXPECT_EQ(formatFixedTrimmed(100, 0), "100");
}

}  // namespace
