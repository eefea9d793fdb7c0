// Room around operators in math, measured on the drawn ink at 100 px per em.
#include "replay_picture_fixture.h"

#include "editor/view/TypographySettings.h"

#include <cmath>

namespace vtree_test {
namespace {

constexpr double kFullSize = 12;     // points: the default full size
constexpr double kPixelsPerEm = 100;  // where the gaps are judged
constexpr int kOversample = 8;        // ink edges to an eighth of a pixel

// Horizontal runs of inked columns, in pixels at kPixelsPerEm.
std::vector<std::pair<double, double>> inkSpans(const Picture& p) {
  std::vector<std::pair<double, double>> spans;
  bool inside = false;
  for (int x = 0; x <= p.width; ++x) {
    bool inked = false;
    for (int y = 0; x < p.width && y < p.height && !inked; ++y)
      inked = inkAt(p, x, y) > 64;
    if (inked && !inside)
      spans.push_back({double(x) / kOversample, 0});
    if (!inked && inside)
      spans.back().second = double(x) / kOversample;
    inside = inked;
  }
  return spans;
}

class OperatorSpacing : public ReplayPictureTest {
protected:
  // Types the keys one by one; a hyphen is the minus sign, as the editor
  // widget types it.
  void typeKeys(std::u16string keys) {
    for (auto& c : keys)
      if (c == u'-')
        c = u'\u2212';
    type(keys);
  }
  // The room around operators set to `factor` times its default.
  void scaleRooms(double factor) {
    EquationModel::GlobalSetting setting = TypographySettings::defaultSetting();
    const std::pair<int, double> rooms[] = {{13, 3}, {18, 4}, {24, 5}};
    for (auto [entry, eighteenths] : rooms)
      setting.set_space(entry, std::to_string(factor * eighteenths * kFullSize / 18) + " points");
    scene->setGlobalSetting(setting);
  }
  std::vector<std::pair<double, double>> spans() {
    return inkSpans(paint(*scene, kPixelsPerEm / kFullSize * kOversample));
  }
};

// For each formula: the room before each ink span (glyph, or a whole
// construct), summed from the left, in eighteenths of an em. Thin 3,
// medium 4, thick 5; a binary operator without a left operand, after a
// relation or in a script is ordinary.
struct SpacingCase {
  std::u16string keys;
  std::vector<int> roomBefore;
};

TEST_F(OperatorSpacing, GapsBetweenInksFollowTheRules) {
  const SpacingCase cases[] = {
      {u"x+1=y", {0, 4, 8, 13, 18}},
      {u"a-b", {0, 4, 8}},
      {u"-x", {0, 0}},
      {u"a=-b", {0, 5, 10, 10}},
      {u"f(x),g(x)", {0, 0, 0, 0, 0, 3, 3, 3, 3}},
      {u"\\frac{a}{b} +c", {0, 4, 8}},
      {u"x\\^{a+b} ", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys.begin(), c.keys.end()));
    SetUp();
    typeKeys(c.keys);
    const auto natural = spans();
    ASSERT_EQ(natural.size(), c.roomBefore.size()) << "neighbouring inks touch or a glyph is missing";
    for (size_t i = 1; i < natural.size(); ++i)
      EXPECT_GT(natural[i].first, natural[i - 1].second) << "span " << i << " overlaps its neighbour";
    // Doubling the room moves each ink by the room before it: the gaps are
    // the glyphs' own plus exactly the rule's amount.
    scaleRooms(2);
    const auto doubled = spans();
    ASSERT_EQ(doubled.size(), natural.size());
    for (size_t i = 0; i < natural.size(); ++i)
      EXPECT_NEAR(doubled[i].first - natural[i].first, c.roomBefore[i] * kPixelsPerEm / 18, 0.5) << "span " << i;
    expectReplayMatches("spacing");
  }
}

TEST_F(OperatorSpacing, TypedSpaceStandsForTheRoom) {
  typeKeys(u"x + 1");
  const double typed = scene->rootPile->width;
  scaleRooms(2);
  EXPECT_DOUBLE_EQ(scene->rootPile->width, typed);
}

TEST_F(OperatorSpacing, RoomTravelsInTheSettings) {
  typeKeys(u"a=b");
  const double before = scene->rootPile->width;
  scaleRooms(0);
  EXPECT_NEAR(before - scene->rootPile->width, 2 * 5 * kFullSize / 18, 0.05);
}

}  // namespace
}  // namespace vtree_test
