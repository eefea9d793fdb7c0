/*
 * Shapes styled fragments into one line of text and answers measuring, caret and drawing queries
 * on it. Fragments are gathered by append and appendSpaced; a build call then shapes the
 * paragraph, gives the inline objects their frames, takes the ink extents and rebuilds the cluster
 * maps. The queries read those stored results, so a build must follow the last append. When the
 * string holds pieces, the queries are answered from the pieces instead of an own paragraph.
 */
#include "editor/view/AttributeString.h"

#include "editor/view/ItalicCorrection.h"
#include "editor/view/ItalicCorrectionPlaceholder.h"
#include "editor/view/TextFontPass.h"
#include "editor/view/TextRunStyle.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/TypographySettings.h"

#include "gfx/Font.h"

#include <algorithm>
#include <cmath>

namespace {

// A fragment without a font counts as upright.
bool italicFont(const TextAttribute& a) { return a.font && fontIsItalic(*a.font); }

// Room that takes space only, as an italic correction does.
std::shared_ptr<AttributeStringInternalPlaceholder> addRoom(gfx::para::ParagraphBuilder& builder, double points) {
  builder.addPlaceholder(gfx::para::PlaceholderStyle(float(points), 0, gfx::para::PlaceholderAlignment::kBaseline,
                                                     gfx::para::TextBaseline::kAlphabetic, 0));
  // The caller must store this object in the order of the addPlaceholder calls, because buildWith
  // hands out the paragraph's rectangles by index.
  return std::make_shared<ItalicCorrectionPlaceholder>(AttributeStringInternalPlaceholder::Frame{0, 0, points, 0});
}

}  // namespace

AttributeString::AttributeString(int renderMode) : renderMode_(renderMode) {
  clusterRanges_.max_load_factor(1.0f);
  clusterRanges_.rehash(8);
  unitToCluster_.max_load_factor(1.0f);
  unitToCluster_.rehash(8);
}

AttributeString::AttributeString(AttributeString&&) noexcept = default;
AttributeString& AttributeString::operator=(AttributeString&&) noexcept = default;
AttributeString::~AttributeString() = default;

void AttributeString::append(std::u16string text, TextAttribute attribute, std::vector<Embellishment> embellishments) {
  fragments_.push_back(Fragment{GraphemeString(std::move(text)), std::move(attribute), std::move(embellishments), false});
  // Keeps rooms_ parallel to fragments_, index for index; appendSpaced then overwrites this last
  // entry.
  rooms_.emplace_back(0.0, 0.0);
}

void AttributeString::appendSpaced(std::u16string text, TextAttribute attribute, double roomBefore, double roomAfter) {
  append(std::move(text), std::move(attribute));
  // A negative room is clamped to 0, for which buildWith adds no placeholder.
  rooms_.back() = {std::max(0.0, roomBefore), std::max(0.0, roomAfter)};
}

void AttributeString::build(const TypographySettings& typography) { buildWith(typography, nullptr); }

void AttributeString::build(const TypesetScene& scene) { buildWith(scene.typographySettings(), &scene); }

