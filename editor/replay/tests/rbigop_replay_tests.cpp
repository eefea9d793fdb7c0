// Integrals, big operators, limits and matrices replayed from their view
// state draw what the editor draws, in a box equal to the editor's.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/construct/BigOperator.h"
#include "editor/construct/Integral.h"
#include "editor/construct/Limit.h"
#include "editor/construct/Matrix.h"
#include "editor/construct/Script.h"
#include "replay_picture_fixture.h"

namespace {

using namespace EquationConstruct;

using Builder = std::function<EquationModel::View()>;

struct Case {
  // Labels failures, and also becomes the seed file's name when TQ_UPDATE_SEEDS is set.
  // Punctuation turns into underscores there, so names that differ only in punctuation would
  // overwrite each other.
  std::string name;
  // A function and not a finished model, because the model is made from the current scene and
  // expectEachReplays replaces the scene before each case.
  Builder build;
};

// Offers two routes into the replay. One inserts a construct in a live scene and compares pictures
// and boxes through expectReplayMatches; the other exports the scene and reads it back, so that a
// test can alter a record before replaying it.
class ReplayedOperators : public vtree_test::ReplayPictureTest {
protected:
  // Puts an empty text before, between and after the constructs: two constructs give text,
  // construct, text, construct, text. An empty list gives a single empty text.
  EquationModel::SubPhrase phrase(std::initializer_list<EquationModel::View> constructs) const {
    std::vector<EquationModel::View> children{text(u"")};
    for (const auto& c : constructs) {
      children.push_back(c);
      children.push_back(text(u""));
    }
    return makePhraseModel(children);
  }

  // Each case alone in a fresh scene as "x = <construct> + 1".
  void expectEachReplays(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      // A new scene keeps the previous case's formula out of the exported state. It must exist
      // before build() runs, since the builders dereference it.
      scene = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
      ASSERT_TRUE(scene) << c.name;
      type(u"x=");
      insert(c.build());
      type(u"+1");
      // A fatal assertion inside this call returns only from the call, so the remaining cases
      // still run.
      expectReplayMatches(c.name);
    }
  }

  // The view state of a scene holding `construct`, read back.
  ViewStateDocument documentOf(const EquationModel::View& construct) {
    // The argument is already a finished model at this point, built by the caller from the scene
    // that is replaced here.
    scene = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
    insert(construct);
    std::vector<uint8_t> bytes;
    // EXPECT and not ASSERT, because the fatal macros return without a value and cannot be used in
    // a function that returns one.
    EXPECT_TRUE(scene->exportViewState(bytes));
    std::string error;
    auto doc = ViewStateReader::read(bytes, &error);
    EXPECT_TRUE(doc) << error;
    return doc ? std::move(*doc) : ViewStateDocument();
  }

  // The first construct of the first line.
  static ViewStateRecord& firstConstruct(ViewStateDocument& d) {
    // insert() puts an empty text in front of the construct, so the first child need not be the
    // one wanted. The result refers into the document, so a change made through it is what gets
    // replayed.
    for (auto& child : d.root.children[0].children)
      if (child.kind != 1)
        return child;
    return d.root.children[0].children[0];
  }

  // Red is given in thousandths, so 1000 is full red and 0 gives black, which a caller can then
  // replace with another colour.
  TextAttribute sized(double points, uint32_t red) const {
    TextAttribute a = attr();
    a.setColor(TextColor(0, "", red, 0, 0));
    SizeInfo size;
    size.usePointSize = true;
    size.pointSize = points;
    a.setSizeInfo(size);
    return a;
  }
};

// The two classes that have both an integrand and limits are run with each value of their last
// flag: false sets the limits beside the sign, true sets them under, or over and under. The other
// cases use one style each.
TEST_F(ReplayedOperators, EveryIntegralKindInBothLimitStyles) {
  const std::vector<Case> cases = {
      {"integral", [&] { return Integral::makeModel(*scene, 0x222B, true, attr()); }},
      {"contour integral with integrand",
       [&] { return IntegralWithMainSlot::makeModel(*scene, 0x222E, letters(u"f dx"), 0, attr(), false); }},
      {"integral with lower limit",
       [&] { return Integral_S::makeModel(*scene, 0x222B, true, letters(u"D"), attr(), false); }},
      {"double integral with limits",
       [&] { return Integral_SN::makeModel(*scene, 0x222C, letters(u"b"), letters(u"a"), attr(), false); }},
      {"integrand and lower limit beside",
       [&] {
         return Integral_SWithMainSlot::makeModel(*scene, 0x222B, letters(u"g"), letters(u"\u03A9"), true, attr(),
                                                  false);
       }},
      {"integrand and lower limit under",
       [&] {
         return Integral_SWithMainSlot::makeModel(*scene, 0x222F, letters(u"g"), letters(u"S"), true, attr(), true);
       }},
      {"integrand and limits beside",
       [&] {
         return Integral_SNWithMainSlot::makeModel(*scene, 0x222B, letters(u"x dx"), letters(u"0"), letters(u"1"),
                                                   attr(), false);
       }},
      {"triple integral, limits over and under, red at 20 pt",
       [&] {
         // letters() uses the default attribute, so these slots are made by hand to give the slot
         // texts the same colour and size as the sign. The empty slot carries the attribute too.
         const TextAttribute red = sized(20, 1000);
         return Integral_SNWithMainSlot::makeModel(*scene, 0x222D, makePhraseModel({text(u"v", red)}),
                                                   makePhraseModel({text(u"V", red)}),
                                                   makePhraseModel({text(u"", red)}), red, true);
       }},
  };
  expectEachReplays(cases);
}

