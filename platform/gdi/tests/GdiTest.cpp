/*
 * Tests the metafile calls from outside: small pictures are built by hand or recorded through a
 * device context, turned into handles, converted or played, and then judged by their records or by
 * pixels on a small raster. shapesEmf() supplies the picture that the loading, conversion and text
 * tests share, and Raster the white surface they draw on. The last two tests call the curve
 * flattening and the frame mapping directly, with extreme numbers.
 */
#include "platform/gdi/DrawTarget.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiInternals.h"
#include "platform/gdi/MetafileRecords.h"
#include "platform/gdi/tests/EmfBuilder.h"

#include "gfx/Canvas.h"
#include "gfx/Surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// A black square path from (10,10) to (50,50) px and a bezier blob, on a
// 100 x 60 px picture (2646 x 1588 in 0.01 mm at 96 dpi).
std::vector<uint8_t> shapesEmf(const std::u16string &text = u"")
{
    EmfBuilder b(2646, 1588);
    b.rec(39, {1, 0, 0x000000, 0});                 // CREATEBRUSHINDIRECT 1: black
    b.rec(37, {1});                                  // SELECTOBJECT 1
    // The high bit marks a stock object, so this index needs no create record and takes no place
    // in the object table.
    b.rec(37, {int32_t(0x80000008)});                // NULL_PEN
    b.rec(19, {2});                                  // winding
    b.rec(59, {});                                   // BEGINPATH
    b.rec(27, {10, 10});                             // MOVETOEX
    b.rec(54, {50, 10});
    b.rec(54, {50, 50});
    b.rec(54, {10, 50});
    b.rec(61, {});                                   // CLOSEFIGURE
    b.rec(60, {});                                   // ENDPATH
    b.rec(62, {0, 0, 0, 0});                         // FILLPATH
    b.rec(59, {});
    b.rec(27, {60, 30});
    // Four bounds fields, a count of 3, then two control points and the end point. The curve
    // starts at the current point (60,30), which the line after it returns to.
    b.rec(5, {0, 0, 0, 0, 3, 70, 10, 90, 10, 90, 30}); // POLYBEZIERTO
    b.rec(54, {60, 30});
    b.rec(60, {});
    b.rec(62, {0, 0, 0, 0});
    // The text comes after both fills, so a picture without text has the same shape records as one
    // with it.
    if (!text.empty()) {
        b.font(2, -20, u"Times New Roman");
        b.rec(37, {2});
        b.rec(24, {0x0000FF});  // SETTEXTCOLOR red
        b.text(10, 30, text);
    }
    return b.finish();
}

// The member order matters: the canvas is built on the surface and the device context on the
// canvas. The destructor body deletes the context while the other two still exist.
struct Raster {
    std::unique_ptr<gfx::Surface> surface = gfx::Surface::makeRaster(100, 60);
    gfx::Canvas canvas{*surface};
    HDC dc = createCanvasDC(canvas, 100, 60);
    Raster() { canvas.clear(0xFFFFFFFF); }
    ~Raster() { DeleteDC(dc); }
    uint32_t at(int x, int y)
    {
        // The stride counts bytes, so the row is found first and x then steps over whole 32-bit
        // pixels.
        return reinterpret_cast<const uint32_t *>(surface->pixels() + y * surface->stride())[x];
    }
    int darkPixels()
    {
        // Looks at the lowest colour byte alone, which is enough for the black and white pictures
        // compared here.
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                n += (at(x, y) & 0xFF) < 128;
        return n;
    }
};

TEST(GdiMetafiles, HandlesAreMadeOnlyFromSoundMetafiles)
{
    const std::vector<uint8_t> emf = shapesEmf();
    HENHMETAFILE handle = SetEnhMetaFileBits(UINT(emf.size()), emf.data());
    ASSERT_NE(handle, nullptr);
    ENHMETAHEADER header{};
    EXPECT_EQ(GetEnhMetaFileHeader(handle, sizeof header, &header), 108u);
    EXPECT_EQ(header.rclFrame.right, 2646);
    DeleteEnhMetaFile(handle);

    // The first cut leaves the EOF record four bytes short; the second removes its 20 bytes
    // exactly, so the remaining records are whole but nothing ends them.
    std::vector<uint8_t> truncated(emf.begin(), emf.end() - 4);
    std::vector<uint8_t> noEof(emf.begin(), emf.end() - 20);
    std::vector<uint8_t> overlong = emf;
    // The file is 424 bytes long and the brush record at 108 grows from 24 to 240 bytes. A walk
    // over the records then lands at 348, within the curve record, where it reads 90 as a type and
    // 30 as a size, which is no multiple of four.
    overlong[108 + 4] = 0xF0;  // first record's size past the end
    std::vector<uint8_t> badSignature = emf;
    // Offset 40 is the first byte of the signature, the space in " EMF".
    badSignature[40] = 'X';
    for (const auto *bad : {&truncated, &noEof, &overlong, &badSignature})
        EXPECT_EQ(SetEnhMetaFileBits(UINT(bad->size()), bad->data()), nullptr);
    // 18 bytes is the length of a plain WMF header. Read as one, these bytes hold 0 in the second
    // word, where the header length of 9 words belongs.
    EXPECT_EQ(SetMetaFileBitsEx(18, emf.data()), nullptr);
}

