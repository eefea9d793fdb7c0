// The view-state record of every box: opcode, width, height, depth, shift,
// the fields its drawing uses, then its children.

#include "tex/core/graphics/TextLayout.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/TextView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/ViewState.h"
#include "tex/core/view/decor/ColorView.h"
#include "tex/core/view/decor/FramedView.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/core/view/decor/WrapperView.h"

namespace view {

namespace {

using Bytes = std::vector<uint8_t>;

// Opens each record. No length is written, so a reader can find the next field only by taking
// these five in this order.
void writeHead(Bytes& out, uint8_t opcode, const View& box) {
  tex::writeOpcode(out, opcode);
  tex::writeFloat32(out, box.width);
  tex::writeFloat32(out, box.height);
  tex::writeFloat32(out, box.depth);
  tex::writeFloat32(out, box.shift);
}

// Rows and columns: every non-null child, then the end byte.
void writeChildList(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table, const View& box) {
  // A null child leaves no trace: a row holding one box and one null writes one record and then
  // the end byte.
  for (const auto& child : box.children) {
    if (child) child->viewState(out, context, table);
  }
  // No child count is written, so without this byte the record after the list would be taken for
  // one more child.
  tex::writeOpcode(out, tex::kViewStateEnd);
}

// Decorators: the child's record, or the end byte in its place.
void writeOnlyChild(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table,
                    const DecorView& box) {
  // A present child gets no end byte after it, because the count is fixed at one; an extra one
  // would close the enclosing row or column early.
  if (View* child = box.child()) {
    child->viewState(out, context, table);
  } else {
    tex::writeOpcode(out, tex::kViewStateEnd);
  }
}

}  // namespace

// Fallback for a box type without its own override: it is recorded as blank space of its size, and
// any children are not written.
void View::viewState(Bytes& out, const tex::TeXContext*, tex::GlyphPathTable&) const {
  writeHead(out, tex::kViewStateStrut, *this);
}

void StrutView::viewState(Bytes& out, const tex::TeXContext*, tex::GlyphPathTable&) const {
  writeHead(out, tex::kViewStateStrut, *this);
}

// Shrink goes before stretch; both are plain floats, so swapped values would still parse.
void GlueView::viewState(Bytes& out, const tex::TeXContext*, tex::GlyphPathTable&) const {
  writeHead(out, tex::kViewStateGlue, *this);
  tex::writeFloat32(out, shrink);
  tex::writeFloat32(out, stretch);
}

// The record holds no font id or character code: the outline index is the sole link to the glyph,
// and boxes with the same font and glyph share it.
void CharView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateChar, *this);
  tex::writeFloat32(out, sizeFactor);
  tex::writeFloat32(out, italic);
  uint32_t index = 0;
  // The null test must come first, since charFont is dereferenced for the call. When the call
  // fails, index means nothing and just the absent flag is written.
  if (charFont && tex::glyphPathIndex(table, context, *charFont, index)) {
    tex::writeOpcode(out, tex::kViewStateFieldPresent);
    // An index of 254 takes one byte, while 300 (0x012C) is written as FF 00 2C 01.
    tex::VarUIntWriter(out, index);
  } else {
    tex::writeOpcode(out, tex::kViewStateFieldAbsent);
  }
}

// Unlike a glyph, a text outline is written inside the record and not shared through the table, so
// equal texts repeat it.
void TextView::viewState(Bytes& out, const tex::TeXContext*, tex::GlyphPathTable&) const {
  writeHead(out, tex::kViewStateText, *this);
  tex::writeFloat32(out, size);
  std::string svg;
  // An empty outline counts as absent, so text after the present flag has at least one byte.
  if (layout && layout->outlineSvg(svg) && !svg.empty()) {
    tex::writeOpcode(out, tex::kViewStateFieldPresent);
    tex::writeText(out, svg);
  } else {
    tex::writeOpcode(out, tex::kViewStateFieldAbsent);
  }
}

void LineView::viewState(Bytes& out, const tex::TeXContext*, tex::GlyphPathTable&) const {
  writeHead(out, tex::kViewStateLine, *this);
  // The count is of floats, not of coordinate pairs: a reader takes exactly this many values
  // before the stroke width.
  tex::VarUIntWriter(out, points.size());
  for (float p : points) tex::writeFloat32(out, p);
  tex::writeFloat32(out, strokeWidth);
}

void RuleView::viewState(Bytes& out, const tex::TeXContext*, tex::GlyphPathTable&) const {
  writeHead(out, tex::kViewStateRule, *this);
  tex::VarUIntWriter(out, color);
  tex::writeFloat32(out, raise);
}

void HorizontalView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateRow, *this);
  writeChildList(out, context, table, *this);
}

// The left edge must precede the children, because the byte after it is read as a child's opcode
// or the end byte.
void VerticalView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateColumn, *this);
  tex::writeFloat32(out, leftmost);
  writeChildList(out, context, table, *this);
}

// Background comes first here, the reverse of the constructor's argument order.
void ColorView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateColor, *this);
  // An opaque black, 0xFF000000, takes six bytes (FF 01 00 00 00 FF); a colour of 0 takes one.
  tex::VarUIntWriter(out, background);
  tex::VarUIntWriter(out, foreground);
  writeOnlyChild(out, context, table, *this);
}

// The child is written even when a factor is 0, although draw then skips it.
void ScaleView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateScale, *this);
  tex::writeFloat32(out, sx);
  tex::writeFloat32(out, sy);
  writeOnlyChild(out, context, table, *this);
}

// Only what draw needs is written; the other extremes are already contained in the head's width,
// height and depth.
void RotateView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateRotate, *this);
  tex::writeFloat32(out, angle);
  tex::writeFloat32(out, xmin);
  tex::writeFloat32(out, shiftX);
  tex::writeFloat32(out, shiftY);
  writeOnlyChild(out, context, table, *this);
}

// Both colours are written raw, so the rule that alpha 0 means not given is left to the reader.
void FramedView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateFramed, *this);
  tex::writeFloat32(out, thickness);
  tex::writeFloat32(out, space);
  tex::VarUIntWriter(out, backgroundColor);
  tex::VarUIntWriter(out, lineColor);
  writeOnlyChild(out, context, table, *this);
}

// The radius is written as set, so 0 still means that it has to be derived from the multiplier.
// Line and background colours are left out because the oval's draw does not use them.
void OvalView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateOval, *this);
  tex::writeFloat32(out, thickness);
  tex::writeFloat32(out, space);
  tex::writeFloat32(out, cornerRadius);
  tex::writeFloat32(out, multiplier);
  writeOnlyChild(out, context, table, *this);
}

void ShadowView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateShadow, *this);
  tex::writeFloat32(out, thickness);
  tex::writeFloat32(out, space);
  tex::writeFloat32(out, shadowSize);
  writeOnlyChild(out, context, table, *this);
}

// The alignment is already worked into leftInset. The child's own shift, which draw adds as well,
// is in the child's head.
void WrapperView::viewState(Bytes& out, const tex::TeXContext* context, tex::GlyphPathTable& table) const {
  writeHead(out, tex::kViewStateWrapper, *this);
  tex::VarUIntWriter(out, background);
  tex::VarUIntWriter(out, foreground);
  tex::writeFloat32(out, leftInset);
  writeOnlyChild(out, context, table, *this);
}

}  // namespace view