// The cases go from a large character without an operand, through operators with an operand slot,
// to six kinds whose operator is itself a slot. For the operators with limits and an operand, the
// last flag puts the limits under and over when true and beside when false.
TEST_F(ReplayedOperators, EveryBigOperatorKind) {
  const std::vector<Case> cases = {
      {"large character", [&] { return BigChar::makeModel(*scene, 0x2211, true, attr()); }},
      {"large character with underscript",
       [&] { return BigChar_S::makeModel(*scene, 0x220F, true, letters(u"i"), attr()); }},
      {"large character with both scripts",
       [&] { return BigChar_SN::makeModel(*scene, 0x22C3, letters(u"n"), letters(u"k=1"), attr()); }},
      {"operator with operand",
       [&] { return BigOperatorWithMainSlot::makeModel(*scene, 0x2211, letters(u"a"), attr(), true); }},
      {"operator with lower limit under",
       [&] {
         return BigOperator_SWithMainSlot::makeModel(*scene, 0x2211, letters(u"a_i"), letters(u"i"), attr(), true);
       }},
      {"operator with lower limit beside",
       [&] {
         return BigOperator_SWithMainSlot::makeModel(*scene, 0x2210, letters(u"b"), letters(u"j"), attr(), false);
       }},
      {"operator with limits under and over",
       [&] {
         return BigOperator_SNWithMainSlot::makeModel(*scene, 0x220F, letters(u"p"), letters(u"N"),
                                                      letters(u"k=0"), attr(), true);
       }},
      {"operator with limits beside, blue at 16 pt",
       [&] {
         // Only the 16 pt size is wanted from sized(); the colour it sets is replaced on the next
         // line, as it can vary red alone.
         TextAttribute blue = sized(16, 0);
         blue.setColor(TextColor(0, "", 0, 0, 1000));
         return BigOperator_SNWithMainSlot::makeModel(*scene, 0x2211, makePhraseModel({text(u"q", blue)}),
                                                      makePhraseModel({text(u"m", blue)}),
                                                      makePhraseModel({text(u"", blue)}), blue, false);
       }},
      {"operator slot, limit beside below",
       [&] { return IntegralStyleBigOperatorWithSub::makeModel(*scene, letters(u"W"), letters(u"r"), attr()); }},
      {"operator slot, limit beside above",
       [&] { return IntegralStyleBigOperatorWithSuper::makeModel(*scene, letters(u"W"), letters(u"s"), attr()); }},
      {"operator slot, limits beside",
       [&] {
         return IntegralStyleBigOperatorWithSubAndSuper::makeModel(*scene, letters(u"W"), letters(u"t"),
                                                                   letters(u"u"), attr());
       }},
      {"operator slot, limit under",
       [&] { return SumStyleBigOperatorWithSub::makeModel(*scene, letters(u"\u2295"), letters(u"r"), attr()); }},
      {"operator slot, limit over",
       [&] { return SumStyleBigOperatorWithSuper::makeModel(*scene, letters(u"\u2295"), letters(u"s"), attr()); }},
      {"operator slot, limits under and over",
       [&] {
         return SumStyleBigOperatorWithSubAndSuper::makeModel(*scene, letters(u"\u2295"), letters(u"t"),
                                                              letters(u"u"), attr());
       }},
  };
  expectEachReplays(cases);
}

// The limit is tried with a narrow and a wide variable because the two are laid out differently.
// In the stacks the main word is an ordinary slot, so any text can stand there.
TEST_F(ReplayedOperators, EveryLimitKind) {
  const std::vector<Case> cases = {
      {"limit", [&] { return Limit::makeModel(*scene, letters(u"x"), letters(u"\u221E"), attr()); }},
      // A variable wider than half of "lim" moves the word and the arrow right.
      {"limit with a wide variable",
       [&] { return Limit::makeModel(*scene, letters(u"n+m+k"), letters(u"0"), attr()); }},
      {"stack with upper slot",
       [&] { return LimitStyleStackWithSuper::makeModel(*scene, letters(u"max"), letters(u"y"), attr()); }},
      {"stack with lower slot",
       [&] { return LimitStyleStackWithSub::makeModel(*scene, letters(u"sup"), letters(u"n>1"), attr()); }},
      {"stack with both slots",
       [&] {
         return LimitStyleStackWithSubAndSuper::makeModel(*scene, letters(u"inf"), letters(u"a"), letters(u"b"),
                                                          attr());
       }},
  };
  expectEachReplays(cases);
}

