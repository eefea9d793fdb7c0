// symbolocr: the best five LaTeX candidates for pictures of hand-drawn
// symbols, through the whiteboard recogniser's own steps (scaling, image
// conversion, the engine's preparation, candidate choice).
//   symbolocr [--models DIR] [--scores] IMAGE...
// Prints one line per picture: the file, the milliseconds of the
// recognition, then the candidates, tab-separated. --scores prints the
// network's raw scores instead of candidates (to check the preparation).
// Models: --models, else TARVEQUILLO_OCR_RESOURCE_DIR, else the source
// tree's build-resources/ocr.
#include "recognition/LatexMathSymbolRecognitionEngine/src/LatexMathSymbolRecognition.h"
#include "recognition/common/OcrResources.h"
#include "recognition/common/QImageMat.h"
#include "recognition/managers/LatexMathSymbolRecognitionManager.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened, text that is not JSON and JSON that is not an object all end as an
// empty dictionary, so main needs only its isEmpty test. A value that is not a string is stored as
// an empty string.
LatexMathSymbolRecognitionManager::Dictionary readDictionary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    LatexMathSymbolRecognitionManager::Dictionary dictionary;
    for (auto it = object.begin(); it != object.end(); ++it)
        dictionary.insert(it.key(), it.value().toString());
    return dictionary;
}

int usage() {
    std::fprintf(stderr, "usage: symbolocr [--models DIR] [--scores] IMAGE...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first. With offscreen the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::string models;
    bool rawScores = false;
    std::vector<QString> images;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--models" && i + 1 < argc)
            models = argv[++i];
        else if (arg == "--scores")
            rawScores = true;
        else if (arg == "-h" || arg == "--help")
            return usage(), 0;
        else
            images.push_back(QString::fromLocal8Bit(argv[i]));
    }
    if (images.empty())
        return usage();
    if (models.empty()) {
        const char* env = std::getenv("TARVEQUILLO_OCR_RESOURCE_DIR");
        // A variable that is set but empty counts as unset and falls back to the source tree.
        models = env && *env ? env : std::string(TQ_SOURCE_DIR) + "/build-resources/ocr";
    }
    const auto loadStart = std::chrono::steady_clock::now();
    MathSymbolRecognitionHandle engine = createMathSymbolRecognitionModel(models + "/decoder2.data");
    if (!initMathSymbolRecognitionModel(engine)) {
        std::fprintf(stderr, "symbolocr: the symbol model in %s cannot be opened\n", models.c_str());
        return 1;
    }
    const auto dictionary = readDictionary(QString::fromStdString(models + "/tokenizer2.json"));
    // Raw scores are printed without looking anything up, so --scores also works on a folder that
    // has no tokenizer file.
    if (dictionary.isEmpty() && !rawScores) {
        std::fprintf(stderr, "symbolocr: no dictionary in %s\n", models.c_str());
        return 1;
    }
    // This goes to stderr, as the error messages do, so that stdout holds only the tab-separated
    // lines, one per picture.
    std::fprintf(stderr, "model loaded in %.1f ms\n",
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count());
    int failures = 0;
    for (const QString& path : images) {
        const QImage image = scaleUpToMinSide(QImage(path), 16);
        if (image.isNull()) {
            std::fprintf(stderr, "symbolocr: cannot read %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        // Loading and scaling the picture are left out of the time. Conversion, recognition and
        // candidate choice are in it, also with --scores, where the candidates are computed but
        // not printed.
        const auto start = std::chrono::steady_clock::now();
        cv::Mat mat = qimageToMat(image);
        int status = 0;
        const std::vector<float> scores = symbolRecognize(engine, mat, {}, &status);
        const QStringList candidates = LatexMathSymbolRecognitionManager::topCandidates(scores, dictionary, 5);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s\t%.2f", qPrintable(path), ms);
        // The file name and time are already on this output line, so the error is added as its
        // last field. Status 2 is the one value treated as a failure; the loop goes on with the
        // next picture.
        if (status == 2) {
            std::printf("\tengine error\n");
            ++failures;
            continue;
        }
        if (rawScores) {
            // Nine significant digits are enough to tell any two float values apart, so printed
            // scores can be compared exactly.
            for (float s : scores)
                std::printf("\t%.9g", double(s));
        } else {
            for (const QString& c : candidates)
                std::printf("\t%s", qPrintable(c));
        }
        std::printf("\n");
    }
    // One bad picture makes the exit code 1 although the others were printed; 2 is kept for a call
    // without pictures.
    return failures ? 1 : 0;
}
