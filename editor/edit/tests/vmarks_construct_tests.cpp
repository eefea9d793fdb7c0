// Accents, slot decorations and long division: the layout rules that are
// easy to get wrong on the default math font, stretching over wide slots,
// the document messages and the view-state records.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include <fstream>
#include <sstream>

#include "editor/construct/Accent.h"
#include "editor/construct/LongDivision.h"
#include "editor/construct/SlotDecorations.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/ViewStateReader.h"

namespace {

using namespace EquationConstruct;
using vroot_test::ConstructTest;

constexpr double kTolerance = 1e-3;
// Index of the math constant that the accent test reads from the font. The value comes back in
// font design units and has to be scaled to the point size before it is compared.
constexpr uint8_t kAccentBaseHeight = 6;

class Decorations : public ConstructTest {
protected:
  TextAttribute attribute() const { return TypesetScene::defaultAttribute(); }
  std::shared_ptr<SubPhrase> slot(const std::u16string& s) const { return slotOf(s, false); }
  EquationModel::SubPhrase slotModel(const std::u16string& s) const {
    return makePhraseModel({makeTextModel(*scene, s, attribute())});
  }
  // The construct a node makes, standing in line 0.
  std::shared_ptr<Construct> load(const EquationModel::View& node) {
    // The node sits between two empty texts because a phrase alternates text and construct,
    // starting and ending with text. The construct is then found as the one following the first
    // text.
    auto phrase = viewFromModel(scene, attribute(),
                                makePhraseModel({makeTextModel(*scene, u"", attribute()), node,
                                                 makeTextModel(*scene, u"", attribute())}));
    if (!phrase)
      return nullptr;
    auto c = phrase->firstText()->nextConstruct();
    if (c)
      append({c});
    return c;
  }
  static EquationModel::View saved(View& v) {
    EquationModel::View out;
    v.toModel(out);
    return out;
  }
  // The characters of a phrase, constructs as '#'.
  static std::u16string chain(const SubPhrase& p) {
    std::u16string out;
    // Each pass takes one text and the construct after it, and the last text ends the walk by
    // having none. Text "a", a construct and text "b" come out as "a#b"; what stands inside the
    // construct's slot is not visited.
    for (auto t = p.firstText(); t;) {
      out += t->plainText();
      auto c = t->nextConstruct();
      if (!c)
        break;
      out += u'#';
      t = c->nextText();
    }
    return out;
  }
};

TEST_F(Decorations, AccentIsCentredOnTheLetterAndRaisedOverTallSlots) {
  int32_t designHeight = 0;
  ASSERT_TRUE(scene->mathFontTables()->mathConstant(kAccentBaseHeight, designHeight));
  struct Case {
    std::u16string content;
    bool singleLetter;
  };
  // One letter takes its attachment point from the font. Two letters or an empty slot have no
  // single glyph to ask, so the middle of the slot is expected instead.
  for (const Case& c : {Case{u"x", true}, Case{u"A", true}, Case{u"xy", false}, Case{u"", false}}) {
    SCOPED_TRACE(std::string(c.content.begin(), c.content.end()));
    auto hat = Accent::create(770, scene, attribute(), slot(c.content));
    ASSERT_TRUE(hat);
    ASSERT_TRUE(dynamic_cast<HatAccent*>(hat.get()));
    const SubPhrase& s = *hat->slot;
    if (c.singleLetter) {
      std::string name;
      uint16_t glyph = 0;
      int32_t attach = 0;
      const auto* t = scene->mathFontTables();
      // The order of the chain matters: the character gives the glyph index, the index gives the
      // name, and the name finds the attachment value. A failure at any link stops the test before
      // a stale value is used.
      ASSERT_TRUE(t->glyphIndex(c.content[0], glyph) && t->glyphName(glyph, name) && t->topAccentAttachment(name, attach));
      // Design units become layout units through point size over units per em: an attachment of
      // 250 in a 1000-unit font at 12 points lies at x = 3.
      EXPECT_NEAR(hat->attachmentX, attach * s.firstTextPointSize() / t->unitsPerEm(), kTolerance);
    } else {
      EXPECT_NEAR(hat->attachmentX, s.width * 0.5, kTolerance);
    }
    const double baseHeight = designHeight * scene->mathFontTables()->scale(hat->pointSize);
    // Only the part of the slot above the base height lifts the accent. With a base height of 5,
    // an ascent of 8 gives a rise of 3, and an ascent of 4 gives 0, never a negative rise.
    EXPECT_NEAR(hat->rise, std::max(0.0, s.ascent - baseHeight), kTolerance);
    // The slot is centred and keeps the construct's baseline.
    EXPECT_NEAR(s.x, (hat->width - s.width) / 2, kTolerance);
    EXPECT_NEAR(s.y + s.ascent, hat->ascent, kTolerance);
    EXPECT_GE(hat->width, s.width);
  }
}

TEST_F(Decorations, VectorsStretchOverWideSlots) {
  // Bit 1 puts the arrow under the slot, 4 gives a left head and 8 a right head. The four values
  // cover right, left, both, and right under the slot.
  for (uint32_t flags : {8u, 4u, 12u, 1u | 8u}) {
    SCOPED_TRACE(flags);
    EquationModel::Vector m;
    m.set_arrowunderslot(flags & 1);
    m.set_hasleftarrow(flags & 4);
    m.set_hasrightarrow(flags & 8);
    auto v = Vector::create(scene, attribute(), slot(u"a+b+c+d+e+f+g"), m);
    ASSERT_TRUE(v);
    // The stretched arrow may fall short of the slot by up to half a unit, so the construct's
    // width is the larger of the two and not simply the arrow's.
    EXPECT_GE(v->glyphRun->width, v->slot->width - 0.5);
    EXPECT_NEAR(v->width, std::max(v->slot->width, v->glyphRun->width), kTolerance);
    // The arrow sits on the far side of the slot from its baseline.
    if (flags & 1)
      EXPECT_GT(v->descent, v->slot->descent);
    else
      EXPECT_GT(v->ascent, v->slot->ascent);
  }
}

TEST_F(Decorations, VectorsStretchWithAFontWhoseArrowsHaveOnlyAnAssembly) {
  const std::string stix = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/STIXMath-Regular.otf";
  auto stixScene = createHostlessTypesetScene(installedEditorFontSet(stix));
  ASSERT_TRUE(stixScene);
  uint16_t arrow = 0;
  ASSERT_TRUE(stixScene->mathFontTables()->glyphIndex(0x2192, arrow));
  // With ready-made wider arrows the font could satisfy the width check without joining pieces, so
  // the test would prove nothing about assemblies and is skipped.
  if (!stixScene->mathFontTables()->horizontalVariants(arrow).empty())
    GTEST_SKIP() << "this STIX has size variants for the arrow";
  auto wide = SubPhrase::create(stixScene, TypesetScene::defaultAttribute(),
                                {makeText(stixScene, u"a+b+c+d+e+f+g", TypesetScene::defaultAttribute())});
  EquationModel::Vector m;
  m.set_hasrightarrow(true);
  auto v = Vector::create(stixScene, TypesetScene::defaultAttribute(), wide, m);
  ASSERT_TRUE(v);
  // More than one glyph in the run shows that the arrow was put together from parts.
  EXPECT_GT(v->glyphRun->count, 1);
  EXPECT_GE(v->glyphRun->width, wide->width - 0.5);
}

TEST_F(Decorations, UnderBraceFromADocumentStretchesUnderItsSlot) {
  std::ifstream file(std::string(TQ_SOURCE_DIR) + "/editor/edit/tests/data/vmarks_under_brace.model.txt");
  std::stringstream text;
  text << file.rdbuf();
  EquationModel::SubPhrase phrase;
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text.str(), &phrase));
  auto loaded = viewFromModel(scene, attribute(), phrase);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(chain(*loaded), u"a#b");
  auto brace = std::dynamic_pointer_cast<UnderBrace>(loaded->firstText()->nextConstruct());
  ASSERT_TRUE(brace);
  EXPECT_GE(brace->glyphRun->width, brace->slot->width - 0.5);
  // Ascent plus the slot's descent is the bottom edge of the slot, measured from the top of the
  // construct, so the brace's baseline has to lie below the slot's content.
  EXPECT_GT(brace->braceBaselineY, brace->ascent + brace->slot->descent);
  EXPECT_EQ(saved(*brace).view_type(), EquationModel::ViewType_UnderBrace);
}