TEST_F(ReplayedOperators, MatricesInEveryStyleWithLinesAndJustifications) {
  // Builds a matrix model with varied cells; `options` may then edit the settings that makeModel
  // has no parameters for.
  auto matrix = [&](int style, int rows, int columns, std::function<void(EquationModel::Matrix&)> options = {}) {
    std::vector<EquationModel::SubPhrase> cells;
    // Cell lengths cycle through one, none and three letters, so columns differ in width and some
    // cells are empty. A 2 by 3 matrix gets "a", "", "ccc", "d", "", "fff".
    for (int i = 0; i < rows * columns; ++i)
      cells.push_back(letters(i % 3 == 1 ? u"" : std::u16string(size_t(1 + i % 3), char16_t(u'a' + i))));
    EquationModel::View v = Matrix::makeModel(*scene, cells, uint8_t(rows), uint8_t(columns), style, attr());
    if (options) {
      EquationModel::Matrix m;
      // The matrix message is packed inside the view, so it has to be unpacked, edited and packed
      // again; editing the unpacked copy alone would change nothing.
      EXPECT_TRUE(v.content().UnpackTo(&m));
      options(m);
      v.mutable_content()->PackFrom(m);
    }
    return v;
  };
  std::vector<Case> cases;
  // Relies on the style values being consecutive from NoBorder to Paren; a style numbered outside
  // that range needs its own case. The builders run after the loop has ended, so they capture
  // `style` by value.
  for (int style = EquationModel::NoBorder; style <= EquationModel::Paren; ++style)
    cases.push_back({"matrix style " + std::to_string(style), [=, this] { return matrix(style, 2, 3); }});
  // The smallest matrix the replay accepts, as it refuses zero rows or columns.
  cases.push_back({"one cell in brackets", [=, this] { return matrix(EquationModel::Bracket, 1, 1); }});
  cases.push_back({"lines and right justification", [=, this] {
                     return matrix(EquationModel::Paren, 3, 2, [](EquationModel::Matrix& m) {
                       // One value for each horizontal edge, the outer ones included, so three
                       // rows take four values. The two columns below take three in the same way.
                       for (int v : {1, 2, 3, 1})
                         m.add_rowpartitiontype(static_cast<EquationModel::PartitionLineStyle>(v));
                       for (int v : {0, 1, 0})
                         m.add_columnpartitiontypelist(static_cast<EquationModel::PartitionLineStyle>(v));
                       m.set_horizontaljust(EquationModel::RightJustification);
                     });
                   }});
  // Three deep: an integral in a matrix cell in a sum's operand.
  cases.push_back({"integral in a matrix in a sum", [=, this] {
                     // The nested constructs each have recorded values of their own, so this case
                     // fails if one of them takes the values that belong to another.
                     const auto integral = Integral_SN::makeModel(*scene, 0x222B, letters(u"1"), letters(u"0"),
                                                                  attr(), false);
                     const auto inner = Matrix::makeModel(*scene, {phrase({integral}), letters(u"b")}, 2, 1,
                                                          EquationModel::Brace, attr());
                     return BigOperator_SNWithMainSlot::makeModel(*scene, 0x2211, phrase({inner}), letters(u"n"),
                                                                  letters(u"i"), attr(), true);
                   }});
  // The builders run only here, while the local `matrix` helper and `cases` are still alive.
  expectEachReplays(cases);
}

// The count guards against passing without testing anything: fonts that are not found, or whose
// scene cannot be made, are not counted, and fewer than seven fails.
TEST_F(ReplayedOperators, EveryShippedMathFont) {
  EXPECT_GE(inEveryShippedMathFont([this](const std::string& name) {
              // All four constructs go into the one scene made for this font and are compared in a
              // single picture, so a failure names the font but not the construct.
              insert(Integral_SNWithMainSlot::makeModel(*scene, 0x222B, letters(u"f"), letters(u"0"), letters(u"1"),
                                                        attr(), false));
              insert(BigOperator_SWithMainSlot::makeModel(*scene, 0x2211, letters(u"a"), letters(u"i"), attr(), false));
              insert(Limit::makeModel(*scene, letters(u"x"), letters(u"0"), attr()));
              insert(Matrix::makeModel(*scene, {letters(u"a"), letters(u"b")}, 2, 1, EquationModel::Paren, attr()));
              expectReplayMatches(name);
            }),
            7);
}

