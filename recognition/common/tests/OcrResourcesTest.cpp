/*
 * Tests the folder search, the conversion of a QImage to a matrix, and the two scaling functions.
 * The folder tests share a fixture that provides the Qt application object, from which the search
 * takes the executable's folder, and that clears the environment variable after each test so that
 * no setting carries over. The image tests need no such set-up and compare sizes and pixels
 * directly.
 */
#include "recognition/common/OcrResources.h"
#include "recognition/common/QImageMat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class OcrResourceDir : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps referring to argc and argv, so they are static and live as long
        // as it does.
        static int argc = 1;
        static char name[] = "recognition_common_tests";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so an existing one is kept.
        if (!QCoreApplication::instance())
            app = new QCoreApplication(argc, argv);
    }
    void TearDown() override { unsetenv("TARVEQUILLO_OCR_RESOURCE_DIR"); }
    static inline QCoreApplication* app = nullptr;
};

TEST_F(OcrResourceDir, EnvironmentFolderWinsAndFilesAreJoined) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Set inside the test without a restart: the search reads the environment on each call.
    setenv("TARVEQUILLO_OCR_RESOURCE_DIR", dir.path().toUtf8().constData(), 1);
    EXPECT_EQ(ocrResourceDir(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(textRecognitionModelPath(), QDir(dir.path()).filePath("decoder1.data"));
    EXPECT_EQ(formulaTokenizerPath(), QDir(dir.path()).filePath("tokenizer.json"));
    EXPECT_EQ(symbolDictionaryPath(), QDir(dir.path()).filePath("tokenizer2.json"));
}

TEST_F(OcrResourceDir, RelativeFolderBecomesAbsoluteAndFilesAreIgnored) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("models"));
    // The current folder belongs to the whole process, so it is saved here and put back at the end
    // of the test.
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    setenv("TARVEQUILLO_OCR_RESOURCE_DIR", "models", 1);
    EXPECT_EQ(ocrResourceDir(), QDir(dir.path()).filePath("models"));

    QFile file(QDir(dir.path()).filePath("plain.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // This path exists but is no folder, so the search must pass over it.
    setenv("TARVEQUILLO_OCR_RESOURCE_DIR", file.fileName().toUtf8().constData(), 1);
    // The search goes on: the build's development folder when it exists, and
    // nothing beside the test program, so otherwise every getter is empty.
    const QString dev = QStringLiteral(TQ_OCR_DEV_RESOURCE_DIR);
    // Whether the development folder exists depends on the machine, so the test accepts either
    // outcome and checks the one that applies.
    if (!dev.isEmpty() && QFileInfo(dev).isDir()) {
        EXPECT_EQ(ocrResourceDir(), QFileInfo(dev).absoluteFilePath());
    } else {
        EXPECT_EQ(ocrResourceDir(), QString());
        EXPECT_EQ(formulaEncoderModelPath(), QString());
        EXPECT_EQ(textLabelFilePath(), QString());
    }
    QDir::setCurrent(old);
}

TEST(QImageToMat, ConvertsToRgbAndHonoursDevicePixelRatio) {
    EXPECT_TRUE(qimageToMat(QImage()).empty());

    // A 24-bit format, so the image has to go through the conversion in engineImage.
    QImage red(3, 2, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    const cv::Mat m = qimageToMat(red);
    ASSERT_EQ(m.type(), CV_8UC3);
    EXPECT_TRUE(m.isContinuous());
    // Row 1, column 2 is the last pixel of the 3 × 2 image; 255 in first place shows that red
    // comes first.
    EXPECT_EQ(m.at<cv::Vec3b>(1, 2), cv::Vec3b(255, 0, 0));

    QImage hidpi(100, 50, QImage::Format_ARGB32);
    hidpi.fill(Qt::white);
    hidpi.setDevicePixelRatio(2.0);
    EXPECT_EQ(qimageToMat(hidpi).size(), cv::Size(200, 100));
    // So close to 1 that the fuzzy comparison treats it as 1, and the size stays as it is.
    hidpi.setDevicePixelRatio(1.0 + 1e-13);
    EXPECT_EQ(qimageToMat(hidpi).size(), cv::Size(100, 50));
}

TEST(ScaleCapture, LimitsTheLongerSideAndRejectsThinCaptures) {
    struct Case {
        int w, h, outW, outH; // 0 × 0: null
    };
    // 5000 × 20 shrinks to about 10 rows and is refused, 15 × 400 is too narrow from the start,
    // and 16 × 16 just meets the minimum. 800 × 600 lies within both limits and is returned
    // unchanged.
    const Case cases[] = {
        {3000, 1000, 2559, 853}, {5000, 20, 0, 0}, {15, 400, 0, 0}, {16, 16, 16, 16}, {800, 600, 800, 600},
    };
    for (const Case& c : cases) {
        QImage img(c.w, c.h, QImage::Format_RGB32);
        img.fill(Qt::gray);
        const QImage out = scaleCaptureForOcr(img, 2560, 16);
        if (c.outW == 0)
            EXPECT_TRUE(out.isNull()) << c.w << "x" << c.h;
        else
            EXPECT_EQ(out.size(), QSize(c.outW, c.outH)) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(scaleCaptureForOcr(QImage(), 2560, 16).isNull());
}

TEST(ScaleUp, EnlargesToTheMinimumSide) {
    QImage small(10, 40, QImage::Format_RGB32);
    small.fill(Qt::white);
    EXPECT_EQ(scaleUpToMinSide(small, 16).size(), QSize(16, 64));
    QImage fine(20, 20, QImage::Format_RGB32);
    fine.fill(Qt::white);
    // Both sides already reach 16, so the image comes back at its own size.
    EXPECT_EQ(scaleUpToMinSide(fine, 16).size(), QSize(20, 20));
    // A minimum below 1 switches the enlarging off, even for a small image.
    EXPECT_EQ(scaleUpToMinSide(small, 0).size(), small.size());
}

TEST(OcrEngineMutex, IsOneProcessWideLock) {
    std::unique_lock<std::mutex> lock(ocrEngineMutex);
    EXPECT_FALSE(ocrEngineMutex.try_lock());
}

} // namespace