void AttributeString::buildWith(const TypographySettings& typography, const TypesetScene* scene) {
  placeholders_.clear();
  // Sized before the loop because addEmbellishedFragment sets its flag by index.
  placedAsMarks_.assign(fragments_.size(), false);
  trailingItalicCorrection_ = 0;
  auto builder = makeParagraphBuilder();
  for (size_t m = 0; m < fragments_.size(); ++m) {
    Fragment& f = fragments_[m];
    const bool last = m + 1 == fragments_.size();
    // Cleared on each build, since buildClusterMaps counts one extra unit for every fragment that
    // has it set.
    f.italicCorrectionAdded = false;
    builder->pushStyle(textStyleOf(f.attribute, typography));
    // A marked fragment skips the room and italic steps below, so its rooms add no units;
    // buildClusterMaps leaves them out for the same fragments.
    if (scene && !f.embellishments.empty() && f.text.count() > 0) {
      addEmbellishedFragment(*builder, *scene, m);
      continue;
    }
    const auto [roomBefore, roomAfter] = m < rooms_.size() ? rooms_[m] : std::pair<double, double>{};
    if (roomBefore > 0)
      placeholders_.push_back(addRoom(*builder, roomBefore));
    builder->addText(f.text.text());
    // Italic text gets its correction only where upright text or the end of the line follows.
    // Italic "a" before upright "+" gets one, italic before italic does not; for the last fragment
    // followedByItalic_ stands in for the neighbour.
    if (italicFont(f.attribute) && (last ? !followedByItalic_ : !italicFont(fragments_[m + 1].attribute))) {
      const float c = italicCorrection(typography, f);
      builder->addPlaceholder(gfx::para::PlaceholderStyle(c, 0, gfx::para::PlaceholderAlignment::kBaseline,
                                                          gfx::para::TextBaseline::kAlphabetic, 0));
      placeholders_.push_back(std::make_shared<ItalicCorrectionPlaceholder>(
          AttributeStringInternalPlaceholder::Frame{0, 0, double(c), 0}));
      f.italicCorrectionAdded = true;
      if (last)
        trailingItalicCorrection_ = c;
    }
    if (roomAfter > 0)
      placeholders_.push_back(addRoom(*builder, roomAfter));
  }
  if (!fragments_.empty())
    builder->pop();
  paragraph_ = builder->Build();
  // The unbounded width keeps the text from wrapping, which matters because only the first line is
  // measured below.
  paragraph_->layout(unboundedWidth());

  const auto rects = paragraph_->getRectsForPlaceholders();
  for (size_t i = 0; i < rects.size() && i < placeholders_.size(); ++i) {
    const gfx::RectF& r = rects[i].rect;
    placeholders_[i]->setFrame({r.left, r.top, double(r.right - r.left), double(r.bottom - r.top)});
  }

  ascent_ = descent_ = leftShift_ = 0;
  leftShiftSet_ = false;
  // The inline objects' extents are the starting values handed to measureInk, and they remain the
  // result when the paragraph has no lines.
  for (const auto& p : placeholders_) {
    ascent_ = std::max(ascent_, float(p->ascent()));
    descent_ = std::max(descent_, float(p->descent()));
  }
  std::vector<gfx::para::LineMetrics> lines;
  paragraph_->getLineMetrics(lines);
  const auto* impl = dynamic_cast<const gfx::para::ParagraphImpl*>(paragraph_.get());
  if (impl && !impl->lines().empty()) {
    InkExtents ink{ascent_, descent_, false, 0};
    measureInk(*paragraph_, ink);
    ascent_ = float(ink.ascent);
    descent_ = float(ink.descent);
    leftShiftSet_ = ink.leftShiftSet;
    leftShift_ = float(ink.leftShift);
    // Distance from the paragraph's top to the top of the ink. With a line ascent of 12 and an ink
    // ascent of 9 it is 3, and draw paints the paragraph 3 higher so that the ink starts at y.
    top_ = lines.empty() ? 0 : float(lines.front().fAscent) - ascent_;
    // Spaces at the end of the line count towards the width, so a typed trailing space moves what
    // follows.
    width_ = leftShift_ + impl->lines().front().widthWithSpaces();
  } else {
    width_ = 0;
    top_ = 0;
  }
  // Must come after the fragment loop, which sets the italic and mark flags that the unit counts
  // depend on.
  buildClusterMaps();
}

// Walks the fragments in paragraph order, with u the next free unit and n the last cluster given
// out. For "ab" with room on both sides the lengths become 2 and 2: cluster 0 covers units 0 to 1,
// cluster 1 covers 2 to 3.
void AttributeString::buildClusterMaps() {
  clusterRanges_.clear();
  unitToCluster_.clear();
  clusterCount_ = 0;
  int32_t u = 0;
  int32_t n = -1;
  for (size_t m = 0; m < fragments_.size(); ++m) {
    const Fragment& f = fragments_[m];
    std::vector<size_t> lengths = f.text.clusterLengths();
    // A marked character stands in the paragraph as one placeholder unit.
    if (m < placedAsMarks_.size() && placedAsMarks_[m])
      lengths.assign(lengths.size(), 1);
    // The italic correction's placeholder unit and the room after belong to
    // the last character, the room before to the first.
    const auto [roomBefore, roomAfter] = m < rooms_.size() ? rooms_[m] : std::pair<double, double>{};
    const bool marked = m < placedAsMarks_.size() && placedAsMarks_[m];
    const int extraAfter = int(f.italicCorrectionAdded) + int(!marked && roomAfter > 0);
    // If the fragment has no characters, its room becomes a cluster of its own, so that the units
    // of later fragments still agree with the paragraph.
    if (!marked && roomBefore > 0) {
      if (lengths.empty())
        lengths.push_back(1);
      else
        ++lengths.front();
    }
    for (int e = 0; e < extraAfter; ++e) {
      if (lengths.empty())
        lengths.push_back(1);
      else
        ++lengths.back();
    }
    for (size_t j = 0; j < lengths.size(); ++j) {
      const int32_t length = int32_t(lengths[j]);
      ++n;
      clusterRanges_[n] = ClusterRange{int32_t(m), int32_t(j), u, u + length - 1};
      for (int32_t v = u; v < u + length; ++v)
        unitToCluster_[uint32_t(v)] = uint32_t(n);
      u += length;
    }
    clusterCount_ += int32_t(lengths.size());
  }
  // The position behind the last unit maps to the cluster count, so a hit at the end of the line
  // is found too. An empty string maps nothing.
  if (!unitToCluster_.empty())
    unitToCluster_[uint32_t(u)] = uint32_t(n + 1);
}

