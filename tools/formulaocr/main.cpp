// formulaocr: reads formulas in image files with the formula engine, the way a
// capture reaches it (the capture's size limits, then the engine's own squash).
//   formulaocr [--models DIR] IMAGE...
// Models: --models, else the folder the application finds them in.
#include "recognition/LatexOCREngine/src/LatexOCR.h"
#include "recognition/common/OcrResources.h"
#include "recognition/common/QImageMat.h"

#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// Reads the arguments, loads one engine, then runs each image through loading, scaling, conversion
// and recognition in the order given. Results go to standard output as path, time and LaTeX
// separated by tabs, and problems go to standard error. The exit status is 2 when no image is
// named, 1 when the models cannot be found or opened or some image failed, and 0 otherwise.
int main(int argc, char** argv) {
    // Must exist before arguments() is called, which returns an empty list without an application
    // object.
    QCoreApplication app(argc, argv);
    QString models;
    std::vector<QString> images;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--models") && i + 1 < args.size()) {
            // The increment steps over the folder name so that it is not taken for an image.
            models = args[++i];
        } else if (args[i] == QStringLiteral("-h") || args[i] == QStringLiteral("--help")) {
            std::printf("usage: formulaocr [--models DIR] IMAGE...\n");
            return 0;
        } else {
            images.push_back(args[i]);
        }
    }
    if (images.empty()) {
        std::fprintf(stderr, "usage: formulaocr [--models DIR] IMAGE...\n");
        return 2;
    }
    if (models.isEmpty())
        models = ocrResourceDir();
    if (models.isEmpty()) {
        std::fprintf(stderr, "formulaocr: no model folder found (set TARVEQUILLO_OCR_RESOURCE_DIR or --models)\n");
        return 1;
    }

    const auto loadStart = std::chrono::steady_clock::now();
    LatexOCR engine((models + QStringLiteral("/encoder-sim.data")).toStdString(),
                    (models + QStringLiteral("/decoder.data")).toStdString(),
                    (models + QStringLiteral("/tokenizer.json")).toStdString());
    if (!engine.init()) {
        std::fprintf(stderr, "formulaocr: the formula models in %s cannot be opened\n", qPrintable(models));
        return 1;
    }
    const double loadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
    std::printf("models loaded in %.0f ms\n", loadMs);

    int failures = 0;
    for (const QString& path : images) {
        // An unreadable file gives a null picture, not an exception; the empty check after
        // conversion catches it.
        const QImage picture(path);
        // The formula capture profile: at most 2560 on the longer side, at least 16 on each.
        const QImage capture = scaleCaptureForOcr(picture, 2560, 16);
        const cv::Mat rgb = qimageToMat(capture);
        if (rgb.empty()) {
            std::fprintf(stderr, "formulaocr: cannot read %s (or it is under 16 pixels)\n", qPrintable(path));
            ++failures;
            continue;
        }
        // Times recognition alone, leaving out reading and scaling the image.
        const auto start = std::chrono::steady_clock::now();
        const std::string latex = engine.recognize(rgb, {});
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s\t%.0f ms\t%s\n", qPrintable(path), ms, latex.c_str());
        // An empty result still gets its output line, but counts as a failure.
        if (latex.empty())
            ++failures;
    }
    // The count itself is not returned, since POSIX keeps only eight bits of it and 256 failures
    // would look like success.
    return failures ? 1 : 0;
}
