// The pictures the container puts in documents render as their source
// pictures do: each EMF is converted to the Windows metafile that
// GetData hands out, and an independent renderer of each format (libwmf's
// wmf2svg for the WMF, libemf2svg for the EMF) draws both; the drawings
// must cover the same pixels within a tolerance.
#include "ContainerTestSupport.h"
#include "OlePresentation.h"

#include "TqTestPaths.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/EmfBuilder.h"
#include "tex/engine/LaTeXEngine.h"
#include "tools/servicehost/ViewStateReader.h"
#include "tools/servicehost/ViewStateRenderer.h"

#include <emf2svg.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::shared_ptr<LaTeXEngine> engine()
{
    static std::shared_ptr<LaTeXEngine> e = [] {
        auto created = LaTeXEngine::instance();
        const std::string tinos = "/usr/share/fonts/truetype/croscore/Tinos-";
        const char *src = std::getenv("TQ_SOURCE_DIR");
        const std::string folder = std::string(src ? src : TQ_SOURCE_DIR) + "/build-resources/latex";
        created->init(folder, tinos + "Regular.ttf", tinos + "Bold.ttf", tinos + "Italic.ttf", tinos + "BoldItalic.ttf");
        return created;
    }();
    return e;
}

// A formula as the stand-in render service answers it in EMF.
std::vector<uint8_t> formulaEmf(const std::wstring &latex)
{
    auto [render, failed, message] = engine()->render({.latex = latex, .textSize = 40});
    if (failed || !render)
        return {};
    std::vector<uint8_t> viewState;
    engine()->exportViewState(render, viewState);
    ReadViewState state;
    std::string error;
    if (!readViewState(viewState.data(), viewState.size(), state, error))
        return {};
    PictureOptions options;
    options.format = PictureFormat::Emf;
    RenderedPicture picture;
    return renderViewStatePicture(state, options, picture, error) ? picture.bytes : std::vector<uint8_t>{};
}

// Fixtures of the metafile library: what its recorder writes.
std::vector<uint8_t> recordedPlaceholder()
{
    HDC dc = CreateEnhMetaFileW(GetDC(nullptr), nullptr, nullptr, nullptr);
    const RECT white{0, 0, 240, 96};
    FillRect(dc, &white, HBRUSH(GetStockObject(BLACK_BRUSH)));
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
    DeleteEnhMetaFile(emf);
    return bytes;
}

QImage drawSvg(const QByteArray &svg, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QImage drawEmf(const std::vector<uint8_t> &emf, QSize size)
{
    generatorOptions options{};
    options.nameSpace = const_cast<char *>("svg");
    options.svgDelimiter = true;
    options.imgWidth = size.width();
    options.imgHeight = size.height();
    char *svg = nullptr;
    size_t length = 0;
    std::vector<char> contents(emf.begin(), emf.end());
    if (!emf2svg(contents.data(), contents.size(), &svg, &length, &options) || !svg)
        return {};
    const QByteArray text(svg, qsizetype(length));
    std::free(svg);
    return drawSvg(text, size);
}

QImage drawWmf(const std::vector<uint8_t> &wmf, QSize size, const std::string &folder)
{
    const std::string in = folder + "/picture.wmf", out = folder + "/picture.png";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char *>(wmf.data()), std::streamsize(wmf.size()));
    std::remove(out.c_str());
    const std::string command = "wmf2gd -t png --maxpect --maxwidth=" + std::to_string(size.width()) +
                                " --maxheight=" + std::to_string(size.height()) + " -o '" + out + "' '" + in +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    QImage drawn(QString::fromStdString(out));
    if (drawn.isNull())
        return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).drawImage(0, 0, drawn);
    return image;
}

bool dark(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

// The box around the pixels darker than mid-grey.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (dark(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The two drawings' ink, each cut to its box and brought to one size: the
// share of dark pixels with no dark pixel of the other drawing within one
// pixel. The renderers place and scale a picture each their own way; what
// must agree is the drawing inside.
double mismatch(const QImage &a, const QImage &b)
{
    const QRect boxA = inkBox(a), boxB = inkBox(b);
    if (boxA.isEmpty() || boxB.isEmpty())
        return 1.0;
    const QImage cutB = b.copy(boxB);
    const QImage cutA = a.copy(boxA).scaled(cutB.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto near = [](const QImage &image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dark(image, x + dx, y + dy))
                    return true;
        return false;
    };
    int ink = 0, unmatched = 0;
    for (int y = 0; y < cutB.height(); ++y)
        for (int x = 0; x < cutB.width(); ++x) {
            if (dark(cutA, x, y))
                ++ink, unmatched += !near(cutB, x, y);
            if (dark(cutB, x, y))
                ++ink, unmatched += !near(cutA, x, y);
        }
    return ink ? double(unmatched) / ink : 1.0;
}

TEST(ConverterRendering, WindowsMetafilesDrawLikeTheirEnhancedMetafiles)
{
    containerTestApplication();
    char pattern[] = "/tmp/tq-converter-XXXXXX";
    const std::string folder = mkdtemp(pattern);

    // libemf2svg draws a stroked path with its pen width unscaled by the
    // mapping mode, so fraction rules and radicals' bars come out many times
    // too thick there: the formulas here are filled outlines only.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures = {
        {"libEMF placeholder", recordedPlaceholder()},
    };
    for (const wchar_t *latex : {L"x^2+y^2=z^2", L"E=mc^2", L"\\sum_{i=1}^{n} i^2", L"\\int_0^1 x^2\\,dx",
                                 L"\\begin{pmatrix}1&0\\\\0&1\\end{pmatrix}", L"\\overbrace{a+b+c}^{3}",
                                 L"\\alpha+\\beta=\\gamma", L"\\left(a+b\\right)^2"})
        pictures.emplace_back(QString::fromWCharArray(latex).toStdString(), formulaEmf(latex));

    for (const auto &[label, emf] : pictures) {
        SCOPED_TRACE(label);
        ASSERT_FALSE(emf.empty());
        HENHMETAFILE handle = SetEnhMetaFileBits(UINT(emf.size()), emf.data());
        ASSERT_NE(handle, nullptr);
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(handle, sizeof header, &header);
        std::vector<uint8_t> wmf(GetWinMetaFileBits(handle, 0, nullptr, MM_ANISOTROPIC, GetDC(nullptr)));
        ASSERT_FALSE(wmf.empty());
        GetWinMetaFileBits(handle, UINT(wmf.size()), wmf.data(), MM_ANISOTROPIC, GetDC(nullptr));
        DeleteEnhMetaFile(handle);
        const SIZEL extent{header.rclFrame.right - header.rclFrame.left, header.rclFrame.bottom - header.rclFrame.top};
        const std::vector<uint8_t> placeable = placeableWmf(wmf, extent);
        ASSERT_FALSE(placeable.empty());

        const QSize size(400, std::max(1, int(400.0 * extent.cy / extent.cx)));
        const QImage fromEmf = drawEmf(emf, size), fromWmf = drawWmf(placeable, size, folder);
        ASSERT_FALSE(fromEmf.isNull());
        ASSERT_FALSE(fromWmf.isNull());
        EXPECT_LT(mismatch(fromEmf, fromWmf), 0.08);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace
