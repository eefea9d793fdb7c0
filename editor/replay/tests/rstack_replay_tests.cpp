// Accents, slot decorations, arrows with slots, symbol stacks, binomials,
// limit stacks, underscripted words and padding replayed from their view
// state draw as the editor draws them.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "editor/construct/Accent.h"
#include "editor/construct/ArrowStack.h"
#include "editor/construct/ArrowWithSlots.h"
#include "editor/construct/Binomial.h"
#include "editor/construct/DualStack.h"
#include "editor/construct/Fraction.h"
#include "editor/construct/SlotDecorations.h"
#include "editor/view/TypographySettings.h"
#include "replay_picture_fixture.h"

namespace {

using namespace EquationConstruct;

using Maker = std::function<EquationModel::View()>;
// The makers capture the fixture and read its scene when called, not when listed. A whole list can
// thus be built first, although expectEachReplays gives each case a new scene.
struct Case {
  std::string name;
  Maker make;
  // Thin stretched arrows are hinted onto whole pixels in the editor and
  // drawn from their outlines in the replay: more edge pixels differ.
  double share = 0.05;
};
// Five times the default share. The vectors and the double arrows use it, while the single arrows
// and symbol stacks keep 0.05.
constexpr double kHintedShafts = 0.25;

// Three functions list the cases and expectEachReplays runs them one by one. The later tests put
// several constructs into one scene instead, to cover nesting and damaged records.
class ReplayedMarksAndStacks : public vtree_test::ReplayPictureTest {
protected:
  // The messages filled in by hand below store the attribute in its model form, whereas the
  // makeModel functions take attr() directly.
  EquationModel::TextAttribute modelAttr() const { return TextAttribute::toModel(*scene, attr()); }

  // Wraps a message in a view. The type and the message are passed separately and nothing here
  // compares them, so the caller must keep the two in step.
  template <class Message>
  EquationModel::View pack(EquationModel::ViewType type, const Message& m) const {
    EquationModel::View v;
    v.set_view_type(type);
    v.mutable_content()->PackFrom(m);
    return v;
  }

  EquationModel::View underBrace(const EquationModel::SubPhrase& child) const {
    EquationModel::UnderBrace m;
    *m.mutable_child() = child;
    *m.mutable_attribute() = modelAttr();
    return pack(EquationModel::ViewType_UnderBrace, m);
  }
  EquationModel::View overBrace(const EquationModel::SubPhrase& child) const {
    EquationModel::OverBrace m;
    *m.mutable_child() = child;
    *m.mutable_attribute() = modelAttr();
    return pack(EquationModel::ViewType_OverBrace, m);
  }
  // The word is a plain string in the message, not a phrase, so the slot below it is the only
  // child.
  EquationModel::View word(const std::string& w, const EquationModel::SubPhrase& child) const {
    EquationModel::UnderscriptedWord m;
    m.set_word(w);
    *m.mutable_child() = child;
    *m.mutable_attribute() = modelAttr();
    return pack(EquationModel::ViewType_UnderscriptedWord, m);
  }
  // Padding has a length and an attribute but no slot, unlike the other constructs listed in this
  // class.
  EquationModel::View padding(double length) const {
    EquationModel::Padding m;
    m.set_length(length);
    *m.mutable_attribute() = modelAttr();
    return pack(EquationModel::ViewType_Padding, m);
  }

  // Each construct alone between two letters, replayed at scales 1 and 2.
  void expectEachReplays(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // A new scene keeps earlier cases out of the picture. It has to be in place before c.make()
      // runs, since the maker builds against it.
      scene = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
      // A failure here returns from this helper, so the remaining cases of the list are not run.
      ASSERT_TRUE(scene);
      type(u"a");
      insert(c.make());
      // The letter after the construct shows its width: a different advance in the replay would
      // move the "b".
      type(u"b");
      expectReplayMatches(c.name, c.share);
    }
  }

