// A real office program reads what the container writes: LibreOffice opens
// the .docx headless, prints it to PDF, and the equation's picture is on the
// page at the object's size.
#include "ContainerTestSupport.h"

#include <QImage>

#include <cstdlib>
#include <fstream>

namespace {

// A picture that fills its 1 x 0.5 inch frame with black.
QByteArray filledPicture()
{
    EmfBuilder b(2540, 1270);
    b.rec(37, {int32_t(0x80000004)});  // BLACK_BRUSH
    b.rec(43, {0, 0, 96, 48});
    const auto bytes = b.finish();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

using OleContainerLibreOfficeTest = OleContainerFixture;

TEST_F(OleContainerLibreOfficeTest, ShowsTheEquationsPictureOnThePage)
{
    ASSERT_TRUE(std::ifstream("/usr/bin/soffice").good()) << "libreoffice-writer-nogui is not installed";
    server.frame = "frame";
    server.picture = filledPicture;
    ASSERT_TRUE(run({OleContainerJob::Mode::New, {}, path("eq.docx")})) << error;

    // A profile of its own, so that no other office process is joined.
    const std::string convert = "cd '" + hives.dir + "' && timeout 180 soffice -env:UserInstallation=file://" +
                                hives.dir + "/profile --headless --convert-to pdf --outdir '" + hives.dir +
                                "' eq.docx >lo.log 2>&1 && pdftoppm -r 72 -f 1 -l 1 -png eq.pdf page";
    ASSERT_EQ(std::system(convert.c_str()), 0) << convert;
    QImage page(QString::fromStdString(path("page-1.png")));
    ASSERT_FALSE(page.isNull());
    // The dark pixels of the page are the picture: 1 x 0.5 inch, 72 x 36 at 72 dpi.
    int left = page.width(), top = page.height(), right = -1, bottom = -1, dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                ++dark;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(dark, 0) << "no picture on the page";
    EXPECT_NEAR(right - left + 1, 72, 3);
    EXPECT_NEAR(bottom - top + 1, 36, 3);
    EXPECT_GT(dark, 72 * 36 * 9 / 10);
}

} // namespace
