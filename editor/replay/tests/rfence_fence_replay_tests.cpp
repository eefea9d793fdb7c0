// Fences, bra-kets, horizontal braces and brackets, cases and long division
// replayed from the view state draw as the editor draws them, and records
// of theirs that do not fit their construct are refused.
#include <functional>
#include <string>
#include <vector>

#include "editor/construct/Braket.h"
#include "editor/construct/Fence.h"
#include "editor/construct/Fraction.h"
#include "editor/construct/HorizontalBrace.h"
#include "editor/construct/LongDivision.h"
#include "replay_picture_fixture.h"

namespace {

using namespace EquationConstruct;
using namespace vtree_test;

// Each construct is built as a model against the current scene and inserted. Its replay is then
// either compared with the editor's picture or fed a damaged record that must be refused. Both
// uses share the list from everyKind.
class FenceReplay : public ReplayPictureTest {
protected:
  // Replaces the fixture's scene with an empty one, so a case's row holds just its own text and
  // construct. Models take the scene as an argument, so build them after this call.
  void freshScene() { scene = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile())); }

  // a/b: content tall enough that the delimiters stretch.
  EquationModel::SubPhrase tall() const {
    // The fraction stands between two text runs, and the run after it is present though empty, as
    // in the other phrases built in these tests.
    return makePhraseModel({text(u"x+"), Fraction::makeModel(*scene, letters(u"a"), letters(u"b"), attr(), false),
                            text(u"")});
  }
  // The cells form one flat list, row by row, a value followed by its condition. Six cells
  // therefore make three rows, and callers must pass an even number.
  EquationModel::View cases(const std::vector<EquationModel::SubPhrase>& cells) const {
    EquationModel::Cases m;
    for (const auto& c : cells)
      *m.add_child() = c;
    m.set_left_glyph_name("123");
    *m.mutable_attribute() = TextAttribute::toModel(*scene, attr());
    EquationModel::View v;
    v.set_view_type(EquationModel::ViewType_Cases);
    v.mutable_content()->PackFrom(m);
    return v;
  }

  using Build = std::function<EquationModel::View(FenceReplay&)>;
  // The builder runs only when a test calls it, and it gets the fixture as an argument, so it uses
  // the scene that freshScene has just made. An entry that gives no share keeps 0.05.
  struct Case {
    std::string name;
    Build build;
    // Long thin horizontal strokes: the editor's hinted glyph against its
    // outline differs along the whole stroke at scale 1.
    double share = 0.05;
  };

  // An entry added here is both drawn and damaged. The refusal test pops and copies the last child
  // of the construct's record, so a kind listed here needs at least one slot.
  std::vector<Case> everyKind() const {
    std::vector<Case> kinds;
    const std::pair<const char*, const char*> pairs[] = {
        {"parenleft", "parenright"}, {"bracketleft", "bracketright"}, {"uni27E6", "uni27E7"},
        {"bar", "bar"},              {"uni2016", "uni2016"},          {"uni2308", "uni2309"},
        {"uni230A", "uni230B"},      {"braceleft", "braceright"},     {"uni27E8", "uni27E9"}};
    // The lambda copies the two pointers, not the array they come from. They point to string
    // literals, so they stay valid after this function returns.
    for (const auto& [l, r] : pairs)
      kinds.push_back({std::string("fence ") + l, [l, r](FenceReplay& t) {
                         return PartitionBox::makeModel(*t.scene, l, r, t.tall(), t.attr());
                       }});
    // Delimiters that do not mirror each other, among them a reversed pair of brackets, so the
    // replay cannot pass by deriving one side from the other.
    const std::pair<const char*, const char*> intervals[] = {
        {"bracketleft", "parenright"}, {"bracketright", "bracketleft"}, {"", "uni27E9"}};
    for (const auto& [l, r] : intervals)
      kinds.push_back({std::string("interval ") + l + "," + r, [l, r](FenceReplay& t) {
                         return Interval::makeModel(*t.scene, l, r, t.tall(), t.attr());
                       }});
    for (const char* name : {"braceleft", "uni27E6", "bar"})
      kinds.push_back({std::string("left ") + name, [name](FenceReplay& t) {
                         return LeftSingleGroup::makeModel(*t.scene, name, t.tall(), t.attr());
                       }});
    for (const char* name : {"braceright", "uni27E7", "uni2016"})
      kinds.push_back({std::string("right ") + name, [name](FenceReplay& t) {
                         return RightSingleGroup::makeModel(*t.scene, name, t.tall(), t.attr());
                       }});
    // One slot holds the tall phrase and the other a single letter, so the two sides of the
    // construct differ in height.
    kinds.push_back({"braket", [](FenceReplay& t) {
                       return BraketNotation::makeModel(*t.scene, t.tall(), t.letters(u"\u03C8"), t.attr());
                     }});
    kinds.push_back({"bra", [](FenceReplay& t) {
                       return BraketNotationWithoutRightPart::makeModel(*t.scene, t.tall(), t.attr());
                     }});
    kinds.push_back({"ket", [](FenceReplay& t) {
                       return BraketNotationWithoutLeftPart::makeModel(*t.scene, t.letters(u"0"), t.attr());
                     }});
    // The brace spans a long, low row and the bracket a tall one. Both are drawn with the label
    // above and below, with 0.08 allowed instead of 0.05.
    for (bool top : {true, false}) {
      const std::string where = top ? " label on top" : " label below";
      kinds.push_back({"brace" + where, [top](FenceReplay& t) {
                         return HorizontalBrace::makeModel(*t.scene, t.letters(u"a+b+c+d"), t.letters(u"n"), top,
                                                           t.attr());
                       },
                       0.08});
      kinds.push_back({"bracket" + where, [top](FenceReplay& t) {
                         return HorizontalBracket::makeModel(*t.scene, t.tall(), t.letters(u"k"), top, t.attr());
                       },
                       0.08});
    }
    kinds.push_back({"cases of one row", [](FenceReplay& t) {
                       return t.cases({t.letters(u"1"), t.letters(u"x>0")});
                     }});
    // Rows of different heights, a narrow value and an empty condition.
    kinds.push_back({"cases of three rows", [](FenceReplay& t) {
                       return t.cases({t.tall(), t.letters(u"x\u22650"), t.letters(u"0"), t.letters(u""),
                                       t.letters(u"\u2212x"), t.letters(u"otherwise")});
                     }});
    kinds.push_back({"long division", [](FenceReplay& t) {
                       return LongDivision::makeModel(*t.scene, t.letters(u"1024"), t.attr());
                     }});
    kinds.push_back({"long division with quotient", [](FenceReplay& t) {
                       return LongDivisionWithUp::makeModel(*t.scene, t.tall(), t.letters(u"32"), t.attr());
                     }});
    return kinds;
  }
};

