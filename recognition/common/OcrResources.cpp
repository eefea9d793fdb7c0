/*
 * Locates the recognition model files on disk and brings captures into the pixel form and size
 * that the engines take. The path getters share one folder search, so they agree on the folder as
 * long as the environment and the disk stay the same. An image passes through engineImage and then
 * pixelRowsOf, which lends out its memory without copying. The two scaling functions work on the
 * pixel sizes of the image alone and do not look at its device pixel ratio.
 */
#include "recognition/common/OcrResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <algorithm>
#include <cmath>

namespace {

QString resourceFile(const char* name) {
    // Only the folder is known to exist; the returned path may still name an absent file.
    const QString dir = ocrResourceDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QString::fromLatin1(name));
}

// Halves go away from zero, so 2.5 gives 3.
int roundHalfAway(double v) { return int(std::lround(v)); }

} // namespace

QString ocrResourceDir() {
    const QString env = QProcessEnvironment::systemEnvironment().value(QStringLiteral("TARVEQUILLO_OCR_RESOURCE_DIR"), QString());
    // A variable that names a plain file or a missing folder is passed over and the search goes
    // on.
    if (!env.isEmpty() && QFileInfo(env).isDir())
        return QFileInfo(env).absoluteFilePath();
#ifdef TQ_OCR_DEV_RESOURCE_DIR
    const QString dev = QStringLiteral(TQ_OCR_DEV_RESOURCE_DIR);
    if (!dev.isEmpty() && QFileInfo(dev).isDir())
        return QFileInfo(dev).absoluteFilePath();
#endif
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        return {};
    // The order is the priority: the first entry that is a folder wins, even when a later one
    // exists too.
    const QString candidates[] = {
        folder + QStringLiteral("/../Resources/ocr"),
        folder + QStringLiteral("/resource"),
        folder + QStringLiteral("/../resource"),
        folder + QStringLiteral("/../../ZELK/ZELK/resource"),
    };
    for (const QString& c : candidates) {
        if (!c.isEmpty() && QFileInfo(c).isDir())
            return QFileInfo(c).absoluteFilePath();
    }
    return {};
}

QString formulaEncoderModelPath() { return resourceFile("encoder-sim.data"); }
QString formulaDecoderModelPath() { return resourceFile("decoder.data"); }
QString formulaTokenizerPath() { return resourceFile("tokenizer.json"); }
QString textDetectionModelPath() { return resourceFile("decoder3.data"); }
QString textAngleModelPath() { return resourceFile("decoder4.data"); }
QString textRecognitionModelPath() { return resourceFile("decoder1.data"); }
QString textLabelFilePath() { return resourceFile("keys.txt"); }
QString symbolModelPath() { return resourceFile("decoder2.data"); }
QString symbolDictionaryPath() { return resourceFile("tokenizer2.json"); }

QImage engineImage(const QImage& image) {
    if (image.isNull())
        return {};
    QImage img = image;
    const QImage::Format f = img.format();
    // These three formats share one 32-bit layout, so they pass without conversion. Premultiplied
    // pixels keep their multiplied colours.
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32);
    const double r = img.devicePixelRatio();
    // The fuzzy comparison spares a needless resampling when the ratio differs from 1 by rounding
    // noise only.
    if (!qFuzzyCompare(r, 1.0)) {
        img = img.scaled(std::max(1, roundHalfAway(img.width() * r)), std::max(1, roundHalfAway(img.height() * r)),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // With the ratio back at 1, a second pass through this function leaves the pixels alone.
        img.setDevicePixelRatio(1.0);
    }
    return img;
}

recognition::PixelRows pixelRowsOf(const QImage& engineImage) {
    if (engineImage.isNull())
        return {};
    // constBits does not detach, so no pixels are copied and the pointer belongs to the image
    // passed in.
    return {engineImage.constBits(), engineImage.width(), engineImage.height(), long(engineImage.bytesPerLine())};
}

QImage scaleCaptureForOcr(const QImage& image, int maxSide, int minSide) {
    if (image.isNull())
        return {};
    QImage out = image;
    // A maxSide below 1 switches the upper limit off.
    if (maxSide >= 1) {
        const int longest = std::max(image.width(), image.height());
        if (longest > maxSide) {
            const double f = double(maxSide) / double(longest);
            // KeepAspectRatio may trim a pixel after the rounding: 3000 × 1000 with a limit of
            // 2560 asks for 2560 × 853 and gets 2559 × 853.
            out = image.scaled(std::max(1, roundHalfAway(f * image.width())), std::max(1, roundHalfAway(f * image.height())),
                               Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    // Tested after shrinking, so a long thin capture can fail here although it was large enough
    // before.
    if (out.width() < minSide || out.height() < minSide)
        return {};
    return out;
}

QImage scaleUpToMinSide(const QImage& image, int minSide) {
    if (image.isNull() || minSide < 1)
        return image;
    if (image.width() >= minSide && image.height() >= minSide)
        return image;
    const int shorter = std::min(image.width(), image.height());
    if (shorter <= 0)
        return {};
    // The shorter side sets the factor: 10 × 40 with a minimum of 16 gives 1.6 and thus 16 × 64.
    const double f = double(minSide) / double(shorter);
    return image.scaled(std::max(minSide, roundHalfAway(f * image.width())), std::max(minSide, roundHalfAway(f * image.height())),
                        Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Constant-initialised, so usable from any static constructor too.
std::mutex ocrEngineMutex;
