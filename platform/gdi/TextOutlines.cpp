/*
 * Turns a string into polygons, so that text can be drawn by targets that only fill figures. Each
 * character is mapped to a glyph, its path is shifted to the current pen position, and its curves
 * are flattened into line points. One contour becomes one polygon, and the polygons of all glyphs
 * go into a single list in text order.
 */
#include "platform/gdi/DrawTarget.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"
#include "gfx/Path.h"

#include <algorithm>
#include <cmath>

// Appends the points after p0 only; the caller must already have p0 in the polygon, or it would be
// missing.
void flattenCubic(gfx::Point p0, gfx::Point p1, gfx::Point p2, gfx::Point p3, GdiPolygon &out)
{
    // The length of the control polygon is never less than that of the curve, so it serves as a
    // cheap estimate.
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y)
        + std::hypot(p3.x - p2.x, p3.y - p2.y);
    // Bounded before the conversion: a metafile's points may be huge or not finite.
    const double wanted = std::sqrt(length) * 1.5;
    // A length of 100 gives 10 * 1.5 = 15 steps. A NaN fails both comparisons and gets 2, and an
    // infinite length gets 64.
    const int steps = wanted >= 64 ? 64 : wanted >= 2 ? int(wanted) : 2;
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        // At the last step t is 1, so a, b and c are 0 and the curve ends on p3 itself.
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(gfx::Point{float(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
                                 float(a * p0.y + b * p1.y + c * p2.y + d * p3.y)});
    }
}

std::vector<GdiPolygon> textOutlines(gfx::Point origin, const std::u16string &text,
                                     const std::vector<double> &advances, const GdiFontSpec &spec)
{
    std::vector<GdiPolygon> figures;
    if (spec.height <= 0 || text.empty())
        return figures;
    gfx::FontStyle style;
    style.weight = spec.weight;
    style.slant = spec.italic ? gfx::Slant::Italic : gfx::Slant::Upright;
    auto typeface = gfx::FontManager::instance().matchFamilyStyle(u16ToUtf8(spec.face.empty() ? u"serif" : spec.face),
                                                                  style);
    gfx::Font font(typeface, float(spec.height));
    double x = origin.x;
    size_t index = 0;
    // i counts UTF-16 units and index counts characters: a surrogate pair takes two units but one
    // advance.
    for (size_t i = 0; i < text.size(); ++i, ++index) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        const uint16_t glyph = font.unicharToGlyph(c);
        gfx::Path path;
        // A glyph without a path adds no figure but still moves the pen below.
        if (font.getPath(glyph, path)) {
            const auto &pts = path.points();
            size_t p = 0;
            gfx::Point current{0, 0};
            for (gfx::Verb verb : path.verbs()) {
                auto at = [&](gfx::Point q) { return gfx::Point{float(q.x + x), float(q.y + origin.y)}; };
                switch (verb) {
                case gfx::Verb::Move:
                    figures.emplace_back();
                    current = at(pts[p++]);
                    figures.back().push_back(current);
                    break;
                case gfx::Verb::Line:
                    current = at(pts[p++]);
                    if (!figures.empty())
                        figures.back().push_back(current);
                    break;
                case gfx::Verb::Quad: {
                    const gfx::Point q1 = at(pts[p]), q2 = at(pts[p + 1]);
                    p += 2;
                    // A quadratic curve equals a cubic whose control points lie two thirds of the
                    // way from each end to q1. With x values 0, 3 and 6 they fall at 2 and 4.
                    const gfx::Point c1{current.x + 2.0f / 3 * (q1.x - current.x), current.y + 2.0f / 3 * (q1.y - current.y)};
                    const gfx::Point c2{q2.x + 2.0f / 3 * (q1.x - q2.x), q2.y + 2.0f / 3 * (q1.y - q2.y)};
                    if (!figures.empty())
                        flattenCubic(current, c1, c2, q2, figures.back());
                    current = q2;
                    break;
                }
                case gfx::Verb::Cubic: {
                    const gfx::Point c1 = at(pts[p]), c2 = at(pts[p + 1]), end = at(pts[p + 2]);
                    p += 3;
                    if (!figures.empty())
                        flattenCubic(current, c1, c2, end, figures.back());
                    current = end;
                    break;
                }
                // No closing point is added; the figures are drawn as polygons, which join their
                // ends themselves.
                case gfx::Verb::Close:
                    break;
                }
            }
        }
        // Characters beyond the end of advances use the font's own width, so an empty list gives
        // the natural spacing.
        x += index < advances.size() ? advances[index] : font.glyphAdvance(glyph);
    }
    return figures;
}