  // Gives 31 cases: 11 single accents, 5 other marks, 4 lines, 5 vectors, 4 strikes and 2 boxes.
  // Loop variables are captured by value, because the makers run after the loops have ended.
  std::vector<Case> marks() {
    std::vector<Case> out;
    // A single italic letter: the accent sits on the font's attachment point.
    for (char16_t accent : {u'\u0300', u'\u0301', u'\u0302', u'\u0303', u'\u0304', u'\u0306', u'\u0307', u'\u0308',
                            u'\u030C', u'\u20D7', u'\u20DB'})
      out.push_back({"accent " + std::to_string(int(accent)),
                     [this, accent] { return Accent::makeModel(*scene, accent, letters(u"f"), attr()); }});
    // The same tilde as in the list above, but over five characters, so the accent has to span a
    // row instead of sitting on one letter.
    out.push_back({"wide accent", [this] { return Accent::makeModel(*scene, u'\u0303', letters(u"xyz+1"), attr()); }});
    out.push_back({"arc", [this] { return Accent::makeModel(*scene, u'\u25E0', letters(u"AB"), attr()); }, 0.08});
    out.push_back({"joint status", [this] { return Accent::makeModel(*scene, u'\u25E2', letters(u"n"), attr()); }});
    out.push_back({"over brace", [this] { return overBrace(letters(u"a+b+c")); }});
    out.push_back({"under brace", [this] { return underBrace(letters(u"x+y")); }});
    for (bool twice : {false, true}) {
      out.push_back({"over line " + std::to_string(twice),
                     [this, twice] { return OverLine::makeModel(*scene, letters(u"AB"), attr(), twice); }});
      out.push_back({"under line " + std::to_string(twice),
                     [this, twice] { return UnderLine::makeModel(*scene, letters(u"gy"), attr(), twice); }});
    }
    // under, harpoon, left, right
    const bool vectors[][4] = {{false, false, false, true}, {true, false, true, false}, {false, true, true, false},
                               {true, true, false, true},   {false, false, true, true}};
    // Capturing v by copy copies the whole array of four flags into the maker, which outlives the
    // local table. The name spells out the flags: the second row gives "vector 1010", an arrow
    // below with a left head.
    for (const auto& v : vectors)
      out.push_back({"vector " + std::to_string(v[0]) + std::to_string(v[1]) + std::to_string(v[2]) +
                         std::to_string(v[3]),
                     [this, v] { return Vector::makeModel(*scene, letters(u"AB"), attr(), v[0], v[1], v[2], v[3]); },
                     kHintedShafts});
    const bool strikes[][3] = {{true, false, false}, {false, true, false}, {false, false, true}, {false, true, true}};
    // As with the vectors, the maker holds its own copy of the three flags. The last row sets two
    // of them at once, giving "strike 011".
    for (const auto& k : strikes)
      out.push_back({"strike " + std::to_string(k[0]) + std::to_string(k[1]) + std::to_string(k[2]),
                     [this, k] { return OverstrikeCrossOut::makeModel(*scene, letters(u"x+1"), attr(), k[0], k[1], k[2]); }});
    // The first flag is false here and true in the next case, so the two boxes cover both of its
    // values as well as two choices of sides.
    out.push_back({"box all sides",
                   [this] { return Box::makeModel(*scene, letters(u"E=mc"), attr(), false, true, true, true, true); }});
    out.push_back({"box left and top",
                   [this] { return Box::makeModel(*scene, letters(u"q"), attr(), true, true, false, true, false); }});
    return out;
  }