TEST_F(Decorations, LinesBoxesAndStrikesLeaveTheirRoom) {
  // As used below, t is the rule thickness, g the gap between a line and its slot, and a and c
  // together the room a box keeps on each side.
  const double t = spacing(12), g = spacing(23), a = spacing(19), c = spacing(25);
  auto over = OverLine::create(scene, attribute(), slot(u"a+b"), [] {
    EquationModel::OverLine m;
    m.set_doubleline(true);
    return m;
  }());
  ASSERT_TRUE(over);
  // Each of the two rules takes its thickness and a gap. With t = 1 and g = 2 the ascent grows by
  // 6, the slot starts at y = 6 and the first rule is centred at 0.5.
  EXPECT_NEAR(over->ascent, over->slot->ascent + 2 * (g + t), kTolerance);
  EXPECT_NEAR(over->firstRuleY, t / 2, kTolerance);
  EXPECT_NEAR(over->slot->y, 2 * (g + t), kTolerance);

  auto under = UnderLine::create(scene, attribute(), slot(u"a+b"), EquationModel::UnderLine());
  ASSERT_TRUE(under);
  EXPECT_NEAR(under->descent, under->slot->descent + t + g, kTolerance);
  EXPECT_FALSE(under->doubleLine);

  EquationModel::Box sides;
  // Only the left and top sides are drawn, yet the checks expect room on the right and at the
  // bottom too: the slot's place does not depend on which sides are present.
  sides.set_hasleftside(true);
  sides.set_hastopside(true);
  auto box = Box::create(scene, attribute(), slot(u"a+b"), sides);
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->width, box->slot->width + 2 * (a + c), kTolerance);
  EXPECT_NEAR(box->slot->x, a + c, kTolerance);
  EXPECT_NEAR(box->descent, box->slot->descent + a + c, kTolerance);

  EquationModel::OverstrikeCrossOut both;
  both.set_horizontal(true);
  both.set_slashup(true);
  auto strike = OverstrikeCrossOut::create(scene, attribute(), slot(u"a+b"), both);
  ASSERT_TRUE(strike);
  EXPECT_NEAR(strike->width, strike->slot->width, kTolerance);
  // The horizontal strike stands a font constant above the baseline. Taking that height from the
  // ascent turns it into a distance from the top.
  EXPECT_NEAR(strike->strikeY, strike->slot->ascent - constant(5, strike->pointSize), kTolerance);
  EquationModel::OverstrikeCrossOut cross;
  cross.set_slashup(true);
  cross.set_slashdown(true);
  strike = OverstrikeCrossOut::create(scene, attribute(), slot(u"a+b"), cross);
  // Two crossing slashes need extra room of a at each end and above, whereas one slash with a
  // horizontal line left the width equal to the slot's.
  EXPECT_NEAR(strike->width, strike->slot->width + 2 * a, kTolerance);
  EXPECT_NEAR(strike->ascent, strike->slot->ascent + a, kTolerance);
}

