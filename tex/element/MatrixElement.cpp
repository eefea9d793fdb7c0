#include "tex/element/MatrixElement.h"

#include <cmath>
#include <limits>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/decor/WrapperView.h"
#include "tex/element/ArrayCellElements.h"
#include "tex/element/Formula.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {

constexpr int8_t kEm = 0;
constexpr int8_t kEx = 1;
constexpr uint8_t kIntertextType = 11;

const std::shared_ptr<SpaceElement>& columnSpace() {
  static const auto s = std::make_shared<SpaceElement>(1.f, kEm, 0.f, kEm, 0.f, kEm);
  return s;
}
const std::shared_ptr<SpaceElement>& rowSpace() {
  static const auto s = std::make_shared<SpaceElement>(0.f, kEm, 1.f, kEx, 0.f, kEm);
  return s;
}

// Width (or with `height` the height) of a constant space; sets err on failure.
float spaceSize(SpaceElement& space, const LayoutContext& ctx, core::Environment& env, bool& err,
                std::string& msg, bool height = false) {
  auto v = space.createView(ctx, env, err, msg);
  if (!v) err = true;
  if (err) return 0;
  return height ? v->height : v->width;
}

// As LaTeX's array: a rule takes no width (it straddles the column edge) and
// rules written together stand \doublerulesep apart.
float ruleWidth(const std::map<int, std::shared_ptr<VlineElement>>& vlines, int key, float doubleRuleSep) {
  auto it = vlines.find(key);
  if (it == vlines.end() || !it->second || it->second->count == 0) return 0;
  return static_cast<float>(it->second->count - 1) * doubleRuleSep;
}

// The cell specifiers of a `>{...}` declaration: the innermost leading row's.
void applyDeclaration(const std::shared_ptr<Element>& option, view::WrapperView& cell) {
  const auto* row = dynamic_cast<const RowElement*>(option.get());
  if (!row) return;
  while (!row->children.empty()) {
    const auto* inner = dynamic_cast<const RowElement*>(row->children.front().get());
    if (!inner) break;
    row = inner;
  }
  for (const auto& e : row->children)
    if (const auto* spec = dynamic_cast<const CellSpecifier*>(e.get())) spec->applyToCell(cell);
}

void applyAll(const std::vector<std::shared_ptr<Element>>* list, view::WrapperView& cell) {
  if (!list) return;
  for (const auto& e : *list)
    if (const auto* spec = dynamic_cast<const CellSpecifier*>(e.get())) spec->applyToCell(cell);
}

// amsmath starts every right-hand cell of an alignment with {}: the cell's
// first atom is spaced against an empty ordinary one, so a relation there
// gets its thick space and a + or - (also after a \quad) stays binary. Cells
// the layout reads by their marker stand as they are.
std::shared_ptr<Element> afterEmptyAtom(const std::shared_ptr<Element>& cell) {
  if (cell->type == kIntertextType || dynamic_cast<const MulticolumnElement*>(cell.get()) ||
      dynamic_cast<const MultiRowElement*>(cell.get()) || dynamic_cast<const HlineElement*>(cell.get())) {
    return cell;
  }
  // The cell's own atoms follow the empty one in one row, as in TeX's list:
  // a row nested whole would take the binary rule as one atom at the end.
  auto row = std::make_shared<RowElement>(cell);
  row->breakable = false;
  row->children.insert(row->children.begin(), std::make_shared<EmptyElement>());
  return row;
}

// One grid being laid out.
struct Grid {
  int rows = 0;
  int cols = 0;
  std::vector<float> heights, depths, widths, seps;
  std::vector<std::vector<std::shared_ptr<view::View>>> views;
  std::vector<std::shared_ptr<MulticolumnElement>> multicolumns;
  std::vector<std::shared_ptr<MultiRowElement>> multirows;
};

}  // namespace

MatrixElement::MatrixElement(bool partial, std::shared_ptr<core::ArrayFormula> f, const std::wstring& specification,
                             bool& err, std::string& msg)
    : formula(std::move(f)), kind(kArray), partial(partial), spaceAround(true) {
  limits = kNoLimits;
  if (!formula) {
    err = true;
    return;
  }
  parseColumnSpecification(specification, err, msg);
}