TEST_F(FenceReplay, EveryKindDrawsAsInTheEditor) {
  for (const Case& k : everyKind()) {
    // The scene must be replaced before build runs, because the model is made against it.
    freshScene();
    type(u"y=");
    insert(k.build(*this));
    // Text after the construct makes its width count: if the replay advanced by a different
    // amount, the "+1" would be drawn shifted.
    type(u"+1");
    expectReplayMatches(k.name, k.share);
  }
}

TEST_F(FenceReplay, NestedColouredSizedAndInDisplayMode) {
  // A bra-ket inside a fence inside cases, in red at 20 points.
  const TextAttribute red = redAt20Points();
  // Built from the inside out, since each model has to exist before the phrase that holds it. The
  // red attribute is passed at each level and to the empty runs around each construct.
  const auto braket = BraketNotation::makeModel(*scene, letters(u"a"), tall(), red);
  const auto fence =
      PartitionBox::makeModel(*scene, "uni27E8", "uni27E9", makePhraseModel({text(u"", red), braket, text(u"", red)}),
                              red);
  // Two rows: the first has the fence as its value, and in the second both cells are empty.
  insert(cases({makePhraseModel({text(u"", red), fence, text(u"", red)}), letters(u"if n>0"), letters(u""),
                letters(u"")}));
  // The label slot is empty here, and it is set below the body.
  insert(HorizontalBrace::makeModel(*scene, tall(), letters(u""), false, attr()));
  expectReplayMatches("nested fences");
  // The scene keeps its contents, so the second comparison covers the same constructs under the
  // other layout mode.
  scene->setLayoutMode(1);
  expectReplayMatches("nested fences in display mode");
}

// Delimiter variants and assemblies differ from font to font.
TEST_F(FenceReplay, EveryShippedMathFont) {
  // The helper's result must be at least 7, so a run that found no fonts fails instead of passing
  // without comparing anything.
  EXPECT_GE(inEveryShippedMathFont([this](const std::string& name) {
              insert(PartitionBox::makeModel(*scene, "braceleft", "braceright", tall(), attr()));
              insert(BraketNotation::makeModel(*scene, letters(u"a"), tall(), attr()));
              insert(cases({tall(), letters(u"x>0"), letters(u"0"), letters(u"")}));
              insert(Interval::makeModel(*scene, "bracketleft", "parenright", tall(), attr()));
              expectReplayMatches(name);
            }),
            7);
}

// The construct record after "y=": the row's second child.
ViewStateRecord& constructRecord(ViewStateDocument& d) { return d.root.children.at(0).children.at(1); }

TEST_F(FenceReplay, RecordsThatDoNotFitTheirConstructAreRefused) {
  using Change = std::function<void(ViewStateRecord&)>;
  const std::vector<std::pair<std::string, Change>> changes = {
      {"a slot too few", [](ViewStateRecord& r) { r.children.pop_back(); }},
      {"a slot too many", [](ViewStateRecord& r) { r.children.push_back(r.children.back()); }},
      {"a run too few", [](ViewStateRecord& r) { r.glyphRuns.pop_back(); }},
      {"a run too many", [](ViewStateRecord& r) { r.glyphRuns.push_back(r.glyphRuns.front()); }},
      {"a run not finite", [](ViewStateRecord& r) { r.glyphRuns.back().shift = NAN; }},
      {"an offset not finite", [](ViewStateRecord& r) {
         // An outline id is appended together with the offset, so both lists grow by one and the
         // infinite value is what is wrong, not a difference in length. A run without ids gets 0.
         auto& run = r.glyphRuns.front();
         run.offsets.push_back(INFINITY);
         run.outlineIds.push_back(run.outlineIds.empty() ? 0 : run.outlineIds.front());
       }},
  };
  for (const Case& k : everyKind()) {
    freshScene();
    type(u"y=");
    insert(k.build(*this));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->exportViewState(bytes)) << k.name;
    auto doc = ViewStateReader::read(bytes);
    ASSERT_TRUE(doc) << k.name;
    for (const auto& [what, change] : changes) {
      // Each change starts from a new copy of the intact document, so one fault cannot cause the
      // refusal of the next.
      auto copy = std::make_shared<ViewStateDocument>(*doc);
      ViewStateRecord& r = constructRecord(*copy);
      // Long divisions draw no glyphs: their run changes do not apply.
      if (r.glyphRuns.empty() && what.find("run") != std::string::npos)
        continue;
      // Skipping goes by the words in the change's name. A new change that touches glyph runs
      // needs "run" or "offset" in its name, or front and back would be called on an empty vector.
      if (r.glyphRuns.empty() && what.find("offset") != std::string::npos)
        continue;
      change(r);
      std::string error;
      EXPECT_FALSE(replayViewState(copy, error)) << k.name << ": " << what;
      // A refusal has to come with a reason, so a bare false is not enough.
      EXPECT_FALSE(error.empty()) << k.name << ": " << what;
    }
  }
}

TEST_F(FenceReplay, CasesWithAnOddCellOrABadBraceWidthAreRefused) {
  // Nothing is typed first, yet constructRecord still takes the row's second child: the test
  // relies on a text record standing before the construct even when it is empty.
  insert(cases({letters(u"1"), letters(u"x>0"), letters(u"0"), letters(u"x\u22640")}));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  auto doc = ViewStateReader::read(bytes);
  ASSERT_TRUE(doc);
  // Of the four cells, the first change leaves three, which is no whole number of rows, and the
  // second leaves none. The width 1e30 is finite, so a check for NaN and infinity alone would let
  // it through.
  const std::vector<std::function<void(ViewStateRecord&)>> changes = {
      [](ViewStateRecord& r) { r.children.pop_back(); },
      [](ViewStateRecord& r) { r.children.clear(); },
      [](ViewStateRecord& r) { r.leftFenceWidth = NAN; },
      [](ViewStateRecord& r) { r.leftFenceWidth = 1e30f; },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    auto copy = std::make_shared<ViewStateDocument>(*doc);
    changes[i](constructRecord(*copy));
    std::string error;
    EXPECT_FALSE(replayViewState(copy, error)) << i;
    EXPECT_FALSE(error.empty()) << i;
  }
}

}  // namespace