TEST(GdiMetafiles, ConvertedMetafileDrawsLikeTheEnhancedOne)
{
    const std::vector<uint8_t> emf = shapesEmf();
    HENHMETAFILE handle = SetEnhMetaFileBits(UINT(emf.size()), emf.data());
    // The first call, without a buffer, asks for the size; the second must then fill exactly that
    // many bytes.
    const UINT size = GetWinMetaFileBits(handle, 0, nullptr, MM_ANISOTROPIC, GetDC(nullptr));
    ASSERT_GT(size, 18u);
    std::vector<uint8_t> wmf(size);
    ASSERT_EQ(GetWinMetaFileBits(handle, size, wmf.data(), MM_ANISOTROPIC, GetDC(nullptr)), size);
    HMETAFILE converted = SetMetaFileBitsEx(size, wmf.data());
    ASSERT_NE(converted, nullptr);

    // Window extent: the frame in 0.01 mm.
    const auto records = metafile::wmfRecords(wmf.data(), wmf.size());
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[1].function, 0x020C);
    // WMF records store their parameters in reverse, so the height comes before the width.
    EXPECT_EQ(metafile::s16(records[1].params), 1588);
    EXPECT_EQ(metafile::s16(records[1].params + 2), 2646);

    Raster fromEmf, fromWmf;
    const RECT box{0, 0, 100, 60};
    ASSERT_TRUE(PlayEnhMetaFile(fromEmf.dc, handle, &box));
    // The converted file sets a window extent of 2646 x 1588; the caller's viewport of 100 x 60 px
    // scales it to the same box the enhanced one is played into.
    SetMapMode(fromWmf.dc, MM_ANISOTROPIC);
    SetViewportExtEx(fromWmf.dc, 100, 60, nullptr);
    ASSERT_TRUE(PlayMetaFile(fromWmf.dc, converted));
    EXPECT_EQ(fromEmf.at(30, 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(fromWmf.at(30, 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(fromWmf.at(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(fromWmf.at(75, 22) & 0xFFFFFF, 0u);  // inside the flattened curve
    const int a = fromEmf.darkPixels(), b = fromWmf.darkPixels();
    // The square alone covers 40 x 40 = 1600 pixels, so a larger count shows that the curve was
    // filled too. The two pictures may differ by a twentieth, as the curve is flattened in one of
    // them.
    EXPECT_GT(a, 1600);
    EXPECT_LE(std::abs(a - b), a / 20);
    DeleteMetaFile(converted);
    DeleteEnhMetaFile(handle);
}

TEST(GdiMetafiles, TextStaysTextWhenWindows1252HoldsItElseOutlines)
{
    // The accented e has a Windows-1252 byte; the integral sign has none and must be drawn as a
    // shape.
    for (const auto &[text, asText] : {std::pair{std::u16string(u"x\u00E9"), true}, {std::u16string(u"\u222B"), false}}) {
        const std::vector<uint8_t> emf = shapesEmf(text);
        HENHMETAFILE handle = SetEnhMetaFileBits(UINT(emf.size()), emf.data());
        ASSERT_NE(handle, nullptr);
        std::vector<uint8_t> wmf(GetWinMetaFileBits(handle, 0, nullptr, MM_ANISOTROPIC, nullptr));
        GetWinMetaFileBits(handle, UINT(wmf.size()), wmf.data(), MM_ANISOTROPIC, nullptr);
        int textRecords = 0, shapes = 0;
        for (const auto &r : metafile::wmfRecords(wmf.data(), wmf.size())) {
            textRecords += r.function == 0x0A32;
            // Polygon and polypolygon records count alike. The square and the curve give two, and
            // the outlined character adds a third.
            shapes += r.function == 0x0324 || r.function == 0x0538;
        }
        EXPECT_EQ(textRecords, asText ? 1 : 0);
        EXPECT_EQ(shapes, asText ? 2 : 3);
        DeleteEnhMetaFile(handle);
    }
}

TEST(GdiMetafiles, MetafileContextRecordsCommentAndPlayback)
{
    HDC inner = CreateMetaFileW(nullptr);
    ASSERT_EQ(GetDeviceCaps(inner, TECHNOLOGY), DT_METAFILE);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(180, 180, 180));
    HGDIOBJ old = SelectObject(inner, pen);
    Rectangle(inner, 0, 0, 10, 10);
    // The pen has to be out of the context before it is deleted, so the old one is selected back
    // first.
    SelectObject(inner, old);
    DeleteObject(pen);
    HMETAFILE first = CloseMetaFile(inner);
    ASSERT_NE(first, nullptr);

    HDC outer = CreateMetaFileW(nullptr);
    const char comment[12] = {'M', 'a', 't', 'h', 'T', 'y', 'p', 'e', 0, 0, char(0xA0), 0};
    EXPECT_GT(Escape(outer, MFCOMMENT, 12, comment, nullptr), 0);
    EXPECT_TRUE(PlayMetaFile(outer, first));
    HMETAFILE second = CloseMetaFile(outer);
    ASSERT_NE(second, nullptr);
    std::vector<uint8_t> bytes(GetMetaFileBitsEx(second, 0, nullptr));
    GetMetaFileBitsEx(second, UINT(bytes.size()), bytes.data());
    const auto records = metafile::wmfRecords(bytes.data(), bytes.size());
    // The escape, the rectangle played in from the first metafile and the end record make at least
    // three.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].function, 0x0626);
    EXPECT_EQ(metafile::u16(records[0].params), MFCOMMENT);
    // The escape's parameters begin with its function and byte count, two bytes each, so the
    // comment's data starts at offset 4.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(records[0].params + 4), 8), "MathType");
    bool rectangle = false;
    // The rectangle was drawn into the inner context alone, so finding it here proves that
    // playback copied the records.
    for (const auto &r : records)
        rectangle = rectangle || r.function == 0x041B;
    EXPECT_TRUE(rectangle);
    DeleteMetaFile(first);
    DeleteMetaFile(second);
}

TEST(GdiMetafiles, LibEmfRecordsAWhitePicture)
{
    // With no bounds given, the frame has to come from what is drawn, which the width check below
    // relies on.
    HDC dc = CreateEnhMetaFileW(GetDC(nullptr), nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const RECT r{0, 0, 240, 96};
    EXPECT_TRUE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof header, &header), 108u);
    EXPECT_GT(header.rclFrame.right - header.rclFrame.left, 0);
    Raster raster;
    // Raster starts out white, so it is blackened first; otherwise the white pixel would prove
    // nothing.
    raster.canvas.clear(0xFF000000);
    const RECT box{0, 0, 100, 60};
    EXPECT_TRUE(PlayEnhMetaFile(raster.dc, emf, &box));
    EXPECT_EQ(raster.at(50, 30) & 0xFFFFFF, 0xFFFFFFu);
    DeleteEnhMetaFile(emf);
}

} // namespace

// Curves from a metafile may lie anywhere, even at non-finite places: each is
// cut into 2 to 64 pieces, the most for the longest.
TEST(GdiCurves, FlattenedIntoABoundedNumberOfPieces)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float far;
        size_t pieces;
    } cases[] = {{0.5f, 2}, {100, 25}, {1e30f, 64}, {inf, 64}, {nan, 2}};
    for (const auto &c : cases) {
        GdiPolygon out;
        // The four points are the corners of a square with side far, so that one number sets how
        // long the curve is.
        flattenCubic({0, 0}, {c.far, 0}, {c.far, c.far}, {0, c.far}, out);
        // The output is expected to hold one point for each piece.
        EXPECT_EQ(out.size(), c.pieces) << c.far;
    }
}

// A header without a device size, or with bounds at the ends of the integer
// range, still maps the picture by finite numbers (96 dpi when sizes lack).
TEST(GdiMetafiles, HeadersWithoutSizesMapByFiniteNumbers)
{
    ENHMETAHEADER h{};
    h.szlMillimeters = {320, 240};
    // Bounds include their last pixel: 0 to 99 is 100 wide and 0 to 49 is 50 high, so a target of
    // 100 x 50 needs a scale of exactly 1. Counting 99 would give about 1.01 and fail.
    h.rclBounds = {0, 0, 99, 49};
    const gfx::Matrix m = emfFrameTo(h, 0, 0, 100, 50);
    EXPECT_NEAR(m.sx, 1, 1e-9);
    EXPECT_NEAR(m.sy, 1, 1e-9);
    // The width from INT_MIN to INT_MAX does not fit in an int, so the mapping must compute it in
    // a wider type.
    h.rclBounds = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    h.szlDevice = {-5, 0};
    const gfx::Matrix wide = emfFrameTo(h, 0, 0, 100, 50);
    for (const double v : {wide.sx, wide.sy, wide.tx, wide.ty})
        EXPECT_TRUE(std::isfinite(v)) << v;
}