MatrixElement::MatrixElement(bool partial, std::shared_ptr<core::ArrayFormula> f, uint8_t k)
    : formula(std::move(f)), kind(k), partial(partial) {
  limits = kNoLimits;
  const int n = formula ? formula->currentColumn() : 0;
  for (int c = 0; c < n; ++c)
    alignments.push_back(kind == kMatrix || kind == kSmallMatrix ? 2 : (c % 2 == 0 ? 1 : 0));
}

std::shared_ptr<Element> MatrixElement::clone() const { return std::make_shared<MatrixElement>(*this); }

namespace {

// amsmath's aligned keeps its column-pair space after the last pair too,
// unless a line of all its columns ends with \\, whose kern takes it back.
bool trailingAlignmentSpace(const MatrixElement& m, int n) {
  if (m.kind != MatrixElement::kAligned || !m.spaceAfterPairs || n == 0 || n % 2 == 1 || !m.formula)
    return false;
  for (const auto& [row, cells] : m.formula->lineBreakCells) {
    if (cells == static_cast<size_t>(n))
      return false;
  }
  return true;
}

// Space before each column (and after the last) for the grid's kind.
bool columnSeparators(const MatrixElement& m, const LayoutContext& ctx, core::Environment& env, float total,
                      int n, std::vector<float>& seps, bool& err, std::string& msg) {
  seps.assign(static_cast<size_t>(n) + 1, 0.f);
  const float col = spaceSize(*columnSpace(), ctx, env, err, msg);
  // amsmath puts no space between the columns of a pair: each right-hand
  // cell starts with an empty atom, which spaces a leading relation.
  const float a = 0;
  if (err) return false;
  const bool narrow = m.kind == MatrixElement::kAligned || m.kind == MatrixElement::kAlignedat;
  const float q = narrow ? std::numeric_limits<float>::infinity() : env.textWidth;
  const bool finite = std::isfinite(q);
  const auto& al = m.alignments;
  auto alignmentAt = [&](int k) { return k < static_cast<int>(al.size()) ? al[static_cast<size_t>(k)] : 2; };
  switch (m.kind) {
    case MatrixElement::kArray:
      for (int k = 0; k < n; ++k) {
        if (alignmentAt(k) == MatrixElement::kAtColumn) {
          seps[static_cast<size_t>(k)] = 0;
          seps[static_cast<size_t>(k) + 1] = 0;
          ++k;
        } else {
          seps[static_cast<size_t>(k)] = col;
        }
      }
      seps[static_cast<size_t>(n)] = 0;
      if (m.spaceAround) {
        if (alignmentAt(0) != MatrixElement::kAtColumn) seps[0] = col / 2;
        if (al.empty() || al.back() != MatrixElement::kAtColumn) seps[static_cast<size_t>(n)] = col / 2;
      }
      break;
    case MatrixElement::kMatrix:
    case MatrixElement::kSmallMatrix:
      for (int k = 1; k < n; ++k) seps[static_cast<size_t>(k)] = col;
      break;
    case MatrixElement::kAlign:
    case MatrixElement::kAligned: {
      const float s = finite ? std::max(0.f, (q - total - a * static_cast<float>(n / 2)) /
                                                 std::floor((static_cast<float>(n) + 3) / 2))
                             : col;
      for (int k = 0; k < n; ++k) seps[static_cast<size_t>(k)] = k % 2 == 1 ? a : s;
      seps[static_cast<size_t>(n)] = s;
      if (!finite) {
        seps[0] = 0;
        seps[static_cast<size_t>(n)] = trailingAlignmentSpace(m, n) ? col : 0;
      }
      break;
    }
    case MatrixElement::kAlignat:
    case MatrixElement::kAlignedat: {
      // The alignment spaces between the pairs count too, or the grid
      // comes out wider than the text.
      const float e = finite ? std::max(0.f, (q - total - a * static_cast<float>(n / 2)) / 2) : 0.f;
      for (int k = 1; k < n; ++k) seps[static_cast<size_t>(k)] = k % 2 == 1 ? a : 0.f;
      seps[0] = e;
      seps[static_cast<size_t>(n)] = e;
      break;
    }
    case MatrixElement::kFlalign: {
      const int parts = (n - 1) / 2;
      const float s = finite && parts > 0 ? std::max(0.f, (q - total - a * static_cast<float>(n / 2)) / parts) : col;
      for (int k = 1; k < n; ++k) seps[static_cast<size_t>(k)] = k % 2 == 1 ? a : s;
      break;
    }
    default:
      break;
  }
  return true;
}

// Width of columns j .. j+n-1 with the separators and rules between them.
float spannedWidth(const Grid& g, const std::map<int, std::shared_ptr<VlineElement>>* vlines, float doubleRuleSep,
                   int j, int n) {
  float w = g.widths[static_cast<size_t>(j)];
  for (int k = j + 1; k < j + n; ++k) {
    w += g.seps[static_cast<size_t>(k)] + g.widths[static_cast<size_t>(k)];
    if (vlines) w += ruleWidth(*vlines, k, doubleRuleSep);
  }
  return w;
}

}  // namespace

