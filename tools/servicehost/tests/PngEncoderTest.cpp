// The route's own PNG encoder against Cairo's: the same straight pixels for
// every alpha, the resolution stamped, any width.
#include "gfx/Canvas.h"
#include "gfx/Path.h"
#include "gfx/Surface.h"
#include "tools/servicehost/PngEncoder.h"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Both encoders' files go through the same decoder into one format with straight alpha, so images
// can be compared with ==. Bytes that do not decode give a null image.
QImage decoded(const std::vector<uint8_t> &png)
{
    return QImage::fromData(png.data(), int(png.size()), "PNG").convertToFormat(QImage::Format_ARGB32);
}

TEST(PngEncoder, DecodesToCairosPixelsWithItsResolution)
{
    struct Case
    {
        const char *what;
        int width, height;
        double dpi;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 72},
        {"small, every alpha", 64, 40, 144},
        {"wide formula strip", 6000, 37, 300},
    };
    for (const Case &c : cases) {
        auto surface = gfx::Surface::makeRaster(c.width, c.height);
        ASSERT_TRUE(surface) << c.what;
        {
            gfx::Canvas canvas(*surface);
            // Antialiased ink in three colours, half transparent over part of it.
            gfx::Paint paint;
            paint.setAntiAlias(true);
            // The top byte is alpha, 0x80 being half. At width 64 the ovals span about 0.3 to
            // 22.1, 16.3 to 38.1 and 32.3 to 54.1, so neighbours overlap and the last one blends
            // over the second.
            const uint32_t colours[] = {0xFF000000u, 0xFFCC2211u, 0x8022AA55u};
            for (int i = 0; i < 3; ++i) {
                gfx::Path p;
                p.addOval(gfx::RectF::fromXYWH(float(i) * c.width / 4.0f + 0.3f, 0.4f, c.width / 3.0f + 0.5f,
                                               c.height * 0.8f));
                paint.setColor(colours[i]);
                canvas.drawPath(p, paint);
            }
        }
        const std::vector<uint8_t> ours =
            encodePng(surface->pixels(), surface->width(), surface->height(), surface->stride(), c.dpi);
        const QImage mine = decoded(ours);
        const QImage cairos = decoded(surface->encodePng());
        // Checked first because two null images compare equal, which would let a double decoding
        // failure pass.
        ASSERT_FALSE(mine.isNull()) << c.what;
        ASSERT_EQ(mine.size(), cairos.size()) << c.what;
        EXPECT_EQ(mine, cairos) << c.what;
        // PNG keeps whole pixels per metre: 72 dpi is 2834.6, hence the tolerance of 1.
        EXPECT_NEAR(mine.dotsPerMeterX(), c.dpi / 0.0254, 1) << c.what;
        EXPECT_NEAR(mine.dotsPerMeterY(), c.dpi / 0.0254, 1) << c.what;
    }
}

TEST(PngEncoder, NothingForAPictureWithoutPixels)
{
    // A real pixel backs the last two calls, so only the zero width or height can make the result
    // empty.
    uint32_t pixel = 0;
    EXPECT_TRUE(encodePng(nullptr, 4, 4, 16, 72).empty());
    EXPECT_TRUE(encodePng(reinterpret_cast<const uint8_t *>(&pixel), 0, 1, 4, 72).empty());
    EXPECT_TRUE(encodePng(reinterpret_cast<const uint8_t *>(&pixel), 1, 0, 4, 72).empty());
}

} // namespace
