/*
 * Draws a glyph or text box as a filled path, taken from a shared table or held by the view
 * itself. The view moves and scales the graphics, has the path filled on a recorder or a Cairo
 * canvas, and then undoes both changes.
 */
#include "tools/servicehost/OutlineView.h"

#include "gfx/Canvas.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tools/servicehost/PathRecordingGraphics.h"

void fillOutline(Graphics2D &g, const gfx::Path &path)
{
    if (auto *recorder = dynamic_cast<PathRecordingGraphics *>(&g)) {
        recorder->fillPath(path);
    } else if (auto *cairo = dynamic_cast<Graphics2D_cairo *>(&g); cairo && cairo->canvas()) {
        // Works on a copy, so fill style and smoothing do not stay set for later drawing.
        gfx::Paint paint = cairo->paint();
        paint.setStyle(gfx::PaintStyle::Fill);
        paint.setAntiAlias(true);
        cairo->canvas()->drawPath(path, paint);
    }
}

OutlineView::OutlineView(std::shared_ptr<const std::vector<gfx::Path>> table, size_t index, float scale)
    : table_(std::move(table)), index_(index), scale_(scale)
{
}

OutlineView::OutlineView(gfx::Path path, float scale) : own_(std::move(path)), hasOwn_(true), scale_(scale) {}

const gfx::Path *OutlineView::outline() const
{
    if (hasOwn_)
        return &own_;
    // An index past the table gives null, and draw() then draws nothing.
    if (table_ && index_ < table_->size())
        return &(*table_)[index_];
    return nullptr;
}

void OutlineView::draw(const tex::TeXContext *, Graphics2D &g, float x, float y)
{
    const gfx::Path *path = outline();
    // Scale 0 must stop here, as undoing it below divides by it.
    if (!path || path->isEmpty() || scale_ == 0)
        return;
    g.translate(x, y);
    g.scale(scale_, scale_);
    fillOutline(g, *path);
    // Undone in reverse order, so the next view starts from the same origin and size.
    g.scale(1 / scale_, 1 / scale_);
    g.translate(-x, -y);
}
