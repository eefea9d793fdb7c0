// A long line in pieces: each piece is a laid-out string of its own; the
// whole places them side by side on the highest ink, answers the caret
// queries through the piece that holds the character, and draws and writes
// the pieces in order, their text first and then their inline objects.
#include "editor/view/AttributeString.h"

#include "editor/view/TQStream.h"
#include "editor/view/ViewStateWriter.h"

#include <algorithm>
#include <cmath>

// The pieces must be non-null and already built, because their widths, extents and cluster counts
// are summed up here once. An empty list leaves the string unbuilt.
void AttributeString::assemble(std::vector<std::shared_ptr<const AttributeString>> pieces) {
  pieces_ = std::move(pieces);
  paragraph_.reset();
  placeholders_.clear();
  clusterRanges_.clear();
  unitToCluster_.clear();
  fragments_.clear();
  pieceOffsets_.clear();
  pieceClusters_.clear();
  clusterCount_ = 0;
  ascent_ = descent_ = width_ = trailingItalicCorrection_ = leftShift_ = top_ = 0;
  leftShiftSet_ = false;
  if (pieces_.empty())
    return;
  // Only the first piece's left shift counts for the line; lineWidth leaves each piece's own shift
  // out of the offsets.
  leftShift_ = pieces_.front()->leftShift_;
  leftShiftSet_ = pieces_.front()->leftShiftSet_;
  float offset = 0;
  for (const auto& piece : pieces_) {
    // Starts are stored before the piece's own size is added. Line widths 40 and 25 with 10 and 6
    // clusters give offsets 0 and 40, cluster starts 0 and 10, and a width of 65 plus the left
    // shift.
    pieceOffsets_.push_back(offset);
    pieceClusters_.push_back(clusterCount_);
    offset += piece->lineWidth();
    clusterCount_ += piece->clusterCount_;
    ascent_ = std::max(ascent_, piece->ascent_);
    descent_ = std::max(descent_, piece->descent_);
  }
  width_ = leftShift_ + offset;
  trailingItalicCorrection_ = pieces_.back()->trailingItalicCorrection_;
}

namespace {

// The last index whose start is at or below value (0 when none is).
template <class T>
size_t pieceAt(const std::vector<T>& starts, T value) {
  // The starts must be ascending. With starts 0 and 10, value 9 gives index 0 and 10 gives 1;
  // among equal starts the last one wins.
  auto it = std::upper_bound(starts.begin(), starts.end(), value);
  return it == starts.begin() ? 0 : size_t(it - starts.begin() - 1);
}

}  // namespace

int AttributeString::xAfterInPieces(int cluster) const {
  const size_t k = pieceAt(pieceClusters_, int32_t(cluster));
  const AttributeString& piece = *pieces_[k];
  const auto it = piece.clusterRanges_.find(cluster - pieceClusters_[k]);
  if (it == piece.clusterRanges_.end() || !piece.paragraph_)
    return 0;
  const auto rects =
      piece.paragraph_->getRectsForRange(unsigned(it->second.firstUnit), unsigned(it->second.lastUnit + 1),
                                         gfx::para::RectHeightStyle::kMax, gfx::para::RectWidthStyle::kTight);
  if (rects.empty())
    return 0;
  const auto& box = rects.front();
  const float edge = box.direction == gfx::para::TextDirection::kLtr ? box.rect.right : box.rect.left;
  // Truncated only after summing, so fractions are not lost twice: 40.6 + 5.7 gives 46, not 45.
  return int(std::trunc(leftShift_ + pieceOffsets_[k] + edge));
}

AttributeString::Hit AttributeString::hitTestInPieces(float x) const {
  const size_t k = pieceAt(pieceOffsets_, x);
  Hit hit = pieces_[k]->hitTest(x - pieceOffsets_[k]);
  if (hit.found) {
    // A hit behind a piece's last character carries that piece's cluster count, which becomes the
    // first index of the next piece.
    hit.cluster += uint32_t(pieceClusters_[k]);
  } else if (hit.atStart && k > 0) {
    // The start of a later piece is a boundary inside the line, so it is reported as a found
    // character index; only the first piece can leave the hit as a bare atStart.
    hit.found = true;
    hit.cluster = uint32_t(pieceClusters_[k]);
  }
  return hit;
}

void AttributeString::drawPieces(Graphics& graphics, gfx::Canvas& canvas, float x, float y) const {
  for (size_t k = 0; k < pieces_.size(); ++k) {
    const AttributeString& piece = *pieces_[k];
    if (!piece.paragraph_)
      continue;
    // Lines up the baselines. With a common ascent of 9 and a piece baseline of 10, the paragraph
    // is painted at y - 1.
    piece.paragraph_->paint(&canvas, x + leftShift_ + pieceOffsets_[k], y + ascent_ - piece.baseline(),
                            (renderMode_ & 0xFF) != 0);
    for (const auto& p : piece.placeholders_)
      if (p)
        p->draw(graphics, float(x + pieceOffsets_[k] + p->position().x), float(y + ascent_ - p->ascent()));
  }
}

bool AttributeString::viewStateOfPieces(ViewStateWriter& writer) const {
  // Null paragraphs and objects are ruled out before any output, so the loops below dereference
  // them unchecked.
  for (const auto& piece : pieces_) {
    if (!piece->paragraph_)
      return false;
    for (const auto& p : piece->placeholders_)
      if (!p)
        return false;
  }
  TQStream stream(writer);
  for (size_t k = 0; k < pieces_.size(); ++k)
    pieces_[k]->paragraph_->viewState(stream, leftShift_ + pieceOffsets_[k], ascent_ - pieces_[k]->baseline(),
                                      renderMode_ != 0);
  for (size_t k = 0; k < pieces_.size(); ++k)
    for (const auto& p : pieces_[k]->placeholders_) {
      const auto position = p->position();
      if (!p->viewState(stream, pieceOffsets_[k] + position.x, ascent_ - p->ascent()))
        return false;
    }
  // Reached only when every object was written; a failure above returns before the block is
  // embedded.
  stream.embedInto(writer);
  return true;
}
