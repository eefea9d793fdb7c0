#pragma once

// Writes a Windows metafile: records, the object table (lowest free slot,
// as players expect) and the pen, brush and font each drawing needs.
#include "platform/gdi/DrawTarget.h"

#include <cstdint>
#include <map>
#include <vector>

class WmfRecorder
{
public:
    WmfRecorder();

    void record(uint16_t function, const std::vector<int16_t> &words);
    void recordBytes(uint16_t function, const std::vector<uint8_t> &params);

    // Drawing state: objects are made, selected and dropped as needed.
    void usePen(const GdiPenSpec &pen);
    void useBrush(const GdiBrushSpec &brush);
    void useFont(const GdiFontSpec &font);
    void setTextColour(COLORREF colour);
    void setPolyFill(bool winding);
    void saveDC();
    void restoreDC(int relative);

    void polygon(const std::vector<POINT> &points);
    void polyPolygon(const std::vector<std::vector<POINT>> &figures);
    void polyline(const std::vector<POINT> &points);
    void rectangle(int left, int top, int right, int bottom);
    // Text in Windows-1252; false (nothing written) when it does not fit.
    bool extTextOut(int x, int y, const std::u16string &text, const std::vector<int16_t> &dx);
    void escape(uint16_t function, const uint8_t *data, uint16_t size);

    // Copies another metafile's records into this one, its objects moved into
    // this one's table.
    void play(const uint8_t *data, size_t size);

    std::vector<uint8_t> finish();

private:
    int createObject(uint16_t function, const std::vector<uint8_t> &params);
    void deleteObject(int index);
    void dropObject(int index);
    struct Selection {
        GdiPenSpec pen;
        GdiBrushSpec brush;
        GdiFontSpec font;
        int penIndex = -1, brushIndex = -1, fontIndex = -1;
        COLORREF textColour = 0;
        bool textColourSet = false;
        int polyFill = 0;
    };
    std::vector<uint8_t> m_records;
    std::vector<bool> m_slots;
    uint32_t m_maxRecordWords = 3;
    Selection m_sel;
    std::vector<Selection> m_saved;
    std::vector<int> m_garbage;  // objects to drop once nothing selects them
};

// Windows-1252 bytes of the text; false when a character has none.
bool toWindows1252(const std::u16string &text, std::string &out);
