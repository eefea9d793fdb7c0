/*
 * Decodes EMF and WMF records and replays them on a DrawTarget as polygons, polylines, text and
 * comments. playEmf() and playWmf() split the data into records, check that a record is long
 * enough for the fields they read, and turn it into a state change or a drawing call on a Player.
 * Points are mapped to the target with the transform in force when their record is played. Outside
 * a path bracket they are drawn at once; inside one they are collected until paintPath(). The
 * order of records matters, since a state change affects what follows it.
 */
#include "platform/gdi/MetafilePlayer.h"

#include "platform/gdi/MetafileRecords.h"

#include <cmath>
#include <map>
#include <uemf.h>

using metafile::f32;
using metafile::s16;
using metafile::s32;
using metafile::u16;
using metafile::u32;

// Modes 7 and 8 scale by viewport extent over window extent. The other modes just shift the
// origin, so one logical unit stays one device unit.
gfx::Matrix PageState::page() const
{
    if (mapMode == 7 || mapMode == 8) {
        // A window extent of zero gives a scale of 1 instead of a division by zero. When one of
        // the two extents is negative the scale is negative too, which flips that axis.
        double sx = wex ? vex / wex : 1, sy = wey ? vey / wey : 1;
        if (mapMode == 7) {
            // Mode 7 gives both axes the smaller of the two scales while each keeps its own sign:
            // 0.5 and -0.25 become 0.25 and -0.25.
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        // The offsets send the window origin to the viewport origin. With wox 100, vox 10 and a
        // scale of 0.5 the offset is -40, so x = 100 lands on 10 and x = 300 on 110.
        return gfx::Matrix{sx, 0, 0, sy, vox - wox * sx, voy - woy * sy};
    }
    return gfx::Matrix::translate(vox - wox, voy - woy);
}

namespace {

// kind tells which of the three specs counts. None marks a placeholder, which select() ignores.
struct ObjectSpec {
    enum Kind { None, Pen, Brush, Font } kind = None;
    GdiPenSpec pen;         // width in logical units
    GdiBrushSpec brush;
    GdiFontSpec font;       // height in logical units
};

// Everything that save() and restore() cover. The object table and the path being built live in
// Player and are not rolled back.
struct DcState {
    PageState page;
    ObjectSpec pen, brush, font;
    COLORREF textColour = 0;
    uint32_t textAlign = 0;
    bool winding = false;
    // Kept unmapped, so that a transform change between two records also applies to the start of
    // the next line.
    gfx::Point position{0, 0};  // logical
};

class Player
{
public:
    Player(const gfx::Matrix &deviceToTarget, DrawTarget &target)
        : m_outer(deviceToTarget)
        , m_target(target)
    {
        // A metafile that selects nothing draws with these defaults: a white brush and a font 16
        // logical units high.
        m_state.pen.kind = ObjectSpec::Pen;
        m_state.brush.kind = ObjectSpec::Brush;
        m_state.brush.brush.colour = 0xFFFFFF;
        m_state.font.kind = ObjectSpec::Font;
        m_state.font.font.height = 16;
    }

    // playEmf() and playWmf() hold a reference to this and write its simple fields directly.
    // restore() assigns into the same object, so that reference stays valid.
    DcState m_state;

    // The rightmost matrix acts first: world, then page, then m_outer. The product is computed
    // anew on each call, so nothing has to be refreshed after a state change.
    gfx::Matrix transform() const { return m_outer * m_state.page.logicalToDevice(); }
    gfx::Point map(double x, double y) const { return transform().map(gfx::Point{float(x), float(y)}); }
    double scaleOf() const
    {
        // The square root of the determinant is the geometric mean of the two scales and is not
        // disturbed by rotation: 2 across and 8 down gives 4.
        const gfx::Matrix m = transform();
        return std::sqrt(std::abs(m.sx * m.sy - m.kx * m.ky));
    }
    GdiPenSpec pen() const
    {
        GdiPenSpec p = m_state.pen.pen;
        const double s = scaleOf();
        // A width of zero or less stands for one device unit whatever the page and world scales
        // are, so m_outer alone applies: at 0.5 on both axes the line is 0.5 wide.
        p.width = p.width > 0 ? p.width * s : std::sqrt(std::abs(m_outer.sx * m_outer.sy));
        return p;
    }
    GdiFontSpec font() const
    {
        GdiFontSpec f = m_state.font.font;
        // GDI uses the sign of a font height to tell character height from cell height; here just
        // the size counts. A height of -20 at a vertical scale of 0.5 gives 10.
        f.height = std::abs(f.height) * std::abs(transform().sy);
        return f;
    }

    void stockObject(uint32_t which)
    {
        ObjectSpec o;
        // The top bit marks a stock index and is masked off first: 0x80000005 becomes 5, the null
        // brush. Numbers above 8 all select a font 16 units high.
        switch (which & 0x7FFFFFFF) {
        case 0: o.kind = ObjectSpec::Brush, o.brush.colour = 0xFFFFFF; break;
        case 1: o.kind = ObjectSpec::Brush, o.brush.colour = 0xC0C0C0; break;
        case 2: o.kind = ObjectSpec::Brush, o.brush.colour = 0x808080; break;
        case 3: o.kind = ObjectSpec::Brush, o.brush.colour = 0x404040; break;
        case 4: o.kind = ObjectSpec::Brush, o.brush.colour = 0; break;
        case 5: o.kind = ObjectSpec::Brush, o.brush.null = true; break;
        case 6: o.kind = ObjectSpec::Pen, o.pen.colour = 0xFFFFFF; break;
        case 7: o.kind = ObjectSpec::Pen, o.pen.colour = 0; break;
        case 8: o.kind = ObjectSpec::Pen, o.pen.null = true; break;
        default: o.kind = ObjectSpec::Font, o.font.height = 16; break;
        }
        select(o);
    }
    // The state gets a copy, so an object can be deleted from m_objects while selected and drawing
    // goes on with it.
    void select(const ObjectSpec &o)
    {
        if (o.kind == ObjectSpec::Pen)
            m_state.pen = o;
        else if (o.kind == ObjectSpec::Brush)
            m_state.brush = o;
        else if (o.kind == ObjectSpec::Font)
            m_state.font = o;
    }
    void save() { m_saved.push_back(m_state); }
    // A negative count pops that many saved states: -1 returns to the latest save, -2 to the one
    // before it. Popping stops at an empty stack, so too large a count ends on the oldest saved
    // state, and with nothing saved the state does not change.
    void restore(int relative)
    {
        // Wide enough to negate the most negative count a record can hold.
        long long n = relative < 0 ? -static_cast<long long>(relative)
                                   : static_cast<long long>(m_saved.size()) - relative;
        while (n-- > 0 && !m_saved.empty()) {
            m_state = m_saved.back();
            m_saved.pop_back();
        }
    }

    // Figures, outside or inside a path bracket.
    void moveTo(double x, double y)
    {
        m_state.position = gfx::Point{float(x), float(y)};
        // Inside a bracket a move starts a new figure holding just this point. If nothing is added
        // to it, paintPath() leaves it out.
        if (m_inPath)
            m_path.push_back({map(x, y)});
    }
    void lineTo(double x, double y)
    {
        const gfx::Point from = map(m_state.position.x, m_state.position.y), to = map(x, y);
        m_state.position = gfx::Point{float(x), float(y)};
        // Path points are stored already mapped, so a transform change after this record does not
        // move them.
        if (m_inPath) {
            // A path may begin with a line and no move; its first figure then starts at the
            // current position.
            if (m_path.empty())
                m_path.push_back({from});
            m_path.back().push_back(to);
        } else {
            m_target.polyline({from, to}, pen());
        }
    }
    void bezierTo(const std::vector<gfx::Point> &logical)
    {
        GdiPolygon line{map(m_state.position.x, m_state.position.y)};
        // A curve takes three points, two controls and an end, and the end is the start of the
        // next curve. Seven points give two curves; the seventh is ignored.
        for (size_t i = 0; i + 2 < logical.size(); i += 3) {
            // This is a copy because the flattened points are added to line itself, and growing a
            // vector can move its elements.
            const gfx::Point p0 = line.back();
            flattenCubic(p0, map(logical[i].x, logical[i].y), map(logical[i + 1].x, logical[i + 1].y),
                         map(logical[i + 2].x, logical[i + 2].y), line);
            m_state.position = logical[i + 2];
        }
        if (m_inPath) {
            if (m_path.empty())
                m_path.push_back({line.front()});
            // The first point of line is the starting position, needed just to open a figure in an
            // empty path, so it is skipped here.
            m_path.back().insert(m_path.back().end(), line.begin() + 1, line.end());
        } else {
            m_target.polyline(line, pen());
        }
    }
    void closeFigure()
    {
        if (m_inPath && !m_path.empty() && !m_path.back().empty()) {
            // m_closed is brought up to the length of m_path at this point; the entries filled in
            // are false, meaning open.
            m_closed.resize(m_path.size(), false);
            m_closed.back() = true;
            // Drawing may go on from the start of the closed figure, so a new figure is opened
            // there. If nothing follows, it keeps its single point and is not painted.
            m_path.push_back({m_path.back().front()});
        }
    }
    // The figures must already be in target coordinates, as nothing is mapped here. Inside a
    // bracket they join the path with their closed flag and are painted later with the pen and
    // brush of that time.
    void shape(std::vector<GdiPolygon> figures, bool closed)
    {
        if (m_inPath) {
            for (auto &f : figures) {
                m_path.push_back(std::move(f));
                m_closed.resize(m_path.size(), false);
                m_closed.back() = closed;
            }
            return;
        }
        // Closed figures go out in one call, so that the fill mode can apply across all of them,
        // for instance to leave a hole. Open ones are drawn one by one and take no brush.
        if (closed)
            m_target.polygons(figures, pen(), m_state.brush.brush, m_state.winding);
        else
            for (const auto &f : figures)
                m_target.polyline(f, pen());
    }
    void beginPath()
    {
        m_inPath = true;
        m_path.clear();
        m_closed.clear();
    }
    // This stops the collecting but keeps the figures, which wait for paintPath() or are dropped
    // by the next beginPath().
    void endPath() { m_inPath = false; }
    // Paints the collected path with the current pen, brush and fill mode, then empties it, so a
    // second paint record without a new path draws nothing.
    void paintPath(bool fill, bool stroke)
    {
        m_inPath = false;
        std::vector<GdiPolygon> figures;
        for (auto &f : m_path)
            if (f.size() > 1)
                figures.push_back(f);
        // When filling, m_closed plays no part: open figures are passed as polygons too. Without
        // stroke a null pen keeps the outline from being drawn.
        if (fill && !figures.empty()) {
            GdiPenSpec noPen;
            noPen.null = true;
            m_target.polygons(figures, stroke ? pen() : noPen, m_state.brush.brush, m_state.winding);
        } else if (stroke) {
            m_closed.resize(m_path.size(), false);
            for (size_t i = 0; i < m_path.size(); ++i) {
                GdiPolygon f = m_path[i];
                if (f.size() < 2)
                    continue;
                // polyline() receives a bare list of points, so the first one is repeated to get
                // the closing edge: a closed triangle is sent as four points.
                if (m_closed[i])
                    f.push_back(f.front());
                m_target.polyline(f, pen());
            }
        }
        m_path.clear();
        m_closed.clear();
    }
    void text(double x, double y, const std::u16string &s, const std::vector<double> &logicalDx)
    {
        if (s.empty())
            return;
        const GdiFontSpec f = font();
        const double sx = transform().sx;
        // Advances are distances, not positions, so they take the horizontal scale but no offset.
        // Without spacing in the record the list stays empty and is passed on like that.
        std::vector<double> advances;
        for (double d : logicalDx)
            advances.push_back(d * sx);
        gfx::Point origin = map(x, y);
        // Top-aligned text (the default) has its baseline one ascent lower.
        const uint32_t vertical = m_state.textAlign & 24;
        // The ascent is taken as 0.8 of the font height and the descent as 0.2. At height 20, top
        // alignment adds 16 to y and bottom alignment (8) subtracts 4; with 24 y already is the
        // baseline and stays.
        if (vertical == 0)
            origin.y += float(f.height * 0.8);
        else if (vertical == 8)
            origin.y -= float(f.height * 0.2);
        m_target.text(origin, s, advances, f, m_state.textColour);
    }

    // The key is the index written in the record for an EMF, and the slot number given out by
    // addObject for a WMF.
    std::map<uint32_t, ObjectSpec> m_objects;

private:
    gfx::Matrix m_outer;
    DrawTarget &m_target;
    std::vector<DcState> m_saved;
    bool m_inPath = false;
    std::vector<GdiPolygon> m_path;
    // Runs parallel to m_path but may be shorter in between; it has to be resized before it is
    // indexed by figure.
    std::vector<bool> m_closed;
};

// Keeps the three colour bytes and drops the top byte of a COLORREF: 0x02FF8040 becomes 0xFF8040.
COLORREF colour(uint32_t v)
{
    return v & 0xFFFFFF;
}

// Does no bounds check: the caller must have made sure that 2 * chars bytes can be read at p.
std::u16string utf16At(const uint8_t *p, size_t chars)
{
    std::u16string s;
    for (size_t i = 0; i < chars; ++i)
        s.push_back(char16_t(u16(p + 2 * i)));
    return s;
}

// Returns figures mapped with the player's current transform. With polys at 0 it reads one figure
// using the two offsets; any other value selects the poly-polygon layout, which has fixed offsets
// and ignores them. Callers check that the count fields lie within the record; a point list that
// does not fit gives an empty result.
std::vector<GdiPolygon> readPoints(const EmfRecordView &r, size_t countAt, size_t pointsAt, bool small,
                                   const Player &player, size_t polys = 0)
{
    std::vector<GdiPolygon> out;
    const uint8_t *d = r.data;
    const size_t pointSize = small ? 4 : 8;
    auto point = [&](size_t at) {
        return small ? player.map(s16(d + at), s16(d + at + 2)) : player.map(s32(d + at), s32(d + at + 4));
    };
    if (polys == 0) {
        if (countAt + 4 > r.size)
            return out;
        const uint32_t n = u32(d + countAt);
        // The product is computed in 64 bits. In 32 bits a count of 0x20000000 times 8 would wrap
        // to 0 and pass the test.
        if (pointsAt + uint64_t(n) * pointSize > r.size)
            return out;
        out.emplace_back();
        for (uint32_t i = 0; i < n; ++i)
            out.back().push_back(point(pointsAt + i * pointSize));
        return out;
    }
    // Poly-polygons: counts first, then all the points.
    const uint32_t nPolys = u32(d + 24);
    const uint32_t total = u32(d + 28);
    if (32 + uint64_t(nPolys) * 4 + uint64_t(total) * pointSize > r.size)
        return out;
    // The points follow the counts directly. Two polygons of 3 and 4 small points have their
    // points at 40, and the second polygon starts at 52.
    size_t at = 32 + size_t(nPolys) * 4;
    uint64_t used = 0;
    for (uint32_t p = 0; p < nPolys; ++p) {
        const uint32_t n = u32(d + 32 + p * 4);
        used += n;
        // The size test above covered total points, so the counts together must not exceed it. If
        // they do, the whole record is dropped, including the figures read so far.
        if (used > total)
            return {};
        out.emplace_back();
        for (uint32_t i = 0; i < n; ++i, at += pointSize)
            out.back().push_back(point(at));
    }
    return out;
}

// Leaves the points unmapped, because lineTo() and bezierTo() map them on their own and also need
// the logical value for the current position. The caller must have checked that 28 bytes are
// there.
std::vector<gfx::Point> readLogical(const EmfRecordView &r, bool small)
{
    std::vector<gfx::Point> out;
    const uint32_t n = u32(r.data + 24);
    const size_t pointSize = small ? 4 : 8;
    if (28 + uint64_t(n) * pointSize > r.size)
        return out;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *p = r.data + 28 + i * pointSize;
        out.push_back(small ? gfx::Point{float(s16(p)), float(s16(p + 2))} : gfx::Point{float(s32(p)), float(s32(p + 4))});
    }
    return out;
}

// Approximates the ellipse by 64 points, one every pi/32. Each is mapped on its own, so a rotated
// or skewed transform also comes out right.
void ellipse(Player &player, double l, double t, double r, double b)
{
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    GdiPolygon figure;
    for (int i = 0; i < 64; ++i) {
        const double a = i * M_PI / 32;
        figure.push_back(player.map(cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    player.shape({figure}, true);
}

} // namespace

bool playEmf(const uint8_t *data, size_t size, const gfx::Matrix &deviceToTarget, DrawTarget &target)
{
    const std::vector<EmfRecordView> records = metafile::emfRecords(data, size);
    if (records.empty())
        return false;
    Player player(deviceToTarget, target);
    DcState &st = player.m_state;
    for (const EmfRecordView &r : records) {
        const uint8_t *d = r.data;
        // EMF lengths and offsets count from the start of the record, whose type and size take the
        // first 8 bytes. A record too short for its fields is skipped and playing goes on.
        auto has = [&](size_t bytes) { return r.size >= bytes; };
        switch (r.type) {
        case U_EMR_SETMAPMODE:
            if (has(12))
                st.page.mapMode = s32(d + 8);
            break;
        case U_EMR_SETWINDOWEXTEX:
            if (has(16))
                st.page.wex = s32(d + 8), st.page.wey = s32(d + 12);
            break;
        case U_EMR_SETWINDOWORGEX:
            if (has(16))
                st.page.wox = s32(d + 8), st.page.woy = s32(d + 12);
            break;
        case U_EMR_SETVIEWPORTEXTEX:
            if (has(16))
                st.page.vex = s32(d + 8), st.page.vey = s32(d + 12);
            break;
        case U_EMR_SETVIEWPORTORGEX:
            if (has(16))
                st.page.vox = s32(d + 8), st.page.voy = s32(d + 12);
            break;
        case U_EMR_SETWORLDTRANSFORM:
        case U_EMR_MODIFYWORLDTRANSFORM: {
            if (!has(32))
                break;
            const gfx::Matrix x{f32(d + 8), f32(d + 12), f32(d + 16), f32(d + 20), f32(d + 24), f32(d + 28)};
            // A plain set record is treated as mode 4, replace. A modify record too short to hold
            // a mode gets 0, which matches no branch and leaves the world transform alone.
            const uint32_t mode = r.type == U_EMR_SETWORLDTRANSFORM ? 4 : (has(36) ? u32(d + 32) : 0);
            // The order of the factors matters: in mode 2 the new matrix acts on a point before
            // the existing world transform, in mode 3 after it.
            if (mode == 1)
                st.page.world = gfx::Matrix{};
            else if (mode == 2)
                st.page.world = st.page.world * x;
            else if (mode == 3)
                st.page.world = x * st.page.world;
            else if (mode == 4)
                st.page.world = x;
            break;
        }
        case U_EMR_SAVEDC:
            player.save();
            break;
        case U_EMR_RESTOREDC:
            if (has(12))
                player.restore(s32(d + 8));
            break;
        case U_EMR_CREATEPEN:
            if (has(28)) {
                ObjectSpec o;
                o.kind = ObjectSpec::Pen;
                // The low four bits hold the line style, and 5 is the null pen. Of the other
                // styles nothing is kept.
                o.pen.null = (u32(d + 12) & 0xF) == 5;
                o.pen.width = s32(d + 16);
                o.pen.colour = colour(u32(d + 24));
                player.m_objects[u32(d + 8)] = o;
            }
            break;
        case U_EMR_EXTCREATEPEN:
            if (has(44)) {
                ObjectSpec o;
                o.kind = ObjectSpec::Pen;
                o.pen.null = (u32(d + 28) & 0xF) == 5 || u32(d + 36) == 1;
                // The width counts just for a geometric pen, which has bit 0x10000 set. Other pens
                // are cosmetic and get 0, which Player::pen() turns into one device unit.
                o.pen.width = (u32(d + 28) & 0x10000) ? u32(d + 32) : 0;
                o.pen.colour = colour(u32(d + 40));
                player.m_objects[u32(d + 8)] = o;
            }
            break;
        case U_EMR_CREATEBRUSHINDIRECT:
            if (has(24)) {
                ObjectSpec o;
                o.kind = ObjectSpec::Brush;
                o.brush.null = u32(d + 12) == 1;
                o.brush.colour = colour(u32(d + 16));
                player.m_objects[u32(d + 8)] = o;
            }
            break;
        case U_EMR_EXTCREATEFONTINDIRECTW:
            // The font description starts at 12 and takes 92 bytes, ending with 32 UTF-16 units of
            // face name at 40, so the name can be read without a further check.
            if (has(12 + 92)) {
                ObjectSpec o;
                o.kind = ObjectSpec::Font;
                o.font.height = s32(d + 12);
                o.font.weight = s32(d + 28);
                o.font.italic = d[32] != 0;
                std::u16string face = utf16At(d + 40, 32);
                // Cuts the name at its first NUL. Without one, find() gives npos, the larger
                // value, and all 32 units stay.
                face.resize(std::min(face.find(u'\0'), face.size()));
                o.font.face = face;
                player.m_objects[u32(d + 8)] = o;
            }
            break;
        case U_EMR_SELECTOBJECT:
            if (has(12)) {
                const uint32_t index = u32(d + 8);
                // Indices with the top bit set name stock objects, which are not in the table. An
                // index that is not found leaves the current selection as it is.
                if (index & 0x80000000u)
                    player.stockObject(index);
                else if (auto it = player.m_objects.find(index); it != player.m_objects.end())
                    player.select(it->second);
            }
            break;
        case U_EMR_DELETEOBJECT:
            if (has(12))
                player.m_objects.erase(u32(d + 8));
            break;
        case U_EMR_SETPOLYFILLMODE:
            if (has(12))
                st.winding = u32(d + 8) == 2;
            break;
        case U_EMR_SETTEXTCOLOR:
            if (has(12))
                st.textColour = colour(u32(d + 8));
            break;
        case U_EMR_SETTEXTALIGN:
            if (has(12))
                st.textAlign = u32(d + 8);
            break;
        case U_EMR_MOVETOEX:
            if (has(16))
                player.moveTo(s32(d + 8), s32(d + 12));
            break;
        case U_EMR_LINETO:
            if (has(16))
                player.lineTo(s32(d + 8), s32(d + 12));
            break;
        case U_EMR_POLYBEZIERTO:
        case U_EMR_POLYBEZIERTO16:
            if (has(28))
                player.bezierTo(readLogical(r, r.type == U_EMR_POLYBEZIERTO16));
            break;
        // Each point goes through lineTo(), so outside a path every segment is drawn as a polyline
        // of its own.
        case U_EMR_POLYLINETO:
        case U_EMR_POLYLINETO16:
            if (has(28))
                for (const gfx::Point &p : readLogical(r, r.type == U_EMR_POLYLINETO16))
                    player.lineTo(p.x, p.y);
            break;
        case U_EMR_POLYBEZIER:
        case U_EMR_POLYBEZIER16:
            if (has(28)) {
                auto pts = readLogical(r, r.type == U_EMR_POLYBEZIER16);
                // The first point is the start and the rest come in threes, so four points make
                // one curve. An empty list must be kept out, as begin() + 1 would then lie past
                // the end.
                if (!pts.empty()) {
                    player.moveTo(pts[0].x, pts[0].y);
                    player.bezierTo(std::vector<gfx::Point>(pts.begin() + 1, pts.end()));
                }
            }
            break;
        case U_EMR_POLYGON:
        case U_EMR_POLYGON16:
            if (has(28))
                player.shape(readPoints(r, 24, 28, r.type == U_EMR_POLYGON16, player), true);
            break;
        case U_EMR_POLYLINE:
        case U_EMR_POLYLINE16:
            if (has(28))
                player.shape(readPoints(r, 24, 28, r.type == U_EMR_POLYLINE16, player), false);
            break;
        // The 1 just switches readPoints() to the layout with several figures; the two zero
        // offsets are not used.
        case U_EMR_POLYPOLYGON:
        case U_EMR_POLYPOLYGON16:
            if (has(32))
                player.shape(readPoints(r, 0, 0, r.type == U_EMR_POLYPOLYGON16, player, 1), true);
            break;
        case U_EMR_POLYPOLYLINE:
        case U_EMR_POLYPOLYLINE16:
            if (has(32))
                player.shape(readPoints(r, 0, 0, r.type == U_EMR_POLYPOLYLINE16, player, 1), false);
            break;
        case U_EMR_RECTANGLE:
            if (has(24)) {
                const double l = s32(d + 8), t = s32(d + 12), rr = s32(d + 16), b = s32(d + 20);
                // All four corners are mapped, not just two, so that a rotated rectangle keeps its
                // shape.
                player.shape({{player.map(l, t), player.map(rr, t), player.map(rr, b), player.map(l, b)}}, true);
            }
            break;
        case U_EMR_ELLIPSE:
            if (has(24))
                ellipse(player, s32(d + 8), s32(d + 12), s32(d + 16), s32(d + 20));
            break;
        case U_EMR_BEGINPATH:
            player.beginPath();
            break;
        case U_EMR_ENDPATH:
            player.endPath();
            break;
        case U_EMR_CLOSEFIGURE:
            player.closeFigure();
            break;
        // Starting a path and ending it at once throws away the collected figures and leaves the
        // bracket.
        case U_EMR_ABORTPATH:
            player.beginPath();
            player.endPath();
            break;
        case U_EMR_FILLPATH:
            player.paintPath(true, false);
            break;
        case U_EMR_STROKEPATH:
            player.paintPath(false, true);
            break;
        case U_EMR_STROKEANDFILLPATH:
            player.paintPath(true, true);
            break;
        case U_EMR_EXTTEXTOUTW:
            if (has(76)) {
                const int32_t x = s32(d + 36), y = s32(d + 40);
                const uint32_t chars = u32(d + 44), offString = u32(d + 48), offDx = u32(d + 72);
                // The offset is compared with the record size before it is subtracted; otherwise
                // the unsigned difference could wrap and let an oversized string through.
                if (chars > 100000 || offString > r.size || uint64_t(chars) * 2 > r.size - offString)
                    break;
                const std::u16string s = utf16At(d + offString, chars);
                std::vector<double> dx;
                // An offset of zero means that there is no spacing. A spacing array that does not
                // fit is left out, and the text is still drawn.
                if (offDx && offDx <= r.size && uint64_t(chars) * 4 <= r.size - offDx)
                    for (uint32_t i = 0; i < chars; ++i)
                        dx.push_back(s32(d + offDx + 4 * i));
                player.text(x, y, s, dx);
            }
            break;
        default:
            break;
        }
    }
    return true;
}

bool playWmf(const uint8_t *data, size_t size, const PageState &initial, const gfx::Matrix &deviceToTarget,
             DrawTarget &target)
{
    const std::vector<WmfRecordView> records = metafile::wmfRecords(data, size);
    if (records.empty())
        return false;
    Player player(deviceToTarget, target);
    DcState &st = player.m_state;
    st.page = initial;
    // Marks which object slots are in use. WMF create records carry no index, so it has to be
    // worked out from the order of creation and deletion.
    std::vector<bool> slots;
    for (const WmfRecordView &r : records) {
        const uint8_t *p = r.params;
        auto has = [&](size_t bytes) { return r.paramBytes >= bytes; };
        auto addObject = [&](const ObjectSpec &o) {
            // A new object takes the lowest free slot. After three creations fill 0, 1 and 2 and
            // slot 1 is deleted, the next object gets 1 again.
            auto free = std::find(slots.begin(), slots.end(), false);
            const size_t slot = size_t(free - slots.begin());
            if (free == slots.end())
                slots.push_back(true);
            else
                *free = true;
            player.m_objects[uint32_t(slot)] = o;
        };
        switch (r.function) {
        case wmf::SETMAPMODE:
            if (has(2))
                st.page.mapMode = s16(p);
            break;
        // WMF stores these parameter pairs in reverse, y before x; moves, lines and extents below
        // do the same.
        case wmf::SETWINDOWORG:
            if (has(4))
                st.page.woy = s16(p), st.page.wox = s16(p + 2);
            break;
        case wmf::SETWINDOWEXT:
            if (has(4))
                st.page.wey = s16(p), st.page.wex = s16(p + 2);
            break;
        case wmf::SETVIEWPORTORG:
            if (has(4))
                st.page.voy = s16(p), st.page.vox = s16(p + 2);
            break;
        case wmf::SETVIEWPORTEXT:
            if (has(4))
                st.page.vey = s16(p), st.page.vex = s16(p + 2);
            break;
        case wmf::SAVEDC:
            player.save();
            break;
        case wmf::RESTOREDC:
            if (has(2))
                player.restore(s16(p));
            break;
        case wmf::CREATEPENINDIRECT:
            if (has(10)) {
                ObjectSpec o;
                o.kind = ObjectSpec::Pen;
                o.pen.null = (u16(p) & 0xF) == 5;
                o.pen.width = s16(p + 2);
                o.pen.colour = colour(u32(p + 6));
                addObject(o);
            }
            break;
        case wmf::CREATEBRUSHINDIRECT:
            if (has(8)) {
                ObjectSpec o;
                o.kind = ObjectSpec::Brush;
                o.brush.null = u16(p) == 1;
                o.brush.colour = colour(u32(p + 2));
                addObject(o);
            }
            break;
        case wmf::CREATEFONTINDIRECT:
            if (has(18)) {
                ObjectSpec o;
                o.kind = ObjectSpec::Font;
                o.font.height = s16(p);
                o.font.weight = s16(p + 8);
                o.font.italic = p[10] != 0;
                // The name ends at a zero byte, after 32 bytes or with the record, whichever comes
                // first. Its bytes are widened without conversion.
                for (size_t i = 18; i < r.paramBytes && i < 18 + 32 && p[i]; ++i)
                    o.font.face.push_back(char16_t(p[i]));
                addObject(o);
            }
            break;
        // These records create objects that are not drawn with here, but they must still take a
        // slot, or later indices would name the wrong objects. Selecting one changes nothing.
        case 0x00F7:
        case 0x0142:
        case 0x06FF:
            addObject(ObjectSpec{});
            break;
        case wmf::SELECTOBJECT:
            if (has(2))
                if (auto it = player.m_objects.find(u16(p)); it != player.m_objects.end())
                    player.select(it->second);
            break;
        case wmf::DELETEOBJECT:
            // The index is checked against slots before the write. Clearing the flag makes the
            // slot available to the next create record.
            if (has(2) && u16(p) < slots.size()) {
                player.m_objects.erase(u16(p));
                slots[u16(p)] = false;
            }
            break;
        case wmf::SETPOLYFILLMODE:
            if (has(2))
                st.winding = u16(p) == 2;
            break;
        case wmf::SETTEXTCOLOR:
            if (has(4))
                st.textColour = colour(u32(p));
            break;
        case wmf::SETTEXTALIGN:
            if (has(2))
                st.textAlign = u16(p);
            break;
        case wmf::MOVETO:
            if (has(4))
                player.moveTo(s16(p + 2), s16(p));
            break;
        case wmf::LINETO:
            if (has(4))
                player.lineTo(s16(p + 2), s16(p));
            break;
        case wmf::POLYGON:
        case wmf::POLYLINE:
            if (has(2)) {
                const int n = s16(p);
                // The count is signed, so a negative one is refused before the cast to size_t
                // would make it huge.
                if (n < 0 || 2 + size_t(n) * 4 > r.paramBytes)
                    break;
                GdiPolygon f;
                // Unlike the single-point records, point lists hold x before y.
                for (int i = 0; i < n; ++i)
                    f.push_back(player.map(s16(p + 2 + 4 * i), s16(p + 4 + 4 * i)));
                player.shape({f}, r.function == wmf::POLYGON);
            }
            break;
        case wmf::POLYPOLYGON:
            if (has(2)) {
                const size_t n = u16(p);
                if (2 + n * 2 > r.paramBytes)
                    break;
                // All the counts come first, then the points. Counts of 3 and 4 put the first
                // point at 6 and the second figure at 18, and the record needs 34 bytes.
                size_t at = 2 + n * 2;
                std::vector<GdiPolygon> figures;
                bool ok = true;
                for (size_t i = 0; i < n && ok; ++i) {
                    const size_t count = u16(p + 2 + 2 * i);
                    // One figure running past the end rejects the whole record, so no partial
                    // shape is drawn.
                    if (at + count * 4 > r.paramBytes) {
                        ok = false;
                        break;
                    }
                    GdiPolygon f;
                    for (size_t k = 0; k < count; ++k, at += 4)
                        f.push_back(player.map(s16(p + at), s16(p + at + 2)));
                    figures.push_back(std::move(f));
                }
                if (ok)
                    player.shape(figures, true);
            }
            break;
        case wmf::RECTANGLE:
            if (has(8)) {
                // The corners are stored in reverse as well: bottom, right, top, left.
                const double b = s16(p), rr = s16(p + 2), t = s16(p + 4), l = s16(p + 6);
                player.shape({{player.map(l, t), player.map(rr, t), player.map(rr, b), player.map(l, b)}}, true);
            }
            break;
        case wmf::EXTTEXTOUT:
            if (has(8)) {
                const int y = s16(p), x = s16(p + 2), n = s16(p + 4);
                const uint16_t options = u16(p + 6);
                // If either of these option bits is set, a rectangle of 8 bytes precedes the
                // string, which then starts at 16 instead of 8. The rectangle itself is not used.
                size_t at = 8 + ((options & 0x6) ? 8 : 0);
                if (n < 0 || at + size_t(n) > r.paramBytes)
                    break;
                std::u16string s;
                static const char16_t high[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
                                                  0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
                // Bytes from 0x80 to 0x9F are looked up in the table, so 0x80 becomes 0x20AC. The
                // others are taken as code points unchanged: 0xE9 becomes U+00E9.
                for (int i = 0; i < n; ++i) {
                    const uint8_t c = p[at + size_t(i)];
                    s.push_back(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c));
                }
                // A string of odd length is padded to a 16-bit boundary. Five characters starting
                // at 8 end at 13, and the spacing starts at 14.
                at += size_t(n) + (n % 2);
                std::vector<double> dx;
                // The spacing is optional: if the rest of the record cannot hold one value per
                // character, the text goes out without it.
                if (at + size_t(n) * 2 <= r.paramBytes)
                    for (int i = 0; i < n; ++i)
                        dx.push_back(s16(p + at + 2 * size_t(i)));
                player.text(x, y, s, dx);
            }
            break;
        case wmf::ESCAPE:
            // The target gets the escape function and byte count along with the data, so a count
            // of 10 passes 14 bytes. The pointer leads into the record, not to a copy.
            if (has(4) && 4 + size_t(u16(p + 2)) <= r.paramBytes)
                target.comment(p, 4 + size_t(u16(p + 2)));
            break;
        default:
            break;
        }
    }
    // Skipped or unknown records do not make the call fail; false is returned when no records were
    // found.
    return true;
}
