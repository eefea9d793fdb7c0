// ocrtext: reads printed text in image files with the text engine and
// prints, per image, its time and that of each step (detection, cropping,
// angle classification, reading), models loaded once beforehand.
//   ocrtext [--models DIR] [--threads N] IMAGE...
// Models: --models, else TARVEQUILLO_OCR_RESOURCE_DIR, else the source tree's
// build-resources/ocr.
#include "recognition/TextRecognitionEngine/src/TextOcrEngine.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Exit codes: 2 when no image is named, 1 when the models do not open or at least one image
// failed, 0 otherwise. One bad image does not stop the rest.
int main(int argc, char** argv) {
    std::string models;
    int threads = 1;
    std::vector<std::string> images;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The option counts only when a value follows it. A trailing "--models" falls through to
        // the last branch and is taken as an image path.
        if (arg == "--models" && i + 1 < argc) {
            models = argv[++i];
        } else if (arg == "--threads" && i + 1 < argc) {
            // atoi gives 0 for text that is no number, so "abc", "0" and "-3" all end up as one
            // thread.
            threads = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "-h" || arg == "--help") {
            std::printf("usage: ocrtext [--models DIR] [--threads N] IMAGE...\n");
            return 0;
        } else {
            images.push_back(arg);
        }
    }
    if (images.empty()) {
        std::fprintf(stderr, "usage: ocrtext [--models DIR] [--threads N] IMAGE...\n");
        return 2;
    }
    if (models.empty()) {
        const char* env = std::getenv("TARVEQUILLO_OCR_RESOURCE_DIR");
        // A variable that is set but empty counts as unset, so the source tree's folder is used
        // then too.
        models = env && *env ? env : std::string(TQ_SOURCE_DIR) + "/build-resources/ocr";
    }

    const auto loadStart = std::chrono::steady_clock::now();
    TextOcrEngineHandle engine =
        createTextOcrEngine(models + "/decoder3.data", models + "/decoder4.data", models + "/decoder1.data",
                            models + "/keys.txt", {.threadCount = threads});
    if (!engine->init()) {
        std::fprintf(stderr, "ocrtext: the text models in %s cannot be opened\n", models.c_str());
        return 1;
    }
    const double loadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
    std::printf("models loaded in %.0f ms\n", loadMs);

    int failures = 0;
    for (const std::string& path : images) {
        cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
        if (bgr.empty()) {
            std::fprintf(stderr, "ocrtext: cannot read %s\n", path.c_str());
            ++failures;
            continue;
        }
        cv::Mat rgb;
        // imread delivers the channels in BGR order, while the engine is handed RGB.
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
        int status = 0;
        TextOcrStageTimes stages;
        // The clock starts after decoding and colour conversion, so the total covers the engine's
        // work alone and can be compared with the step times.
        const auto start = std::chrono::steady_clock::now();
        const std::vector<TextOcrResult> lines = engine->recognizeImage(rgb, {}, &status, &stages);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("== %s (%dx%d): %.1f ms (detect %.1f, crop %.1f, angle %.1f, read %.1f), status %d\n",
                    path.c_str(), rgb.cols, rgb.rows, ms, stages.detect, stages.crop, stages.classify, stages.read,
                    status);
        // Lines are printed even with a non-zero status; such an image still counts as failed
        // below.
        for (const TextOcrResult& line : lines)
            std::printf("%s\n", line.text.c_str());
        if (status != 0)
            ++failures;
    }
    return failures ? 1 : 0;
}