TEST_F(ReplayedOperators, HostileRecordsGiveAReason) {
  // Overwrites four payload bytes at a byte offset. memcpy is used because the offset need not be
  // aligned for a float, and the assertion stops a write past the end if a payload becomes
  // shorter.
  auto setFloat = [](ViewStateRecord& r, size_t offset, float v) {
    ASSERT_LE(offset + 4, r.payload.size());
    std::memcpy(r.payload.data() + offset, &v, 4);
  };
  // A sound construct paired with one change to its record, so that a refusal can be put down to
  // that change.
  struct Fault {
    std::string name;
    std::function<EquationModel::View()> construct;
    std::function<void(ViewStateRecord&)> change;
  };
  // The offsets passed to setFloat are byte positions in the payload of each kind, so 13 * 4
  // writes bytes 52 to 55; a new payload layout has to be followed here. The value 1e30 is finite,
  // so its case needs the range check and not just the finiteness check.
  const std::vector<Fault> faults = {
      {"integral without its limit",
       [&] { return Integral_S::makeModel(*scene, 0x222B, true, letters(u"D"), attr(), false); },
       [](ViewStateRecord& r) { r.children.clear(); }},
      {"integral sign of no finite advance",
       [&] { return Integral::makeModel(*scene, 0x222B, true, attr()); },
       [&](ViewStateRecord& r) { setFloat(r, 1, NAN); }},
      {"integral italic correction out of range",
       [&] { return Integral_SN::makeModel(*scene, 0x222B, letters(u"b"), letters(u"a"), attr(), false); },
       [&](ViewStateRecord& r) { setFloat(r, 21, 1e30f); }},
      {"operator with a slot too many",
       [&] { return BigOperatorWithMainSlot::makeModel(*scene, 0x2211, letters(u"a"), attr(), true); },
       [](ViewStateRecord& r) { r.children.push_back(r.children[0]); }},
      {"large character of infinite width",
       [&] { return BigChar::makeModel(*scene, 0x2211, true, attr()); },
       [](ViewStateRecord& r) {
         // A named variable because memcpy needs an address. This payload starts with an
         // eight-byte double, so setFloat does not fit.
         const double inf = INFINITY;
         std::memcpy(r.payload.data(), &inf, 8);
       }},
      {"large character of a short record",
       [&] { return BigChar::makeModel(*scene, 0x2211, true, attr()); },
       [](ViewStateRecord& r) { r.payload.resize(10); }},
      {"limit arrow not finite",
       [&] { return Limit::makeModel(*scene, letters(u"x"), letters(u"0"), attr()); },
       [&](ViewStateRecord& r) { setFloat(r, 13 * 4, NAN); }},
      {"stack without its main slot",
       [&] { return LimitStyleStackWithSub::makeModel(*scene, letters(u"m"), letters(u"n"), attr()); },
       [](ViewStateRecord& r) { r.children.pop_back(); }},
      {"matrix with a cell missing",
       [&] {
         // One row of two cells with one child removed leaves one slot where 1 * 2 are required.
         return Matrix::makeModel(*scene, {letters(u"a"), letters(u"b")}, 1, 2, EquationModel::Paren, attr());
       },
       [](ViewStateRecord& r) { r.children.pop_back(); }},
      {"matrix fence not finite",
       [&] {
         // The fence width is a field of the record and not part of the payload, so the lambda
         // sets it directly; replayMatrix checks it before building.
         return Matrix::makeModel(*scene, {letters(u"a"), letters(u"b")}, 2, 1, EquationModel::Bracket, attr());
       },
       [](ViewStateRecord& r) { r.rightFenceWidth = NAN; }},
      {"matrix of no rows",
       [&] { return Matrix::makeModel(*scene, {letters(u"a")}, 1, 1, EquationModel::Paren, attr()); },
       [](ViewStateRecord& r) {
         // With the children cleared as well, 0 rows times 1 column equals the 0 slots, so the
         // cell count agrees and only the explicit test for zero rows can refuse the record.
         r.rowCount = 0;
         r.children.clear();
       }},
  };
  for (const auto& f : faults) {
    // The record is changed after the reader has accepted the bytes, so the refusal has to come
    // from the replay's own checks and not from the reader.
    ViewStateDocument doc = documentOf(f.construct());
    f.change(firstConstruct(doc));
    std::string error;
    // Each fault gets a document of its own, which is moved into the replay. Both halves matter:
    // no scene may come back, and the error text must say why.
    EXPECT_FALSE(replayViewState(std::make_shared<ViewStateDocument>(std::move(doc)), error)) << f.name;
    EXPECT_FALSE(error.empty()) << f.name;
  }
}

}  // namespace