int AttributeString::xAfter(int firstCluster, int count) const {
  if (!pieces_.empty())
    return firstCluster < 0 || count <= 0 || firstCluster >= clusterCount_ ? 0 : xAfterInPieces(firstCluster + count - 1);
  if (firstCluster < 0 || count <= 0 || fragments_.empty() || firstCluster >= clusterCount_ || !paragraph_)
    return 0;
  // Only the last cluster of the range matters, as the result is its far edge.
  const auto it = clusterRanges_.find(firstCluster + count - 1);
  if (it == clusterRanges_.end())
    return 0;
  // lastUnit is inclusive while the range end is exclusive, hence the + 1.
  const auto rects =
      paragraph_->getRectsForRange(unsigned(it->second.firstUnit), unsigned(it->second.lastUnit + 1),
                                   gfx::para::RectHeightStyle::kMax, gfx::para::RectWidthStyle::kTight);
  if (rects.empty())
    return 0;
  const auto& box = rects.front();
  // In right-to-left text a character ends at its left edge.
  const float edge = box.direction == gfx::para::TextDirection::kLtr ? box.rect.right : box.rect.left;
  return int(std::trunc(leftShift_ + edge));
}

void AttributeString::draw(Graphics& graphics, gfx::Canvas& canvas, float x, float y) const {
  if (!pieces_.empty()) {
    drawPieces(graphics, canvas, x, y);
    return;
  }
  if (!paragraph_)
    return;
  paragraph_->paint(&canvas, x + leftShift_, y - top_, (renderMode_ & 0xFF) != 0);
  for (const auto& p : placeholders_) {
    if (!p)
      continue;
    // Only x comes from the paragraph; vertically the object hangs on the baseline at y + ascent_,
    // raised by its own ascent.
    p->draw(graphics, float(x + p->position().x), float(y + ascent_ - p->ascent()));
  }
}

std::vector<Fragment> AttributeString::fragments() const {
  // Without pieces or rooms the stored list is returned unmerged.
  const bool spaced = std::any_of(rooms_.begin(), rooms_.end(), [](const auto& r) { return r.first > 0 || r.second > 0; });
  if (pieces_.empty() && !spaced)
    return fragments_;
  // Runs that a cut or the room around an operator split join again; the
  // joined run has the room for an italic correction when its last part has.
  std::vector<Fragment> out;
  auto join = [&out](const std::vector<Fragment>& list) {
    for (const auto& f : list) {
      const size_t before = out.size();
      appendMerged(out, f);
      if (out.size() == before && !out.empty())
        out.back().italicCorrectionAdded = f.italicCorrectionAdded;
    }
  };
  if (pieces_.empty())
    join(fragments_);
  for (const auto& piece : pieces_)
    join(piece->fragments_);
  return out;
}

bool AttributeString::startsItalic() const {
  // assemble empties fragments_, so the first piece has to answer.
  if (!pieces_.empty())
    return pieces_.front()->startsItalic();
  return !fragments_.empty() && italicFont(fragments_.front().attribute);
}

AttributeString::Hit AttributeString::hitTest(float x) const {
  Hit hit;
  if (!pieces_.empty())
    return hitTestInPieces(x);
  if (!paragraph_)
    return hit;
  const auto pos = paragraph_->getGlyphPositionAtCoordinate(x, ascent_);
  const auto it = unitToCluster_.find(static_cast<uint32_t>(pos.position));
  // An unmapped position is no hit; for an empty string position 0 ends here and is reported as
  // atStart.
  if (it == unitToCluster_.end()) {
    hit.atStart = pos.position == 0;
    return hit;
  }
  hit.found = true;
  hit.cluster = it->second;
  const auto range = clusterRanges_.find(static_cast<int32_t>(it->second));
  // Room before a character is that cluster's first unit. If cluster 0 covers units 0 to 1,
  // position 1 finds cluster 0 but not its start.
  hit.atClusterStart = range == clusterRanges_.end() || range->second.firstUnit == pos.position;
  return hit;
}
