// GlobalSetting texts to points, and the base size written back as text.
#include "proto/TypographicSettings.h"

#include <gtest/gtest.h>

namespace {

namespace NM = EquationModel;
using NativeData::loadTypographicSettings;

// Entry 0 is the full size, on which sizes and spaces given as percentages are based.
NM::GlobalSetting withFull(const std::string& full) {
  NM::GlobalSetting s = NativeData::defaultGlobalSetting();
  s.set_typesize(0, full);
  return s;
}

TEST(TypographicSettings, NewDocumentHasTheDefaultTexts) {
  const NM::GlobalSetting s = NativeData::defaultGlobalSetting();
  ASSERT_EQ(s.typesize_size(), 8);
  EXPECT_EQ(s.typesize(0), "12 points");
  EXPECT_EQ(s.typesize(1), "58 percentage");
  EXPECT_EQ(s.typesize(7), "1 points");
  ASSERT_EQ(s.space_size(), 33);
  EXPECT_EQ(s.space(13), "16.6667 percentage");
  EXPECT_EQ(s.space(23), "12.5 percentage");
  EXPECT_EQ(s.space(32), "20 percentage");
  EXPECT_EQ(s.style_size(), 0);

  const auto loaded = loadTypographicSettings(s);
  EXPECT_DOUBLE_EQ(loaded.typeSizes[0], 12);
  // 58 percent of the full size of 12 points is 6.96.
  EXPECT_DOUBLE_EQ(loaded.typeSizes[NM::TypeSize_Subscript], 6.96);
  EXPECT_DOUBLE_EQ(loaded.typeSizes[NM::TypeSize_DeltaIncrement], 1);
  EXPECT_DOUBLE_EQ(loaded.spaces[3], 5.4);
  // This slot is a plain ratio and not a length in points, so it does not scale with the full
  // size; further down "50 percentage" loads as 0.5.
  EXPECT_DOUBLE_EQ(loaded.spaces[17], 1.0);
}

TEST(TypographicSettings, FullSizeUnits) {
  // An inch is 72 points, as are 2.54 centimeters, and a pica is 12. A percentage has no base to
  // refer to in this entry, so it gives the default of 12, as do empty and unreadable texts. A
  // bare number counts as points.
  const std::pair<const char*, double> cases[] = {
      {"10 percentage", 12}, {"1 inches", 72},  {"2.54 centimeters", 72}, {"2 picas", 24}, {"14 points", 14},
      {"14 Points", 14},     {"9", 9},          {"", 12},                 {"abc", 12},     {"  16   points", 16},
  };
  for (const auto& [text, points] : cases)
    EXPECT_DOUBLE_EQ(loadTypographicSettings(withFull(text)).typeSizes[0], points) << '"' << text << '"';
  NM::GlobalSetting empty;
  EXPECT_DOUBLE_EQ(loadTypographicSettings(empty).typeSizes[0], 12) << "missing entry";
}

TEST(TypographicSettings, UnrecognisedOrMissingEntriesTakeTheirSlotDefaults) {
  NM::GlobalSetting s = NativeData::defaultGlobalSetting();
  // The capital letter makes the unit unknown for a space, so the slot returns to its default,
  // although "14 Points" is accepted for the full size above.
  s.set_space(9, "3 Points");
  s.set_space(17, "50 percentage");
  // This slot does not take a length: "6 points" is passed over and the default ratio of 1.0
  // remains.
  s.set_space(22, "6 points");
  s.set_space(4, "1 inches");
  s.set_typesize(1, "7 points");
  // An unknown unit brings back this entry's own default, 42 percent of the full size, which is
  // 5.04 points.
  s.set_typesize(2, "7 furlongs");
  s.set_typesize(7, "2 points");
  auto loaded = loadTypographicSettings(s);
  EXPECT_DOUBLE_EQ(loaded.spaces[9], 4.2) << "35 percentage of 12";
  EXPECT_DOUBLE_EQ(loaded.spaces[17], 0.5);
  EXPECT_DOUBLE_EQ(loaded.spaces[22], 1.0);
  EXPECT_DOUBLE_EQ(loaded.spaces[4], 72);
  EXPECT_DOUBLE_EQ(loaded.typeSizes[1], 7);
  EXPECT_DOUBLE_EQ(loaded.typeSizes[2], 0.42 * 12);
  EXPECT_DOUBLE_EQ(loaded.typeSizes[7], 2);
  // The default of entry 7 is a fixed 1 point and not a percentage.
  s.set_typesize(7, "2 furlongs");
  EXPECT_DOUBLE_EQ(loadTypographicSettings(s).typeSizes[7], 1);

  // Keeps only spaces 0 to 9 and raises the full size to 20, so the missing slots show that their
  // default percentages are taken from the document's own size and not from 12.
  NM::GlobalSetting shortList = withFull("20 points");
  while (shortList.space_size() > 10)
    shortList.mutable_space()->RemoveLast();
  shortList.set_space(2, "1 points");
  loaded = loadTypographicSettings(shortList);
  EXPECT_DOUBLE_EQ(loaded.spaces[2], 1);
  EXPECT_DOUBLE_EQ(loaded.spaces[10], 20);   // 100 percentage
  EXPECT_DOUBLE_EQ(loaded.spaces[29], 2);    // 10 percentage
}

TEST(TypographicSettings, SizesOfSizeInfo) {
  const auto loaded = loadTypographicSettings(NativeData::defaultGlobalSetting());
  NM::SizeInfo size;
  size.set_typesize(NM::TypeSize_Subscript);
  size.set_deltasize(0.5);
  // The delta is added to the size of the type: 6.96 + 0.5.
  EXPECT_DOUBLE_EQ(loaded.pointsOf(size), 7.46);
  // A value past the eight known sizes; proto3 keeps such numbers in an enumeration field. The
  // delta still applies, giving 12 + 0.5.
  size.set_typesize(static_cast<NM::TypeSize>(9));
  EXPECT_DOUBLE_EQ(loaded.pointsOf(size), 12.5) << "out of range reads as Full";
  size.set_usepointsize(true);
  size.set_pointsize(10);
  // An explicit point size overrides the type and leaves the delta out, so the result is 10 and
  // not 10.5.
  EXPECT_DOUBLE_EQ(loaded.pointsOf(size), 10);
}

TEST(TypographicSettings, BaseSizeIsWrittenInShortestFixedForm) {
  EXPECT_EQ(NativeData::formatPoints(14), "14 points");
  EXPECT_EQ(NativeData::formatPoints(10.5), "10.5 points");
  EXPECT_EQ(NativeData::formatPoints(12.25), "12.25 points");
  // A fraction without a finite decimal form is cut to eleven digits.
  EXPECT_EQ(NativeData::formatPoints(1.0 / 3), "0.33333333333 points");
  NM::GlobalSetting s = NativeData::defaultGlobalSetting();
  // The default list has 33 entries, so this one lands at index 33, and changing the base size
  // must leave it alone.
  s.add_space("kept");  // entries beyond the schema's use pass through
  NativeData::setBaseSize(s, 12.25);
  EXPECT_EQ(s.typesize(0), "12.25 points");
  EXPECT_EQ(s.space(33), "kept");
  EXPECT_DOUBLE_EQ(loadTypographicSettings(s).typeSizes[0], 12.25);
}

}  // namespace