TEST_F(Decorations, LongDivisionPutsTheQuotientOverTheBar) {
  const double gap = spacing(20), indent = spacing(21), rule = spacing(28);
  EquationModel::View plain = LongDivision::makeModel(*scene, slotModel(u"1234"), attribute());
  auto division = std::dynamic_pointer_cast<LongDivision>(load(plain));
  ASSERT_TRUE(division);
  EXPECT_NEAR(division->width, indent + 3 + division->slot->width, kTolerance);
  // With no quotient the bar is the topmost thing, so only its thickness and one gap lie above the
  // dividend.
  EXPECT_NEAR(division->slot->y, rule + gap, kTolerance);

  // The two numbers differ in length, so the narrower one has to be shifted right for both to end
  // at the construct's right edge.
  EquationModel::View withUp = LongDivisionWithUp::makeModel(*scene, slotModel(u"1234"), slotModel(u"56789"), attribute());
  auto up = std::dynamic_pointer_cast<LongDivisionWithUp>(load(withUp));
  ASSERT_TRUE(up);
  const SubPhrase& q = *up->quotient();
  const SubPhrase& m = *up->dividend();
  EXPECT_NEAR(up->width, indent + 3 + std::max(q.width, m.width), kTolerance);
  EXPECT_NEAR(q.x + q.width, up->width, kTolerance);
  EXPECT_NEAR(m.x + m.width, up->width, kTolerance);
  // From the top come quotient, gap, bar, gap and dividend. For a quotient 10 high, a gap of 2 and
  // a rule of 1, the bar is centred at 12.5 and the dividend starts at 15.
  EXPECT_NEAR(up->lineY, q.ascent + q.descent + gap + rule / 2, kTolerance);
  EXPECT_NEAR(m.y - (q.ascent + q.descent), gap + rule + gap, kTolerance);
  // The kind survives saving: the quotient goes back to smallSlot.
  EquationModel::LongDivision message;
  ASSERT_TRUE(saved(*up).content().UnpackTo(&message));
  EXPECT_TRUE(message.has_smallslot());

  // Up from the dividend enters the quotient; Down from the dividend leaves.
  EXPECT_EQ(up->positionAboveSlot(m, 0), q.firstText());
  EXPECT_EQ(up->positionBelowSlot(q, 0), m.firstText());
  EXPECT_EQ(up->positionBelowSlot(m, 0), up->nextSibling());
}

