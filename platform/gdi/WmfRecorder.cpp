/*
 * Builds a Windows metafile in memory by appending records to one byte buffer. Alongside it keeps
 * a copy of the state a player would have: which object slots are taken, and which pen, brush,
 * font, colour and fill mode are in force. That copy lets it leave out repeated settings and
 * number objects as a player will. Objects that may still be needed wait in a garbage list. Call
 * finish last: it deletes those objects, then puts the header in front and the end record behind.
 */
#include "platform/gdi/WmfRecorder.h"

#include "platform/gdi/MetafileRecords.h"

#include <algorithm>
#include <cmath>

namespace {

void put16(std::vector<uint8_t> &out, int v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

int16_t clamp16(double v)
{
    // Rounds first and then limits, so 40000.0 gives 32767.
    return int16_t(std::clamp(std::lround(v), -32768L, 32767L));
}

// Entry i is the character of byte 0x80 + i; a 0 marks a byte with no character here.
const char16_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

bool toWindows1252(const std::u16string &text, std::string &out)
{
    out.clear();
    for (char16_t c : text) {
        // These characters have the same value in Windows-1252. Others must be in the table:
        // 0x20AC, at index 0, becomes byte 0x80.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(char(c));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kHigh1252[i] && kHigh1252[i] == c)
                found = i;
        // On failure out keeps the characters converted so far, so it must not be used.
        if (found < 0)
            return false;
        out.push_back(char(0x80 + found));
    }
    return true;
}

WmfRecorder::WmfRecorder() = default;

void WmfRecorder::recordBytes(uint16_t function, const std::vector<uint8_t> &params)
{
    std::vector<uint8_t> p = params;
    // Record sizes count 16-bit words, so odd parameters get a zero byte. Five bytes become six,
    // and with the three words of size and function the record is 6 words long.
    if (p.size() % 2)
        p.push_back(0);
    const uint32_t words = uint32_t(3 + p.size() / 2);
    put32(m_records, words);
    put16(m_records, function);
    if (!p.empty())
        m_records.insert(m_records.end(), p.begin(), p.end());
    // The header states the largest record, so each one has to pass through here.
    m_maxRecordWords = std::max(m_maxRecordWords, words);
}

void WmfRecorder::record(uint16_t function, const std::vector<int16_t> &words)
{
    std::vector<uint8_t> p;
    for (int16_t w : words)
        put16(p, w);
    recordBytes(function, p);
}

int WmfRecorder::createObject(uint16_t function, const std::vector<uint8_t> &params)
{
    // A create record carries no slot number: the player puts the object in the lowest free slot.
    // The same search here keeps the numbers equal. With slots 0 to 2 taken and 1 deleted, the
    // next object gets 1.
    auto free = std::find(m_slots.begin(), m_slots.end(), false);
    // Taken before push_back, which invalidates the iterator; with no free slot this is the old
    // size, the number of the new slot.
    const int index = int(free - m_slots.begin());
    if (free == m_slots.end())
        m_slots.push_back(true);
    else
        *free = true;
    recordBytes(function, params);
    return index;
}

void WmfRecorder::deleteObject(int index)
{
    // A slot that is already free is skipped. The garbage list may name one twice, and a second
    // delete record would refer to an empty slot.
    if (index < 0 || index >= int(m_slots.size()) || !m_slots[size_t(index)])
        return;
    record(wmf::DELETEOBJECT, {int16_t(index)});
    m_slots[size_t(index)] = false;
}

// An object no longer selected goes at once, unless a saved state may
// select it again.
void WmfRecorder::dropObject(int index)
{
    // -1 means that nothing was selected before.
    if (index < 0)
        return;
    if (m_saved.empty())
        deleteObject(index);
    else
        m_garbage.push_back(index);
}

void WmfRecorder::usePen(const GdiPenSpec &pen)
{
    if (m_sel.penIndex >= 0 && m_sel.pen == pen)
        return;
    std::vector<uint8_t> p;
    put16(p, pen.null ? 5 : 0);
    put16(p, clamp16(pen.width));
    put16(p, 0);
    put32(p, pen.colour & 0xFFFFFF);
    // The new pen is created and selected before the old one is dropped, because a player must not
    // lose the object it has selected. So the first two pens get slots 0 and 1 when nothing else
    // is stored, and the third can take 0 again.
    const int old = m_sel.penIndex;
    m_sel.penIndex = createObject(wmf::CREATEPENINDIRECT, p);
    m_sel.pen = pen;
    record(wmf::SELECTOBJECT, {int16_t(m_sel.penIndex)});
    dropObject(old);
}

void WmfRecorder::useBrush(const GdiBrushSpec &brush)
{
    if (m_sel.brushIndex >= 0 && m_sel.brush == brush)
        return;
    std::vector<uint8_t> p;
    put16(p, brush.null ? 1 : 0);
    put32(p, brush.colour & 0xFFFFFF);
    put16(p, 0);
    // Same order as for the pen: create, select, then drop the old brush.
    const int old = m_sel.brushIndex;
    m_sel.brushIndex = createObject(wmf::CREATEBRUSHINDIRECT, p);
    m_sel.brush = brush;
    record(wmf::SELECTOBJECT, {int16_t(m_sel.brushIndex)});
    dropObject(old);
}

void WmfRecorder::useFont(const GdiFontSpec &font)
{
    if (m_sel.fontIndex >= 0 && m_sel.font == font)
        return;
    std::vector<uint8_t> p;
    // A negative height asks for the character height and not the cell height, which includes
    // internal leading.
    put16(p, -std::abs(clamp16(font.height)));
    put16(p, 0);
    put16(p, 0);
    put16(p, 0);
    put16(p, font.weight);
    p.push_back(font.italic ? 1 : 0);
    p.push_back(0);
    p.push_back(0);
    p.push_back(0);  // ANSI_CHARSET
    p.push_back(0);
    p.push_back(0);
    p.push_back(0);
    p.push_back(0);
    std::string face;
    // A face name that Windows-1252 cannot hold is replaced, so the record is still usable. The
    // cut to 31 characters leaves room for the ending zero in the 32-byte name field.
    if (!toWindows1252(font.face, face))
        face = "Times New Roman";
    face.resize(std::min<size_t>(face.size(), 31));
    p.insert(p.end(), face.begin(), face.end());
    p.push_back(0);
    const int old = m_sel.fontIndex;
    m_sel.fontIndex = createObject(wmf::CREATEFONTINDIRECT, p);
    m_sel.font = font;
    record(wmf::SELECTOBJECT, {int16_t(m_sel.fontIndex)});
    dropObject(old);
}

void WmfRecorder::setTextColour(COLORREF colour)
{
    // The flag is needed because any colour value, black too, may be the first one asked for and
    // must then be written.
    if (m_sel.textColourSet && m_sel.textColour == colour)
        return;
    m_sel.textColour = colour;
    m_sel.textColourSet = true;
    std::vector<uint8_t> p;
    put32(p, colour & 0xFFFFFF);
    recordBytes(wmf::SETTEXTCOLOR, p);
}

void WmfRecorder::setPolyFill(bool winding)
{
    const int mode = winding ? 2 : 1;
    if (m_sel.polyFill == mode)
        return;
    m_sel.polyFill = mode;
    record(wmf::SETPOLYFILLMODE, {int16_t(mode)});
}

void WmfRecorder::saveDC()
{
    record(wmf::SAVEDC, {});
    // The copy follows the player's own stack. While it is not empty, dropped objects are kept,
    // since a restore may bring their selection back.
    m_saved.push_back(m_sel);
}

void WmfRecorder::restoreDC(int relative)
{
    record(wmf::RESTOREDC, {int16_t(relative)});
    // relative is a negative count: -2 takes two copies off the stack and leaves the older one in
    // force, which is what the player will have selected.
    for (int i = 0; i < -relative && !m_saved.empty(); ++i) {
        m_sel = m_saved.back();
        m_saved.pop_back();
    }
}

void WmfRecorder::polygon(const std::vector<POINT> &points)
{
    // The count and the loop share the limit of 8000, so the stated number matches the points that
    // follow.
    std::vector<int16_t> w{int16_t(std::min<size_t>(points.size(), 8000))};
    for (size_t i = 0; i < points.size() && i < 8000; ++i)
        w.push_back(int16_t(points[i].x)), w.push_back(int16_t(points[i].y));
    record(wmf::POLYGON, w);
}

void WmfRecorder::polyPolygon(const std::vector<std::vector<POINT>> &figures)
{
    std::vector<int16_t> w{int16_t(figures.size())};
    // The lengths of all figures come before the first point, because a reader needs them to split
    // the point list.
    for (const auto &f : figures)
        w.push_back(int16_t(f.size()));
    for (const auto &f : figures)
        for (const POINT &p : f)
            w.push_back(int16_t(p.x)), w.push_back(int16_t(p.y));
    record(wmf::POLYPOLYGON, w);
}

void WmfRecorder::polyline(const std::vector<POINT> &points)
{
    std::vector<int16_t> w{int16_t(std::min<size_t>(points.size(), 8000))};
    for (size_t i = 0; i < points.size() && i < 8000; ++i)
        w.push_back(int16_t(points[i].x)), w.push_back(int16_t(points[i].y));
    record(wmf::POLYLINE, w);
}

void WmfRecorder::rectangle(int left, int top, int right, int bottom)
{
    // Parameters run backwards in WMF, from bottom to left.
    record(wmf::RECTANGLE, {int16_t(bottom), int16_t(right), int16_t(top), int16_t(left)});
}

bool WmfRecorder::extTextOut(int x, int y, const std::u16string &text, const std::vector<int16_t> &dx)
{
    std::string bytes;
    if (!toWindows1252(text, bytes) || bytes.size() > 4000)
        return false;
    std::vector<uint8_t> p;
    // y comes before x, as in other WMF records. The zero option word means that no rectangle
    // stands between it and the text.
    put16(p, y);
    put16(p, x);
    put16(p, int(bytes.size()));
    put16(p, 0);
    p.insert(p.end(), bytes.begin(), bytes.end());
    // The advances must start on a word boundary: 8 bytes of head and 3 characters make 11, padded
    // to 12.
    if (p.size() % 2)
        p.push_back(0);
    // Advances are written only when there is one for each byte; otherwise they are left out and
    // the player spaces the text by its font.
    if (dx.size() == bytes.size())
        for (int16_t d : dx)
            put16(p, d);
    recordBytes(wmf::EXTTEXTOUT, p);
    return true;
}

void WmfRecorder::escape(uint16_t function, const uint8_t *data, uint16_t size)
{
    std::vector<uint8_t> p(4 + size_t(data ? size : 0));
    p[0] = uint8_t(function), p[1] = uint8_t(function >> 8);
    // The size written is that of the data alone, so a reader can tell it from the padding byte
    // recordBytes may add.
    p[2] = uint8_t(size), p[3] = uint8_t(size >> 8);
    if (data && size)
        std::copy(data, data + size, p.begin() + 4);
    recordBytes(wmf::ESCAPE, p);
}

void WmfRecorder::play(const uint8_t *data, size_t size)
{
    // Objects in the played metafile are numbered from 0, while ours may already fill those slots.
    // If slots 0 and 1 are taken, its object 0 is created in slot 2 and its select of 0 is written
    // as 2. theirs repeats the lowest-free-slot rule to learn which number each of its objects
    // had.
    std::map<int, int> moved;  // the played metafile's slot -> ours
    std::vector<bool> theirs;
    // Bytes that fail validation give an empty list, so nothing is recorded.
    for (const WmfRecordView &r : metafile::wmfRecords(data, size)) {
        const std::vector<uint8_t> params(r.params, r.params + r.paramBytes);
        switch (r.function) {
        // Left out, because an end record in the middle would stop the player; finish writes the
        // only one.
        case wmf::EOF_:
            break;
        case wmf::CREATEPENINDIRECT:
        case wmf::CREATEBRUSHINDIRECT:
        case wmf::CREATEFONTINDIRECT:
        // These objects take slots as well. If they were passed over, the numbers of those created
        // later would shift.
        case 0x00F7:  // CREATEPALETTE
        case 0x0142:  // DIBCREATEPATTERNBRUSH
        case 0x06FF: { // CREATEREGION
            auto free = std::find(theirs.begin(), theirs.end(), false);
            const int slot = int(free - theirs.begin());
            if (free == theirs.end())
                theirs.push_back(true);
            else
                *free = true;
            moved[slot] = createObject(r.function, params);
            break;
        }
        case wmf::SELECTOBJECT:
        case wmf::DELETEOBJECT: {
            if (r.paramBytes < 2)
                break;
            auto it = moved.find(metafile::u16(r.params));
            // A number that no create record produced is dropped, as it could otherwise hit one of
            // our own objects.
            if (it == moved.end())
                break;
            // The record does not tell which kind of object it selects, so all three choices are
            // forgotten and the next use of each creates and selects anew.
            if (r.function == wmf::SELECTOBJECT) {
                record(wmf::SELECTOBJECT, {int16_t(it->second)});
                // What the played records select replaces our own choice.
                m_sel.penIndex = m_sel.brushIndex = m_sel.fontIndex = -1;
            } else {
                deleteObject(it->second);
                // The slot is freed in both numberings, so the next create record can reuse it in
                // each.
                theirs[size_t(it->first)] = false;
                moved.erase(it);
            }
            break;
        }
        default:
            recordBytes(r.function, params);
        }
    }
    // Objects the played metafile never deleted may still be selected, so their deletion waits for
    // finish.
    for (auto &[slot, ours] : moved)
        m_garbage.push_back(ours);
}

std::vector<uint8_t> WmfRecorder::finish()
{
    // An object that m_sel still names as selected is left alone. These delete records must come
    // before the total below, which counts them.
    for (int index : m_garbage)
        if (index != m_sel.penIndex && index != m_sel.brushIndex && index != m_sel.fontIndex)
            deleteObject(index);
    m_garbage.clear();
    std::vector<uint8_t> out;
    // Nine words of header, the records and three words of end record; an empty recording has 12
    // words, or 24 bytes.
    const uint32_t totalWords = uint32_t(9 + m_records.size() / 2 + 3);
    put16(out, 1);
    put16(out, 9);
    put16(out, 0x0300);
    put32(out, totalWords);
    // Deleting clears a slot without shrinking the list, so its size is the highest number of
    // slots in use at one time, which a player needs for its object table.
    put16(out, int(std::max<size_t>(m_slots.size(), 1)));
    put32(out, m_maxRecordWords);
    put16(out, 0);
    out.insert(out.end(), m_records.begin(), m_records.end());
    // The end record: three words long, with function 0 and no parameters.
    put32(out, 3);
    put16(out, 0);
    return out;
}
