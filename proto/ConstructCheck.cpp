/*
 * Checks a single equation construct before it is used and mends in place what can be mended.
 * checkConstruct picks the check by message type; the result is Refused for values that cannot be
 * used, Repaired when child or row counts had to change, and Accepted otherwise. A refused
 * construct is left as it was, and the phrases inside a construct are not descended into.
 */
#include "proto/ConstructCheck.h"

#include "proto/DelimiterGlyphs.h"
#include "proto/NativeDataPacking.h"

#include <algorithm>
#include <array>

namespace NativeData {
namespace {

using namespace EquationModel;

constexpr unsigned kLeftArrow = 0x2190;
constexpr unsigned kRightArrow = 0x2192;
constexpr unsigned kMaxRows = 255;

// Matches the exact message type by its descriptor and gives null for any other, which lets
// checkConstruct try one type after another.
template <class M>
M* as(google::protobuf::Message& m) {
  return m.GetDescriptor() == M::descriptor() ? static_cast<M*>(&m) : nullptr;
}

ConstructCheck checkArrowStack(unsigned symbol) {
  // Only the low 16 bits are compared; the message keeps its full symbol value.
  const unsigned low = symbol & 0xFFFFu;
  return low == kLeftArrow || low == kRightArrow ? ConstructCheck::Accepted : ConstructCheck::Refused;
}

// Makes `children` hold exactly `count` phrases; true when it had to change.
bool fitChildren(google::protobuf::RepeatedPtrField<SubPhrase>* children, int count) {
  const int have = children->size();
  if (have == count)
    return false;
  // Surplus phrases are lost from the end.
  if (have > count)
    children->DeleteSubrange(count, have - count);
  for (int i = have; i < count; ++i)
    *children->Add() = emptyPhrase();
  return true;
}

void fitRules(google::protobuf::RepeatedField<int>* rules, int minCount) {
  for (int& v : *rules)
    if (v < Solid || v > Dotted)
      v = None;
  // Short lists are padded, but longer ones are not cut.
  while (rules->size() < minCount)
    rules->Add(None);
}

int verticalOrTop(int v) { return v >= 1 && v <= 3 ? v : AlignmentWithBaselineOfTopLine; }
int horizontalOrCentered(int v) { return v == 1 || v == 3 || v == 4 || v == 5 ? v : Centered; }

ConstructCheck checkMatrix(Matrix& m) {
  const unsigned rows = m.row_count(), columns = m.column_count();
  // Bounding both sides first keeps the product below at 255 * 255 = 65025 at most, before any
  // phrases are added for it.
  if (rows < 1 || rows > kMaxRows || columns < 1 || columns > kMaxRows)
    return ConstructCheck::Refused;
  const bool repaired = fitChildren(m.mutable_child(), int(rows * columns));
  if (m.style() < Bracket || m.style() > Paren)
    m.set_style(NoBorder);
  // A grid of n rows has n + 1 lines, counting both outer edges; the same goes for columns.
  fitRules(m.mutable_rowpartitiontype(), int(rows) + 1);
  fitRules(m.mutable_columnpartitiontypelist(), int(columns) + 1);
  // An absent alignment is written out as 0, while one that is present but outside 1 to 3 becomes
  // the top-line value. Changes to style, rules and alignment do not count as a repair.
  m.set_verticalalign(static_cast<VerticalAlignment>(m.has_verticalalign() ? verticalOrTop(m.verticalalign()) : 0));
  m.set_verticaljust(static_cast<VerticalAlignment>(m.has_verticaljust() ? verticalOrTop(m.verticaljust()) : 0));
  m.set_horizontaljust(
      static_cast<HorizontalAlignment>(m.has_horizontaljust() ? horizontalOrCentered(m.horizontaljust()) : Centered));
  return repaired ? ConstructCheck::Repaired : ConstructCheck::Accepted;
}

ConstructCheck checkPile(Pile& p) {
  if (p.child_size() > int(kMaxRows))
    return ConstructCheck::Refused;
  // Only an empty pile changes here: it gets one empty phrase.
  bool repaired = fitChildren(p.mutable_child(), std::max(p.child_size(), 1));
  // The children decide and the stored count follows: 3 phrases with a row_count of 5 end up with
  // 3.
  if (p.row_count() != unsigned(p.child_size())) {
    p.set_row_count(unsigned(p.child_size()));
    repaired = true;
  }
  p.set_horizontalalignment(static_cast<HorizontalAlignment>(horizontalOrCentered(p.horizontalalignment())));
  p.set_verticalalignment(static_cast<VerticalAlignment>(verticalOrTop(p.verticalalignment())));
  p.clear_ruler();
  return repaired ? ConstructCheck::Repaired : ConstructCheck::Accepted;
}

ConstructCheck checkCases(Cases& c) {
  // Two phrases make a row, and an odd count is rounded up so that nothing is dropped: 3 phrases
  // give 2 rows and one added empty phrase, none give 1 row.
  const int rows = std::max((c.child_size() + 1) / 2, 1);
  return fitChildren(c.mutable_child(), rows * 2) ? ConstructCheck::Repaired : ConstructCheck::Accepted;
}

ConstructCheck accepted(bool ok) { return ok ? ConstructCheck::Accepted : ConstructCheck::Refused; }

}  // namespace

bool isKnownAccent(unsigned accentChar) {
  static constexpr std::array<unsigned, 14> kAccents{768, 769, 770, 771, 772, 774, 775,
                                                     776, 780, 8407, 8411, 9182, 9696, 9698};
  return std::find(kAccents.begin(), kAccents.end(), accentChar & 0xFFFFu) != kAccents.end();
}

ConstructCheck checkConstruct(google::protobuf::Message& construct) {
  if (auto* m = as<AboveStack>(construct))
    return checkArrowStack(m->symbol_code_point());
  if (auto* m = as<BelowStack>(construct))
    return checkArrowStack(m->symbol_code_point());
  if (auto* m = as<Accent>(construct))
    return accepted(isKnownAccent(m->accent_char()));
  if (auto* m = as<Group>(construct))
    return accepted(groupPairForLeft(m->left_glyph_name()).has_value());
  if (auto* m = as<LeftSingleGroup>(construct))
    return accepted(isLeftSingleGroupName(m->left_glyph_name()));
  if (auto* m = as<RightSingleGroup>(construct))
    return accepted(isRightSingleGroupName(m->right_glyph_name()));
  if (auto* m = as<Matrix>(construct))
    return checkMatrix(*m);
  if (auto* m = as<Pile>(construct))
    return checkPile(*m);
  if (auto* m = as<Cases>(construct))
    return checkCases(*m);
  // Types without a check of their own pass unchanged.
  return ConstructCheck::Accepted;
}

}  // namespace NativeData
