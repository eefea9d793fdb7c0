/*
 * Stacks rows from top to bottom, shifts them sideways by the chosen alignment and writes the
 * result back to the model. insertRows and removeRows keep rowCount, each row's slotIndex and the
 * layout in step. updateLayout works from the rows' own measurements, so these must be current
 * before it runs, and it leaves layoutPointSize and alignmentOffsets behind for viewState. Moving
 * up or down starts from a row's slotIndex.
 */
#include "editor/view/Pile.h"

#include <algorithm>

#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

Pile::Pile(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::vector<std::shared_ptr<SubPhrase>> rows,
           uint8_t count, const EquationModel::Pile& settings)
    : NaryConstruct(std::move(scene), std::move(attribute), std::move(rows)), rowCount(count) {
  int h = settings.horizontalalignment();
  // 1 sets rows flush left, 2 centres them, 3 sets them flush right, 4 lines them up at a relation
  // sign and 5 at the last point. Any other value, 0 included, becomes 2.
  horizontalAlignment = (h == 1 || h == 3 || h == 4 || h == 5) ? static_cast<uint8_t>(h) : 2;
  int v = settings.verticalalignment();
  verticalAlignment = (v == 1 || v == 2 || v == 3) ? static_cast<uint8_t>(v) : 0;
  if (settings.has_nudgex())
    nudgeX = static_cast<int16_t>(settings.nudgex());
  if (settings.has_nudgey())
    nudgeY = static_cast<int16_t>(settings.nudgey());
  updateLayout();
}

std::shared_ptr<Pile> Pile::create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                   std::vector<std::shared_ptr<SubPhrase>> rows, uint8_t count,
                                   const EquationModel::Pile& settings) {
  auto pile = std::make_shared<Pile>(std::move(scene), std::move(attribute), std::move(rows), count, settings);
  if (!pile->initialize())
    return nullptr;
  return pile;
}

// The signed index lets callers probe one place before or after the rows and get null; the row
// commands use that to see whether a row exists.
std::shared_ptr<SubPhrase> Pile::row(int index) const {
  if (index < 0 || index >= static_cast<int>(slotList.size()))
    return nullptr;
  return slotList[static_cast<size_t>(index)];
}

void Pile::insertRows(uint16_t index, const std::vector<std::shared_ptr<SubPhrase>>& rows) {
  if (rows.empty())
    return;
  for (size_t i = 0; i < rows.size(); ++i) {
    adopt(rows[i]);
    // An index past the end appends, and the rows keep their order: two rows inserted at 5 into a
    // Pile of two land at 2 and 3.
    size_t at = std::min(slotList.size(), static_cast<size_t>(index) + i);
    slotList.insert(slotList.begin() + static_cast<std::ptrdiff_t>(at), rows[i]);
  }
  rowCount = static_cast<int32_t>(slotList.size());
  for (size_t i = 0; i < slotList.size(); ++i)
    slotList[i]->slotIndex = static_cast<uint16_t>(i);
  relayout();
}

void Pile::removeRows(uint16_t index) {
  if (index >= slotList.size())
    return;
  // This reference keeps the row alive once the erase drops the Pile's own, so that it can still
  // be detached.
  auto removed = slotList[index];
  slotList.erase(slotList.begin() + index);
  removed->removeFromParent();
  rowCount = static_cast<int32_t>(slotList.size());
  for (size_t i = 0; i < slotList.size(); ++i)
    slotList[i]->slotIndex = static_cast<uint16_t>(i);
  relayout();
}

