#pragma once

#include <memory>
#include <vector>

#include "gfx/Path.h"
#include "tex/core/view/View.h"

class Graphics2D;

// Where a filled outline goes: the picture being drawn (a Cairo canvas or a
// recorder for metafiles).
void fillOutline(Graphics2D &g, const gfx::Path &path);

// A character or a text box of a received view state: an outline from the
// state's path table (or its own), filled at its scale like the engine's glyphs.
class OutlineView : public view::View
{
public:
    // Outline `index` of `table`, drawn at `scale` (the character's size factor).
    OutlineView(std::shared_ptr<const std::vector<gfx::Path>> table, size_t index, float scale);
    // An outline of its own (a text box), drawn at `scale`.
    OutlineView(gfx::Path path, float scale);

    void draw(const tex::TeXContext *context, Graphics2D &g, float x, float y) override;

private:
    const gfx::Path *outline() const;

    std::shared_ptr<const std::vector<gfx::Path>> table_;
    size_t index_ = 0;
    gfx::Path own_;
    bool hasOwn_ = false;
    float scale_;
};