  // Gives 27 cases: three slot arrangements for each of 3 head choices, 4 double arrow shapes and
  // 2 symbols, that is 9 + 12 + 6.
  std::vector<Case> arrows() {
    std::vector<Case> out;
    // The combination without a head at either end is left out.
    const bool heads[][2] = {{true, false}, {false, true}, {true, true}};
    for (const auto& h : heads) {
      const std::string k = std::to_string(h[0]) + std::to_string(h[1]);
      out.push_back({"single up " + k,
                     [this, h] { return SingleArrowWithUpSlot::makeModel(*scene, letters(u"f"), attr(), h[0], h[1]); }});
      out.push_back({"single bottom " + k, [this, h] {
                       return SingleArrowWithBottomSlot::makeModel(*scene, letters(u"x+y"), attr(), h[0], h[1]);
                     }});
      out.push_back({"single both " + k, [this, h] {
                       return SingleArrowWithUpAndBottomSlot::makeModel(*scene, letters(u"abc"), letters(u"n"), attr(),
                                                                        h[0], h[1]);
                     }});
    }
    // harpoon, long over short, short over long
    const bool pairs[][3] = {{false, false, false}, {true, true, false}, {true, false, true}, {false, true, false}};
    // No row asks for long over short and short over long together. The suffix spells out the
    // flags, so the second row gives "double up 110".
    for (const auto& p : pairs) {
      const std::string k = std::to_string(p[0]) + std::to_string(p[1]) + std::to_string(p[2]);
      out.push_back({"double up " + k, [this, p] {
                       return DoubleArrowWithUpSlot::makeModel(*scene, letters(u"k"), attr(), p[0], p[1], p[2]);
                     }, kHintedShafts});
      out.push_back({"double bottom " + k, [this, p] {
                       return DoubleArrowWithBottomSlot::makeModel(*scene, letters(u"x+1"), attr(), p[0], p[1], p[2]);
                     }, kHintedShafts});
      out.push_back({"double both " + k, [this, p] {
                       return DoubleArrowWithUpAndBottomSlot::makeModel(*scene, letters(u"T"), letters(u"gh"), attr(),
                                                                        p[0], p[1], p[2]);
                     }, kHintedShafts});
    }
    for (char16_t symbol : {u'\u2190', u'\u2192'}) {
      // The name carries the character's code in decimal: U+2190 gives "above stack 8592" and
      // U+2192 gives 8594.
      const std::string k = std::to_string(int(symbol));
      out.push_back({"above stack " + k,
                     [this, symbol] { return AboveStack::makeModel(*scene, symbol, letters(u"f"), attr()); }});
      out.push_back({"below stack " + k,
                     [this, symbol] { return BelowStack::makeModel(*scene, symbol, letters(u"abc"), attr()); }});
      out.push_back({"dual stack " + k, [this, symbol] {
                       return DualStack::makeModel(*scene, symbol, letters(u"up"), letters(u"n"), attr());
                     }});
    }
    return out;
  }

  std::vector<Case> stacks() {
    return {
        {"binomial", [this] { return Binomial::makeModel(*scene, letters(u"n"), letters(u"k"), attr()); }},
        {"tall binomial",
         [this] {
           // The fraction is made inside the maker, so it belongs to the same scene as the
           // binomial around it. It makes the upper slot much taller than the lower one.
           const auto f = Fraction::makeModel(*scene, letters(u"a"), letters(u"b"), attr(), false);
           return Binomial::makeModel(*scene, makePhraseModel({text(u""), f, text(u"")}), letters(u"k+1"), attr());
         }},
        {"limit stack", [this] { return LimitStack::makeModel(*scene, letters(u"max"), letters(u"i"), attr()); }},
        {"underscripted word", [this] { return word("lim", letters(u"x")); }},
        {"padding", [this] { return padding(7.5); }},
    };
  }
};

TEST_F(ReplayedMarksAndStacks, AccentsAndSlotDecorations) { expectEachReplays(marks()); }

TEST_F(ReplayedMarksAndStacks, ArrowsWithSlotsAndSymbolStacks) { expectEachReplays(arrows()); }

TEST_F(ReplayedMarksAndStacks, BinomialsLimitStacksWordsAndPadding) { expectEachReplays(stacks()); }

// Nested three deep, in colour and at 20 points, with an empty slot, in
// both layout modes (the binomial's stack follows the mode).
TEST_F(ReplayedMarksAndStacks, NestedColouredSizedAndInBothModes) {
  // Starts from the default attribute and changes only colour and size, so its other settings
  // match the surrounding text.
  TextAttribute red = attr();
  red.setColor(TextColor(0, "", 1000, 0, 0));
  SizeInfo big;
  big.usePointSize = true;
  big.pointSize = 20;
  red.setSizeInfo(big);
  // Puts a construct between two empty runs. The runs carry their own attribute, so they are given
  // the red one too.
  auto row = [&](const EquationModel::View& v) {
    return makePhraseModel({text(u"", red), v, text(u"", red)});
  };
  // This phrase is a single empty run, the innermost slot of the nest. The vector goes into the
  // binomial's upper slot, the binomial into the arrow, and the arrow under the accent.
  const auto vector = Vector::makeModel(*scene, makePhraseModel({text(u"", red)}), red, false, false, false, true);
  const auto binomial = Binomial::makeModel(*scene, row(vector), makePhraseModel({text(u"k", red)}), red);
  const auto arrow = DoubleArrowWithUpAndBottomSlot::makeModel(*scene, row(binomial), makePhraseModel({text(u"x", red)}),
                                                              red, true, false, false);
  type(u"y=");
  insert(Accent::makeModel(*scene, u'\u0302', row(arrow), red));
  // Stands beside the red nest in the default attribute, with its second slot empty.
  insert(DualStack::makeModel(*scene, u'\u2192', letters(u"a"), letters(u""), attr()));
  expectReplayMatches("nested marks and stacks");
  // Only the mode changes, so the second comparison draws the same constructs laid out anew.
  scene->setLayoutMode(1);
  expectReplayMatches("nested marks and stacks, display");
}