std::shared_ptr<view::View> MatrixElement::createView(const LayoutContext& ctx, core::Environment& outer, bool& err,
                                                      std::string& msg) {
  if (!formula || !outer.font) {
    err = true;
    return nullptr;
  }
  core::Environment* envp = &outer;
  std::shared_ptr<core::Environment> small;
  if (kind == kSmallMatrix) {
    small = std::make_shared<core::Environment>(outer);
    small->style = core::kStyleScript;
    envp = small.get();
  } else if ((kind == kArray || kind == kMatrix) && outer.style <= core::kStyleDisplayCramped) {
    // Array and matrix cells are formulas of their own, in text style.
    small = std::make_shared<core::Environment>(outer);
    small->style = core::kStyleText;
    envp = small.get();
  }
  core::Environment& env = *envp;
  core::Environment& cellEnv = env.ownList();
  const auto style = static_cast<int8_t>(env.style);
  const float drt = env.font->getDefaultRuleThickness(style, ctx.context);
  static const auto emptyBox = std::make_shared<view::StrutView>(0.f, 0.f, 0.f, 0.f);
  const float textEm = env.font->getEm(core::kStyleText, ctx.context);
  const float doubleRuleSep = 0.2f * textEm;

  Grid g;
  g.rows = formula->rowCount();
  g.cols = formula->currentColumn();
  const auto R = static_cast<size_t>(std::max(g.rows, 0));
  const auto N = static_cast<size_t>(std::max(g.cols, 0));
  g.heights.assign(R, 0.f);
  g.depths.assign(R, 0.f);
  g.widths.assign(N, 0.f);
  g.views.assign(R, std::vector<std::shared_ptr<view::View>>(N));

  // Measuring.
  const bool alignmentKind = kind == kAlign || kind == kAlignat || kind == kFlalign || kind == kAligned ||
                             kind == kAlignedat;
  for (size_t r = 0; r < R; ++r) {
    const auto* cells = r < formula->rows.size() ? &formula->rows[r] : nullptr;
    for (size_t c = 0; c < N; ++c) {
      const auto cell = cells && c < cells->size() ? (*cells)[c] : nullptr;
      std::shared_ptr<view::View> v = emptyBox;
      if (cell) {
        // Each cell is a formula of its own: a lone letter keeps its italic
        // correction, and no math alphabet from outside reaches it.
        v = boxedChildView(c % 2 == 1 && alignmentKind ? afterEmptyAtom(cell) : cell, ctx, cellEnv, err, msg);
        if (err) return nullptr;
        if (!v) {
          err = true;
          return nullptr;
        }
        if (cell->type == kIntertextType)
          setMarker(*v, kMarkIntertext);
      }
      const uint8_t marker = markerOf(*v);
      if (marker == kMarkMultirow) {
        auto mr = std::dynamic_pointer_cast<MultiRowElement>(cell);
        if (mr) {
          mr->row = static_cast<int>(r);
          mr->column = static_cast<int>(c);
          g.multirows.push_back(mr);
        }
      } else {
        g.heights[r] = std::max(g.heights[r], v->height);
        g.depths[r] = std::max(g.depths[r], v->depth);
      }
      if (marker == kMarkMulticolumn) {
        auto mc = std::dynamic_pointer_cast<MulticolumnElement>(cell);
        if (!mc) {
          err = true;
          return nullptr;
        }
        mc->row = static_cast<int>(r);
        mc->column = static_cast<int>(c);
        g.multicolumns.push_back(mc);
      } else {
        g.widths[c] = std::max(g.widths[c], v->width);
      }
      g.views[r][c] = v;
    }
  }

  float total = 0;
  for (float w : g.widths) total += w;
  if (!columnSeparators(*this, ctx, env, total, g.cols, g.seps, err, msg)) return nullptr;
  // amsmath packs a smallmatrix's columns a thick space (of the text size)
  // apart and a script-style array (\substack's subarray) with none at all.
  const bool subarray = kind == kArray && env.style >= core::kStyleScript;
  if (kind == kSmallMatrix || subarray) {
    for (size_t k = 0; k < g.seps.size(); ++k)
      g.seps[k] = kind == kSmallMatrix && k > 0 && k + 1 < g.seps.size() ? textEm * 5.f / 18.f : 0.f;
  }

  // Spanning cells widen the columns they cover; a span never reaches past the last column.
  auto spanOf = [&](const MulticolumnElement& mc) { return std::min(mc.span, g.cols - mc.column); };
  for (const auto& mc : g.multicolumns) {
    const int n = spanOf(*mc);
    const float spanned = spannedWidth(g, nullptr, doubleRuleSep, mc->column, n);
    const float cw = g.views[static_cast<size_t>(mc->row)][static_cast<size_t>(mc->column)]->width;
    if (cw > spanned) {
      for (int k = mc->column; k < mc->column + n; ++k) g.widths[static_cast<size_t>(k)] += (cw - spanned) / n;
      total += cw - spanned;
    }
  }

  float fullWidth = total;
  for (float s : g.seps) fullWidth += s;
  for (int k = 0; k <= g.cols; ++k) fullWidth += ruleWidth(vlines, k, doubleRuleSep);

  // TeX's rows: an array, a matrix or an aligned block puts a strut of 0.7 and
  // 0.3 baselineskip (1.2 em of the text size) in every row, and rows touch;
  // the aligned ones open every gap by \jot (0.3 em) and, where two rows
  // stand taller than the baselineskip, by \lineskip (0.1 em) more.
  // smallmatrix and a script-style array hold no struts: their baselines are
  // a fixed skip apart unless the rows would come closer than a line skip.
  const bool struts = (kind == kArray || kind == kMatrix || kind == kAligned || kind == kAlignedat) &&
                      env.style < core::kStyleScript;
  const bool packed = kind == kSmallMatrix || subarray;
  // The room a \\[length] asks for below each row.
  std::vector<float> skips(R, 0.f);
  for (const auto& [r, skip] : formula->rowSkips) {
    if (r >= R || !skip)
      continue;
    auto length = childView(skip, ctx, env, err, msg);
    if (!length)
      return nullptr;
    skips[r] = length->depth;
  }
  // amsmath's alignments put it under the row whatever the row holds;
  // LaTeX's array deepens the row's strut by it (a negative length takes
  // room away under the row).
  auto addSkipBelow = [&](size_t r) { g.depths[r] += skips[r]; };
  auto deepenStrut = [&](size_t r, float strutDepth) {
    if (skips[r] > 0)
      g.depths[r] = std::max(g.depths[r], strutDepth + skips[r]);
    else
      g.depths[r] += skips[r];
  };
  float V = 0;
  auto isRuleRowAt = [&](size_t r) { return g.cols > 0 && markerOf(*g.views[r][0]) == kMarkRuleRow; };
  if (struts) {
    const float baselineSkip = 1.2f * textEm * rowStretch;
    const bool aligned = kind == kAligned || kind == kAlignedat;
    const float jot = aligned ? 0.3f * textEm : 0.0f;
    for (size_t r = 0; r < R; ++r) {
      if (isRuleRowAt(r)) continue;
      g.heights[r] = std::max(g.heights[r], 0.7f * baselineSkip);
      g.depths[r] = std::max(g.depths[r], 0.3f * baselineSkip);
      if (!aligned)
        deepenStrut(r, 0.3f * baselineSkip);
    }
    for (size_t r = 0; aligned && r + 1 < R; ++r) {
      const bool tall = g.depths[r] + g.heights[r + 1] > baselineSkip + 1e-4f * textEm;
      g.depths[r] += jot + (tall ? 0.1f * textEm : 0.0f);
    }
    for (size_t r = 0; aligned && r < R; ++r)
      addSkipBelow(r);
  } else if (packed) {
    for (size_t r = 0; r < R; ++r)
      g.depths[r] = std::max(g.depths[r], skips[r]);
    const float skip = kind == kSmallMatrix ? 0.6f * textEm
                                            : env.font->getNum3(core::kStyleScript, ctx.context) +
                                                  env.font->getDenom2(core::kStyleScript, ctx.context);
    const float lineSkip = kind == kSmallMatrix
                               ? 0.15f * textEm
                               : 3 * env.font->getDefaultRuleThickness(core::kStyleScript, ctx.context);
    for (size_t r = 0; r + 1 < R; ++r) {
      if (isRuleRowAt(r) || isRuleRowAt(r + 1)) continue;
      g.depths[r] += std::max(skip - g.depths[r] - g.heights[r + 1], lineSkip);
    }
  } else {
    for (size_t r = 0; r < R; ++r) {
      if (alignmentKind)
        addSkipBelow(r);
      else
        deepenStrut(r, 0.f);
    }
    V = spaceSize(*rowSpace(), ctx, env, err, msg, true);
    if (err) return nullptr;
  }
  const float v = V / 2;

  // Multi-row cells sit in their own row without enlarging it, centred over the rows they span.
  auto isRuleRow = [&](int r) { return g.cols > 0 && markerOf(*g.views[static_cast<size_t>(r)][0]) == kMarkRuleRow; };
  auto extent = [&](int r) {
    const auto i = static_cast<size_t>(r);
    return isRuleRow(r) ? drt : g.heights[i] + g.depths[i] + V;
  };
  for (const auto& mr : g.multirows) {
    auto& cellView = g.views[static_cast<size_t>(mr->row)][static_cast<size_t>(mr->column)];
    int first = mr->row;
    int last = mr->row;
    const int steps = std::abs(mr->span) - 1;
    const int dir = mr->span < 0 ? -1 : 1;
    for (int k = 0; k < steps; ++k) {
      int& edge = dir > 0 ? last : first;
      if (edge + dir < 0 || edge + dir >= g.rows) break;
      edge += dir;
      if (isRuleRow(edge) && edge + dir >= 0 && edge + dir < g.rows) edge += dir;
    }
    float above = 0;  // extent of spanned rows above the cell's own row
    for (int r = first; r < mr->row; ++r) above += extent(r);
    float sum = 0;
    for (int r = first; r <= last; ++r) sum += extent(r);
    const float ownTop = v + g.heights[static_cast<size_t>(mr->row)];
    // Centre of the span, measured from the cell row's baseline, against the content's centre.
    const float centre = -above - ownTop + sum / 2;
    auto placed = std::make_shared<view::HorizontalView>();
    placed->add(cellView);
    placed->shift = centre - (cellView->depth - cellView->height) / 2;
    auto wrap = std::make_shared<view::HorizontalView>();
    wrap->append(placed);
    wrap->width = cellView->width;
    cellView = wrap;
    mr->span = last - first + 1;
    mr->row = first;
  }

  auto grid = std::make_shared<view::VerticalView>();
  const float textWidth = std::isfinite(env.textWidth) ? env.textWidth : std::numeric_limits<float>::infinity();
  auto addRule = [&](int key, size_t r, view::HorizontalView& rowBox) {
    auto it = vlines.find(key);
    if (it == vlines.end() || !it->second) return true;
    it->second->height = g.heights[r] + g.depths[r] + V;
    it->second->shift = v + g.depths[r];
    auto rule = it->second->createView(ctx, env, err, msg);
    if (err) return false;
    if (!rule) {
      err = true;
      return false;
    }
    rowBox.add(rule);
    return true;
  };

  for (size_t r = 0; r < R; ++r) {
    auto rowBox = std::make_shared<view::HorizontalView>();
    auto cellAt = [&](size_t row, size_t c) -> std::shared_ptr<Element> {
      const auto* cs = row < formula->rows.size() ? &formula->rows[row] : nullptr;
      return cs && c < cs->size() ? (*cs)[c] : nullptr;
    };
    for (size_t c = 0; c < N;) {
      const auto& cellView = g.views[r][c];
      const uint8_t marker = markerOf(*cellView);
      if (marker == kMarkIntertext) {
        const float w = std::isfinite(textWidth) ? textWidth : g.widths[c];
        rowBox = std::make_shared<view::HorizontalView>(cellView, w, 0);
        break;
      }
      if (marker == kMarkRuleRow) {
        auto hline = std::dynamic_pointer_cast<HlineElement>(cellAt(r, c));
        if (!hline) {
          err = true;
          return nullptr;
        }
        hline->width = fullWidth;
        hline->color = arrayRuleColor();
        if (r > 0 && std::dynamic_pointer_cast<HlineElement>(cellAt(r - 1, c)))
          rowBox->add(std::make_shared<view::StrutView>(0.f, doubleRuleSep + drt, 0.f, 0.f));
        auto rule = hline->createView(ctx, env, err, msg);
        if (err) return nullptr;
        if (!rule) {
          err = true;
          return nullptr;
        }
        rowBox->add(rule);
        break;
      }
      if (marker != kMarkOrdinary && marker != kMarkMulticolumn && marker != kMarkMultirow) {
        err = true;
        return nullptr;
      }
      if (c == 0 && !addRule(0, r, *rowBox)) return nullptr;
      const float left = c == 0 ? g.seps[0] : g.seps[c] / 2;
      size_t last = c;
      bool ruleAfter = true;
      std::shared_ptr<view::WrapperView> box;
      if (marker == kMarkMulticolumn) {
        auto mc = std::dynamic_pointer_cast<MulticolumnElement>(cellAt(r, c));
        if (!mc) {
          err = true;
          return nullptr;
        }
        const int n = std::max(1, std::min(mc->span, g.cols - static_cast<int>(c)));
        last = c + static_cast<size_t>(n) - 1;
        const float w = spannedWidth(g, &vlines, doubleRuleSep, static_cast<int>(c), n);
        std::shared_ptr<view::View> b;
        if (mc->isHdotsfor() && mc->width <= 1e-7f) {
          mc->width = w;
          b = mc->createView(ctx, env, err, msg);
          if (err) return nullptr;
          if (!b) {
            err = true;
            return nullptr;
          }
        } else if (w <= cellView->width) {
          b = cellView;
        } else {
          b = std::make_shared<view::HorizontalView>(cellView, w, static_cast<int8_t>(mc->alignment));
        }
        box = std::make_shared<view::WrapperView>(b, b->width, g.heights[r], g.depths[r], 0);
        ruleAfter = mc->rightRules != 0;
      } else {
        const uint8_t a = c < alignments.size() ? alignments[c] : 2;
        box = std::make_shared<view::WrapperView>(cellView, g.widths[c], g.heights[r], g.depths[r],
                                                  a == kAtColumn ? 0 : static_cast<int8_t>(a));
      }
      const float right = last + 1 == N ? g.seps[N] : g.seps[last + 1] / 2;
      box->addInsets(left, v, right, v);
      if (auto it = columnOptions.find(static_cast<int>(last)); it != columnOptions.end())
        applyDeclaration(it->second, *box);
      if (auto it = formula->rowOptions.find(static_cast<int32_t>(r)); it != formula->rowOptions.end())
        applyAll(&it->second, *box);
      if (auto it = formula->cellOptions.find(core::ArrayFormula::cellKey(r, last)); it != formula->cellOptions.end())
        applyAll(&it->second, *box);
      rowBox->add(box);
      if (ruleAfter && !addRule(static_cast<int>(last) + 1, r, *rowBox)) return nullptr;
      c = last + 1;
    }
    if (!(N > 0 && markerOf(*g.views[r][0]) == kMarkRuleRow)) {
      rowBox->height = v + g.heights[r];
      rowBox->depth = v + g.depths[r];
    }
    grid->add(rowBox);
  }

  // Centred on the axis of the style the grid stands in (TeX's \vcenter).
  const float axis = outer.font->getAxisHeight(static_cast<int8_t>(outer.style), ctx.context);
  const float extentAll = grid->height + grid->depth;
  grid->height = extentAll / 2 + axis;
  grid->depth = extentAll / 2 - axis;
  if (kind != kSmallMatrix) return grid;
  // amsmath sets a thin space (of the surrounding style) on either side.
  const float thin = outer.font->getQuad(static_cast<int8_t>(outer.style), outer.font->getMuFontId(), ctx.context) /
                     6.0f;
  auto framed = std::make_shared<view::HorizontalView>();
  framed->add(grid);
  framed->add(0, std::make_shared<view::StrutView>(thin, 0.f, 0.f, 0.f));
  framed->add(std::make_shared<view::StrutView>(thin, 0.f, 0.f, 0.f));
  return framed;
}

}  // namespace element