void Pile::updateLayout() {
  // A Pile with a missing row fails its initialisation; never lay it out.
  if (slotList.empty() || std::find(slotList.begin(), slotList.end(), nullptr) != slotList.end())
    return;
  auto s = scene();
  if (!s && slotList.front())
    s = slotList.front()->scene();
  if (!s)
    return;
  // Without a size of its own the Pile takes that of the first row's text, and the row gap follows
  // it.
  layoutPointSize = attribute.size ? static_cast<float>(s->typography.pointSize(*attribute.size))
                                   : (slotList.front() ? slotList.front()->firstTextPointSize() : 0.0f);
  const int n = std::min(rowCount, static_cast<int32_t>(slotList.size()));
  const double gap = layoutPointSize * rowGapRatio;
  double total = 0;
  for (int i = 0; i < n; ++i)
    total += slotList[i]->ascent + slotList[i]->descent;
  if (n > 1)
    total += (n - 1) * gap;
  // The Pile is centred on its middle, not on a row's baseline. Two rows of ascent 8 and descent 3
  // at 11 points have a gap of 1: the total is 23, ascent and descent are 11.5, and the rows start
  // at 0 and 12.
  ascent = descent = total / 2;
  double top = 0;
  for (int i = 0; i < n; ++i) {
    auto& r = slotList[i];
    r->y = top;
    top += r->ascent + r->descent + gap;
    r->slotIndex = static_cast<uint16_t>(i);
  }
  double w = 0;
  for (int i = 0; i < n; ++i)
    w = std::max(w, slotList[i]->width);
  alignmentOffsets.clear();
  if (horizontalAlignment == 4 || horizontalAlignment == 5) {
    std::vector<double> anchors(static_cast<size_t>(n), 0.0);
    // Recorded anchors take precedence over searching the rows, but only when there is exactly one
    // for each row laid out.
    const bool recorded = s->fontValues->pileAnchors(*this, anchors) && anchors.size() == static_cast<size_t>(n);
    for (int i = 0; i < n && !recorded; ++i) {
      double a = 0;
      if (horizontalAlignment == 4) {
        // The signs are tried in order, so a row with both "<" and "=" is anchored at its "=",
        // wherever that stands.
        if (!slotList[i]->firstOccurrenceX(u"=", a) && !slotList[i]->firstOccurrenceX(u"<", a))
          slotList[i]->firstOccurrenceX(u">", a);
      } else {
        slotList[i]->lastOccurrenceX(u".", a);
      }
      anchors[static_cast<size_t>(i)] = a;
    }
    double maxAnchor = anchors.empty() ? 0 : *std::max_element(anchors.begin(), anchors.end());
    w = 0;
    for (int i = 0; i < n; ++i) {
      // Anchors 10 and 25 give x 15 and 0, which puts both signs at 25. The shift can push a row
      // past the widest one, so the width is measured again: widths 40 and 30 make 55.
      slotList[i]->x = maxAnchor - anchors[static_cast<size_t>(i)];
      w = std::max(w, slotList[i]->x + slotList[i]->width);
    }
    alignmentOffsets = anchors;
  } else {
    for (int i = 0; i < n; ++i) {
      double rw = slotList[i]->width;
      slotList[i]->x = horizontalAlignment == 2 ? (w - rw) / 2 : horizontalAlignment == 3 ? w - rw : 0;
    }
  }
  width = std::max(0.0, w);
  // Runs last, so the callback sees finished measurements; layouts that return early and the
  // constructor's own are not reported.
  if (layoutCallback)
    layoutCallback(*this);
}

EquationModel::View& Pile::toModel(EquationModel::View& out) {
  EquationModel::Pile m;
  for (auto& r : slotList)
    *m.add_child() = r->phraseToModel();
  m.set_row_count(static_cast<uint32_t>(rowCount));
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  m.set_nudgex(nudgeX);
  m.set_nudgey(nudgeY);
  int h = horizontalAlignment;
  m.set_horizontalalignment(
      static_cast<EquationModel::HorizontalAlignment>((h == 1 || h == 3 || h == 4 || h == 5) ? h : 2));
  int v = verticalAlignment;
  // 1 comes out through the fallback, so 0 to 3 all survive a round trip.
  m.set_verticalalignment(static_cast<EquationModel::VerticalAlignment>((v == 0 || v == 2 || v == 3) ? v : 1));
  out.set_view_type(EquationModel::ViewType_Pile);
  out.mutable_content()->PackFrom(m);
  return out;
}

// `px` picks the text within the neighbouring row; from the top row the move ends at firstChild()
// instead.
std::shared_ptr<View> Pile::positionAboveSlot(const View& slot, double px) {
  int i = slot.slotIndex;
  if (i > 0) {
    auto r = row(i - 1);
    return r ? std::static_pointer_cast<View>(r->textAtX(px)) : nullptr;
  }
  return firstChild();
}

std::shared_ptr<View> Pile::positionBelowSlot(const View& slot, double px) {
  int i = slot.slotIndex;
  if (i + 1 < static_cast<int>(slotList.size())) {
    auto r = row(i + 1);
    return r ? std::static_pointer_cast<View>(r->textAtX(px)) : nullptr;
  }
  return nextSibling();
}

}  // namespace EquationConstruct