// Records that contradict their kind are refused with a reason.
TEST_F(ReplayedMarksAndStacks, HostileRecordsAreRefused) {
  // One row holds all the constructs to be damaged, one of each kind. The lookup below returns the
  // first record of a kind, so a second construct of the same kind would not be reached.
  type(u"a");
  insert(Accent::makeModel(*scene, u'\u0302', letters(u"f"), attr()));
  insert(DoubleArrowWithUpSlot::makeModel(*scene, letters(u"k"), attr(), false, false, false));
  insert(Binomial::makeModel(*scene, letters(u"n"), letters(u"k"), attr()));
  insert(padding(3));
  insert(word("max", letters(u"i")));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  auto doc = ViewStateReader::read(bytes);
  ASSERT_TRUE(doc);
  // The row's constructs, by kind.
  auto find = [](ViewStateDocument& d, uint8_t kind) -> ViewStateRecord& {
    // Returns a reference into the document it is given, so a fault changes that document in
    // place. A kind that is absent throws, so a wrong number here cannot quietly damage another
    // record.
    for (auto& r : d.root.children[0].children)
      if (r.kind == kind)
        return r;
    throw std::runtime_error("no record of kind " + std::to_string(kind));
  };
  // Overwrites four payload bytes starting at a byte offset, so offset 4 replaces bytes 4 to 7.
  // memcpy avoids any alignment demand on the payload. The length is not checked, so offset + 4
  // must lie within it.
  auto setFloat = [](ViewStateRecord& r, size_t offset, float v) { std::memcpy(r.payload.data() + offset, &v, 4); };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The faults capture find, setFloat and nan by reference, so the list must not outlive this
  // test. They cover wrong counts of runs and slots, a payload cut short, values that are not
  // finite, and 1e30, which is finite but far too large.
  const std::vector<vtree_test::DocumentFault> faults = {
      {"accent attachment not finite", [&](ViewStateDocument& d) { setFloat(find(d, 4), 0, nan); }},
      {"accent without its run", [&](ViewStateDocument& d) { find(d, 4).glyphRuns.clear(); }},
      {"accent without its slot", [&](ViewStateDocument& d) { find(d, 4).children.clear(); }},
      {"accent bytes cut", [&](ViewStateDocument& d) { find(d, 4).payload.resize(2); }},
      {"accent run not finite", [&](ViewStateDocument& d) { find(d, 4).glyphRuns[0].width = INFINITY; }},
      {"double arrow with one run", [&](ViewStateDocument& d) { find(d, 30).glyphRuns.pop_back(); }},
      {"double arrow with an extra slot",
       [&](ViewStateDocument& d) { find(d, 30).children.push_back(find(d, 30).children[0]); }},
      {"binomial width huge", [&](ViewStateDocument& d) { setFloat(find(d, 34), 4, 1e30f); }},
      {"binomial with one slot", [&](ViewStateDocument& d) { find(d, 34).children.pop_back(); }},
      {"padding not finite",
       [&](ViewStateDocument& d) {
         // The padding's length is a double at the start of the payload, so eight bytes are
         // written here, not the four that setFloat writes.
         const double v = std::numeric_limits<double>::infinity();
         std::memcpy(find(d, 57).payload.data(), &v, 8);
       }},
      {"word height not finite", [&](ViewStateDocument& d) { setFloat(find(d, 45), 4, nan); }},
      {"word with two runs",
       [&](ViewStateDocument& d) { find(d, 45).glyphRuns.push_back(find(d, 45).glyphRuns[0]); }},
  };
  {
    std::string error;
    // The undamaged document must replay first. Otherwise the refusals below could come from
    // something other than the faults.
    ASSERT_TRUE(replayViewState(std::make_shared<ViewStateDocument>(*doc), error)) << error;
  }
  vtree_test::expectEachFaultRefused(*doc, faults);
}

}  // namespace
