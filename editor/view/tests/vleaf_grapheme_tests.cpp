// Grapheme strings and the fragments of a Text read from the document.
#include "editor/view/Fragment.h"

#include "proto/Schemas.h"

#include <gtest/gtest.h>

namespace {

const std::u16string kAcute = u"e\u0301";              // e + combining acute
const std::u16string kSurrogates = u"\U0001D465";      // mathematical italic x
const std::u16string kFamily = u"\U0001F469\u200D\U0001F467";  // woman ZWJ girl

// Starts count UTF-16 units, not characters: in a, U+1D465, b the middle one takes two units, so b
// starts at 3. The family is 2 + 1 + 2 units, which puts the x after it at 5.
TEST(GraphemeString, ClusterIndices) {
  struct Case {
    std::u16string text;
    std::vector<size_t> starts;
  } cases[] = {
      {u"", {}},
      {u"ab", {0, 1}},
      {kAcute, {0}},
      {u"a" + kSurrogates + u"b", {0, 1, 3}},
      {kFamily + u"x", {0, 5}},
      {u"\r\n", {0}},
  };
  for (const auto& c : cases) {
    const GraphemeString s(c.text);
    EXPECT_EQ(s.clusterStarts(), c.starts);
  }
  const GraphemeString acute(kAcute + u"x");
  // The 99 shows that a failed search leaves the output untouched.
  size_t at = 99;
  EXPECT_EQ(acute.cluster(0), kAcute);
  // The search compares whole clusters, so a bare e is not found inside e with an accent.
  EXPECT_FALSE(acute.find(u"e", at));
  EXPECT_EQ(at, 99u);
  EXPECT_EQ(acute.clusterLengths(), (std::vector<size_t>{2, 1}));
}

TEST(GraphemeString, SubstringsAndSearch) {
  // Four clusters: a, the family, a, and the accented e. Positions and counts below are in
  // clusters, and whatever reaches past the end is cut off or empty.
  const GraphemeString s(u"a" + kFamily + u"a" + kAcute);
  EXPECT_EQ(s.count(), 4u);
  EXPECT_EQ(s.substring(1, 2), kFamily + u"a");
  EXPECT_EQ(s.substring(2, 99), u"a" + kAcute);
  EXPECT_EQ(s.substring(1, 0), u"");
  EXPECT_EQ(s.substring(4, 1), u"");
  EXPECT_EQ(s.tail(0), s.text());
  EXPECT_EQ(s.tail(3), kAcute);
  EXPECT_EQ(s.tail(4), u"");
  EXPECT_EQ(s.cluster(9), u"");
  size_t first = 0, last = 0;
  EXPECT_TRUE(s.find(u"a", first));
  EXPECT_TRUE(s.findLast(u"a", last));
  EXPECT_EQ(first, 0u);
  // A cluster index again: counted in UTF-16 units the second a would be at 6.
  EXPECT_EQ(last, 2u);
}

TEST(GraphemeString, InsertAndRemoveByCluster) {
  GraphemeString s(u"x" + kSurrogates);
  s.insert(2, u"y");  // at the count: appends
  EXPECT_EQ(s.text(), u"x" + kSurrogates + u"y");
  s.insert(4, u"z");  // past the count: nothing
  EXPECT_EQ(s.count(), 3u);
  // Five UTF-16 units go in, but the count rises by one only.
  s.insert(1, kFamily);
  EXPECT_EQ(s.count(), 4u);
  s.remove(1, 0);
  EXPECT_EQ(s.count(), 4u);
  s.remove(1, 1);  // the whole ZWJ sequence goes
  EXPECT_EQ(s.text(), u"x" + kSurrogates + u"y");
  s.remove(1, 50);  // through the end
  EXPECT_EQ(s.text(), u"x");
  // A combining mark typed after a letter joins its cluster.
  s.insert(1, u"\u0301");
  // Clusters are worked out over the joined text, so an insertion need not raise the count; a
  // caller cannot move on by the number of clusters it inserted.
  EXPECT_EQ(s.count(), 1u);
  s.remove(0, 1);
  EXPECT_EQ(s.text(), u"");
  EXPECT_TRUE(s.clusterStarts().empty());
}

TEST(Fragments, FromTheDocument) {
  EquationModel::Text text;
  auto* plain = text.add_fragmentlist();
  plain->set_content("x\xF0\x9D\x91\xA5");  // x and U+1D465
  auto* broken = text.add_fragmentlist();
  broken->set_content("a\xC3");  // truncated UTF-8
  broken->mutable_attribute()->set_fontsize(20);
  auto* e = broken->add_embellishment();
  e->set_type(EquationModel::hat);
  e->set_nudgex(70000);
  auto* odd = broken->add_embellishment();
  odd->set_type(EquationModel::EmbellishmentType(77));
  text.add_fragmentlist();  // empty content stays a fragment

  const auto fragments = fragmentsFromModel(text);
  ASSERT_EQ(fragments.size(), 3u);
  auto it = fragments.begin();
  EXPECT_EQ(it->text.count(), 2u);
  EXPECT_EQ(*it->attribute.size, SizeInfo{});  // default attribute
  ++it;
  // One bad byte empties the whole text, the readable a included, yet the fragment keeps its size
  // and embellishments.
  EXPECT_EQ(it->text.text(), u"");
  EXPECT_EQ(it->attribute.size->pointSize, 20);
  ASSERT_EQ(it->embellishments.size(), 2u);
  // Nudges are kept in 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(it->embellishments[0], (Embellishment{4464, 0, 9}));
  // The unknown type 77 is not dropped but read as code 2.
  EXPECT_EQ(it->embellishments[1].code, 2);
  EXPECT_FALSE(it->italicCorrectionAdded);
  ++it;
  EXPECT_EQ(it->text.count(), 0u);

  const auto back = embellishmentToModel(Embellishment{4464, -3, 9});
  EXPECT_EQ(back.type(), EquationModel::hat);
  EXPECT_EQ(back.nudgex(), 4464);
  EXPECT_EQ(back.nudgey(), -3);
  // The way back has a fallback as well: code 200 matches no type and is written as a single dot.
  EXPECT_EQ(embellishmentToModel(Embellishment{0, 0, 200}).type(), EquationModel::overSingleDot);
}

}  // namespace
