// What inserting native data at the caret inserts.
#include "NativeDataTestSupport.h"
#include "proto/NativeDataImport.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;
namespace NM = EquationModel;
using NativeData::InsertKind;
using NativeData::planInsert;

// Packs the given lines into a document that also carries a type size and isPile, so that a test
// can see whether these settings survive the import.
NM::View document(std::initializer_list<std::initializer_list<NM::View>> lines) {
  NM::LineList list;
  for (const auto& line : lines) {
    NM::Line* l = list.add_line();
    for (const auto& child : line)
      *l->add_child() = child;
  }
  list.mutable_globalsetting()->add_typesize("14 points");
  list.set_ispile(true);
  return NativeData::packed(list);
}

// With true as the second argument a one-line document loses its line wrapper: a lone text comes
// back as Text, several children as a Phrase.
TEST(NativeDataImport, OneLineDocumentImportsInline) {
  const auto emptyLine = planInsert(document({{NativeData::textView()}}), true);
  EXPECT_EQ(emptyLine.kind, InsertKind::Text);
  EXPECT_EQ(emptyLine.text.fragmentlist_size(), 0);
  EXPECT_FALSE(emptyLine.lines.has_globalsetting()) << "the document's settings are not used";

  const auto phrase = planInsert(document({{textView("a"), fractionView(), textView("b")}}), true);
  ASSERT_EQ(phrase.kind, InsertKind::Phrase);
  EXPECT_EQ(phrase.phrase.child_size(), 3);
  EXPECT_FALSE(phrase.phrase.has_attribute());
  EXPECT_EQ(phrase.phrase.child_id(), 0u);
}

TEST(NativeDataImport, OtherRootsGoByTheirKind) {
  const auto twoLines = planInsert(document({{textView("a")}, {textView("b")}}), true);
  ASSERT_EQ(twoLines.kind, InsertKind::Lines);
  EXPECT_EQ(twoLines.lines.line_size(), 2);
  EXPECT_EQ(twoLines.lines.globalsetting().typesize(0), "14 points");

  EXPECT_EQ(planInsert(document({{textView("a")}}), false).kind, InsertKind::Lines) << "paste keeps the lines";
  EXPECT_EQ(planInsert(textView("x"), false).kind, InsertKind::Text);
  EXPECT_EQ(planInsert(NativeData::packed(NativeData::emptyPhrase()), false).kind, InsertKind::Phrase);

  // The known kinds run from 0 to 63, so 64 is the first number past them.
  NM::View outOfRange = textView("x");
  outOfRange.set_view_type(static_cast<NM::ViewType>(64));
  // A fraction is taken along inside a line, as the phrase test above shows, but as the root it
  // inserts nothing, just like a Null, an unknown kind or a mislabelled View.
  for (const NM::View& ignored : {fractionView(), NativeData::packed(NM::Null()), outOfRange,
                                  mislabelled(NM::ViewType_LineList, NM::Matrix())})
    EXPECT_EQ(planInsert(ignored, true).kind, InsertKind::Nothing);
}

TEST(NativeDataImport, PileSettingsComeOnlyFromAPileAndOnlyWhenValid) {
  NM::LineList lines;
  lines.set_horizontalalignment(NM::RightJustification);
  // The settings need isPile both present and true; an alignment that is set does not help without
  // it.
  EXPECT_FALSE(NativeData::pileSettingsOf(lines)) << "isPile absent";
  lines.set_ispile(false);
  EXPECT_FALSE(NativeData::pileSettingsOf(lines));

  lines.set_ispile(true);
  lines.set_verticalalignment(static_cast<NM::VerticalAlignment>(7));
  // Offsets are cut to 16 bits: 70000 - 65536 = 4464.
  lines.set_nudgex(70000);
  auto s = NativeData::pileSettingsOf(lines);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->horizontalAlignment, NM::RightJustification);
  EXPECT_FALSE(s->verticalAlignment) << "out of range leaves the pile's own";
  EXPECT_EQ(s->nudgeX, 4464);
  EXPECT_FALSE(s->nudgeY);

  lines.set_horizontalalignment(NM::HorizontalAlignmentNone);
  EXPECT_FALSE(NativeData::pileSettingsOf(lines)->horizontalAlignment);

  // Where pileSettingsOf leaves an unusable value empty, these fall back: 0 gives centred or the
  // top line, while 5 and 4 name real alignments and pass.
  EXPECT_EQ(NativeData::documentHorizontalAlignment(0), NM::Centered);
  EXPECT_EQ(NativeData::documentHorizontalAlignment(5), NM::DecimalPointAlignment);
  EXPECT_EQ(NativeData::documentVerticalAlignment(4), NM::AlignmentWithBaselineOfCenterLine);
  EXPECT_EQ(NativeData::documentVerticalAlignment(0), NM::AlignmentWithBaselineOfTopLine);
}

}  // namespace
