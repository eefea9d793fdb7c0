// The view state of a line holding every integral kind, the limit and the
// three stacks, exported with each math font we ship and read back by the
// stream reader.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "editor/construct/Integral.h"
#include "editor/construct/Limit.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/ViewStateReader.h"

namespace {

using namespace EquationConstruct;

// Collects the .otf files as full paths. A missing folder gives an empty list and so no test
// instances, which the macro at the end of the file permits.
std::vector<std::string> shippedMathFonts() {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(TQ_SOURCE_DIR) / "build-resources" / "Fonts";
  if (std::filesystem::exists(dir))
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".otf")
        out.push_back(e.path().string());
  // Directory iteration has no defined order. Sorting keeps the order of the test instances the
  // same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

// Copies the bytes because a payload may begin with a single style byte, which leaves the floats
// after it unaligned. The caller must make sure that offset + 4 lies within the vector.
float floatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  float v = 0;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

class EveryMathFont : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryMathFont, IntegralsAndLimitsExportRecordsTheReaderAccepts) {
  auto scene = createHostlessTypesetScene(installedEditorFontSet(GetParam()));
  ASSERT_TRUE(scene);
  const TextAttribute full = TypesetScene::defaultAttribute();
  const TextAttribute small = scriptTextAttribute(full);
  auto slot = [&](const std::u16string& s, const TextAttribute& a) {
    return SubPhrase::create(scene, a, {makeText(scene, s, a)});
  };
  // This integral and the next keep their concrete type in a variable, because glyphName is read
  // from them after the list below has reduced them to View pointers.
  auto beside = Integral_SWithMainSlot::create(scene, full, slot(u"f", full), slot(u"D", small), 0x222C, true, false);
  auto besideAgain =
      Integral_SNWithMainSlot::create(scene, full, slot(u"g", full), slot(u"0", small), slot(u"1", small), 0x222C,
                                      false);
  // The order matters: kinds and slotCounts further down run parallel to this list, its first
  // seven entries are the integrals, and constructs[7] is cast to Limit.
  std::vector<std::shared_ptr<View>> constructs{
      Integral::create(scene, full, 0x222B, true),
      IntegralWithMainSlot::create(scene, full, slot(u"h", full), 0x222E, true, false),
      Integral_S::create(scene, full, 0x222F, slot(u"S", small), true),
      Integral_SN::create(scene, full, 0x2230, slot(u"a", small), slot(u"b", small)),
      beside,
      besideAgain,
      Integral_SNWithMainSlot::create(scene, full, slot(u"k", full), slot(u"0", small), slot(u"1", small), 0x222D,
                                      true),
      Limit::create(scene, full, slot(u"x", small), slot(u"a", small)),
      LimitStyleStackWithSuper::create(scene, full, slot(u"A", full), slot(u"n", small), true),
      LimitStyleStackWithSub::create(scene, full, slot(u"B", full), slot(u"k", small), true),
      LimitStyleStackWithSubAndSuper::create(scene, full, slot(u"C", full), slot(u"0", small), slot(u"1", small))};
  // Text and construct alternate, beginning with an empty text, so construct i ends up at index 1
  // + 2 * i of the row. The limit, i = 7, is row[15].
  std::vector<std::shared_ptr<View>> chain{makeText(scene, u"", full)};
  for (auto& c : constructs) {
    ASSERT_TRUE(c);
    chain.push_back(c);
    chain.push_back(makeText(scene, u"+", full));
  }
  auto line = scene->rootPile->row(0);
  line->insertPhraseAfter(line->lastText(), SubPhrase::create(scene, full, chain));

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  const auto& row = doc->root.children.at(0).children;
  const std::vector<uint8_t> kinds{44, 18, 43, 78, 10, 53, 53, 54, 51, 61, 75};
  // Eleven constructs give 1 + 22 = 23 children. The chain's leading empty text therefore joins
  // the row's own text and does not add a record. The size must hold before the fixed indices
  // below are used.
  ASSERT_EQ(row.size(), 1 + 2 * kinds.size());
  const std::vector<size_t> slotCounts{0, 1, 1, 2, 2, 3, 3, 2, 2, 2, 3};
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(i);
    const ViewStateRecord& r = row[1 + 2 * i];
    EXPECT_EQ(r.kind, kinds[i]);
    EXPECT_EQ(r.children.size(), slotCounts[i]);
    for (const auto& child : r.children)
      EXPECT_EQ(child.kind, 2);  // every slot exists
    if (i < 7) {
      // The sign's size and metrics as laid out; its outline is defined.
      auto* own = dynamic_cast<const Construct*>(constructs[i].get());
      ASSERT_TRUE(own);
      // The sign carries its own point size in the record, that of type size 3, independent of the
      // full size its slots are set in.
      EXPECT_TRUE(r.state.usePointSize);
      EXPECT_NEAR(r.state.pointSize, scene->typography.typeSizePoints(3), 1e-4);
      EXPECT_LT(r.glyphOutlineId, doc->outlines.size());
      // Some payloads start with a style byte, so the length is rounded down to whole floats and
      // the remainder is the offset of the first one. With 41 bytes, floats is 40, the first float
      // starts at 1 and the second, inkTop, at 5. It is negated because values above the baseline
      // are negative.
      const size_t floats = r.payload.size() - (r.payload.size() % 4);
      EXPECT_GT(-floatAt(r.payload, r.payload.size() - floats + 4), 5.0f);  // inkTop above the baseline
    }
  }
  // The glyph name of the sign beside its limits: written once, with the
  // font's italic correction or 0.
  EXPECT_EQ(row[9].glyphName, beside->glyphName);
  // row[11] is construct 5 and row[13] construct 6, the triple integral with its limits in sum
  // style. The latter writes no glyph name, and its style byte is 1 where the signs with limits
  // beside them have 0.
  EXPECT_EQ(row[11].glyphName, besideAgain->glyphName);
  EXPECT_TRUE(row[13].glyphName.empty());  // sum style
  EXPECT_EQ(row[9].payload.at(0), 0);      // the style byte
  EXPECT_EQ(row[13].payload.at(0), 1);
  EXPECT_FALSE(beside->glyphName.empty());
  // The expectation above does not stop the test, so an empty name is kept out of the search.
  if (!beside->glyphName.empty()) {
    int count = 0;
    for (const auto& [name, correction] : doc->glyphNames)
      if (name == beside->glyphName) {
        // Two constructs in the line use the sign 0x222C. An entry written per construct instead
        // of per name would make the count 2.
        ++count;
        int32_t expected = 0;
        // When the font has no correction for the glyph, the expected value is set to 0 again,
        // whatever the call left in it.
        if (!scene->mathFontTables()->italicsCorrection(name, expected))
          expected = 0;
        EXPECT_EQ(correction, expected);
      }
    EXPECT_EQ(count, 1);
  }
  // The limit's 18 floats: "lim" and the arrow as laid out.
  auto lim = std::static_pointer_cast<Limit>(constructs[7]);
  // This payload has no leading style byte, so its floats start at offset 0. Float 13 begins at
  // byte 13 * 4 = 52.
  EXPECT_FLOAT_EQ(floatAt(row[15].payload, 0), lim->limAdvance);
  EXPECT_FLOAT_EQ(floatAt(row[15].payload, 13 * 4), lim->arrowAdvance);
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryMathFont, ::testing::ValuesIn(shippedMathFonts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = std::filesystem::path(info.param).stem().string();
                           // Test names may hold letters, digits and underscores only, so a stem
                           // like "Some-Font" becomes "Some_Font". The cast matters because
                           // isalnum is undefined for negative char values.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           return name;
                         });
// Without this, googletest reports a failure when the font folder yields no parameters.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryMathFont);

}  // namespace