TEST_F(Decorations, DocumentMessagesChooseTheKindAndUnknownAccentsLoadAsNothing) {
  struct Case {
    uint32_t accentChar;
    EquationModel::ViewType savedAs;
  };
  // All four go through the same makeModel, so the character alone decides the kind: 9182 has to
  // come back as an over brace message, the others as accents.
  for (const Case& c : {Case{771, EquationModel::ViewType_Accent}, Case{9182, EquationModel::ViewType_OverBrace},
                        Case{9696, EquationModel::ViewType_Accent}, Case{9698, EquationModel::ViewType_Accent}}) {
    SCOPED_TRACE(c.accentChar);
    auto accent = std::dynamic_pointer_cast<Accent>(load(Accent::makeModel(*scene, char16_t(c.accentChar), slotModel(u"a"), attribute())));
    ASSERT_TRUE(accent);
    EXPECT_EQ(accent->accentChar, c.accentChar);
    EXPECT_EQ(saved(*accent).view_type(), c.savedAs);
  }
  // 773 is no accent: in a slot the entry and the text after it are
  // skipped, and the rest of the phrase loads.
  auto phrase = viewFromModel(scene, attribute(),
                              makePhraseModel({makeTextModel(*scene, u"a", attribute()),
                                               Accent::makeModel(*scene, char16_t(773), slotModel(u"x"), attribute()),
                                               makeTextModel(*scene, u"b", attribute()),
                                               Accent::makeModel(*scene, u'\u0303', slotModel(u"y"), attribute()),
                                               makeTextModel(*scene, u"c", attribute())}));
  ASSERT_TRUE(phrase);
  // The "b" goes with the refused entry, which keeps text and constructs alternating: "a" is
  // followed directly by the tilde accent and then "c".
  EXPECT_EQ(chain(*phrase), u"a#c");
  EXPECT_TRUE(std::dynamic_pointer_cast<TildeAccent>(phrase->firstText()->nextConstruct()));
}

TEST_F(Decorations, ViewStateRecordsReadBack) {
  const TextAttribute a = attribute();
  // The order of these loads is the order of the expected lists at the end. A construct that
  // failed to load would be missing from its place and shift the ones after it.
  load(Accent::makeModel(*scene, u'\u0303', slotModel(u"a+b"), a));
  load(Accent::makeModel(*scene, u'\u25E0', slotModel(u"a"), a));
  load(OverLine::makeModel(*scene, slotModel(u"a"), a, true));
  load(UnderLine::makeModel(*scene, slotModel(u"a"), a, false));
  load(Vector::makeModel(*scene, slotModel(u"ab"), a, true, true, false, true));
  load(OverstrikeCrossOut::makeModel(*scene, slotModel(u"a"), a, false, true, true));
  load(Box::makeModel(*scene, slotModel(u"a"), a, false, true, true, true, true));
  load(LongDivision::makeModel(*scene, slotModel(u"12"), a));
  load(LongDivisionWithUp::makeModel(*scene, slotModel(u"12"), slotModel(u"3"), a));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  std::string error;
  const auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  // Line 0's row: text, construct, text...
  const ViewStateRecord* row = &doc->root;
  // Follows the first child down until a record of kind 2 is met. If there is none, the walk stops
  // at a leaf, the lists stay empty and the comparison fails.
  while (row && row->kind != 2 && !row->children.empty())
    row = &row->children.front();
  ASSERT_TRUE(row);
  std::vector<uint8_t> kinds;
  std::vector<uint8_t> flags;
  for (const auto& r : row->children) {
    if (r.kind == 1)
      continue;
    kinds.push_back(r.kind);
    // Only a one-byte payload is read as flags. Zero therefore stands both for a flag byte of 0
    // and for a payload of any other size.
    flags.push_back(r.payload.size() == 1 ? r.payload[0] : 0);
  }
  EXPECT_EQ(kinds, (std::vector<uint8_t>{4, 72, 5, 25, 65, 26, 41, 38, 39}));
  // The booleans given to makeModel fill the bits from the lowest up. The vector's true, true,
  // false, true gives 1 + 2 + 8 = 11, and the box's false followed by four trues gives 30.
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 0, 1, 0, 1 | 2 | 8, 2 | 4, 2 | 4 | 8 | 16, 0, 0}));
}

}  // namespace
