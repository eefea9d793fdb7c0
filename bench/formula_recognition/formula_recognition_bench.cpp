// Formula recognition through the engine as the app runs it, on every set
// folder here (one with a truth.tsv), real formulas first:
//   documents-<look>/  formulas of TeX documents training never saw, printed
//                      in one look (tools/formulamodel/realsets.py)
//   amsmath-<look>/    the amsmath documentation's formulas, the same way
//   heldout/           generated formulas and renderings training never saw,
//                      with capture noise (tools/formulamodel/heldout.py)
//   textbook/          forty well-known formulas as people write them, clean
//                      captures of pdflatex and our engine (textbook.py)
// Counters:
//   right    share read right: the same picture, or the same tokens with
//            spacing commands set aside and one spelling of \neq
//   exact    share read exactly (LaTeX tokens, spaces only where they show)
//   picture  share whose result typesets (our engine, 20 px) to the same ink as the truth
//   edit     mean token edit distance over the longer length
//   bleu4    corpus BLEU-4 over tokens
//   ms       mean time per formula, the process held on one processor
// TQ_BENCH_VERBOSE=1 prints every formula not read exactly, marking those
// counted right; TQ_BENCH_FORMULA_MODELS=DIR
// reads the model files from DIR. Skips (with a message)
// when the models are not assembled.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FormulaScores.h"
#include "gfx/Surface.h"
#include "recognition/LatexOCREngine/src/LatexOCR.h"
#include "recognition/common/OcrResources.h"
#include "recognition/common/QImageMat.h"
#include "tex/core/utils/Utf.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"

namespace {

std::string modelDir() {
    const char* other = std::getenv("TQ_BENCH_FORMULA_MODELS");
    return other && *other ? std::string(other) : std::string(TQ_SOURCE_DIR) + "/build-resources/ocr";
}
std::string setDir(const std::string& set) { return std::string(TQ_SOURCE_DIR) + "/bench/formula_recognition/" + set; }

struct Sample {
    std::string file;
    std::string latex;
};

std::vector<Sample> readSamples(const std::string& dir) {
    std::vector<Sample> out;
    std::ifstream in(dir + "/truth.tsv");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            out.push_back({dir + "/" + line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
}

QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "formula_recognition_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* instance = new QGuiApplication(argc, argv);
    return *instance;
}

std::unique_ptr<LatexOCR> makeEngine() {
    const std::string d = modelDir();
    return std::make_unique<LatexOCR>(d + "/encoder-sim.data", d + "/decoder.data", d + "/tokenizer.json");
}

bool modelsPresent(benchmark::State& state, const std::string& dir = {}) {
    if (std::filesystem::exists(modelDir() + "/decoder.data") &&
        (dir.empty() || std::filesystem::exists(dir + "/truth.tsv")))
        return true;
    state.SkipWithError("formula models or the set's truth.tsv missing (run tools/setup/install.sh)");
    return false;
}

// The formula typeset by our engine at 20 px, as grey bytes; empty when it does not typeset.
std::vector<uint8_t> typeset(const std::string& latex, int& width, int& height) {
    static const bool started = [] {
        const std::string tinos = "/usr/share/fonts/truetype/croscore/Tinos-";
        return LaTeXEngine::instance()->init(std::string(TQ_SOURCE_DIR) + "/build-resources/latex",
                                             tinos + "Regular.ttf", tinos + "Bold.ttf", tinos + "Italic.ttf",
                                             tinos + "BoldItalic.ttf");
    }();
    width = height = 0;
    if (!started)
        return {};
    auto engine = LaTeXEngine::instance();
    auto [render, error, message] = engine->render({.latex = utf8ToWide(latex)});
    if (error || !render)
        return {};
    const auto surface = engine->drawnOnWhite(render);
    if (!surface)
        return {};
    width = surface->width();
    height = surface->height();
    std::vector<uint8_t> grey(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey[size_t(y) * size_t(width) + size_t(x)] = uint8_t(surface->pixel(x, y) & 0xFF);
    return grey;
}

// The picture cut to its ink: glue at the edges (an empty group beside a
// relation) shows nothing, and a reader of the picture cannot see it.
std::vector<uint8_t> inkOnly(const std::vector<uint8_t>& grey, int& width, int& height)
{
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (grey[size_t(y) * size_t(width) + size_t(x)] < 250) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        width = height = 0;
        return {};
    }
    std::vector<uint8_t> out;
    out.reserve(size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y)
        out.insert(out.end(), grey.begin() + ptrdiff_t(size_t(y) * size_t(width) + size_t(x0)),
                   grey.begin() + ptrdiff_t(size_t(y) * size_t(width) + size_t(x1) + 1));
    width = x1 - x0 + 1;
    height = y1 - y0 + 1;
    return out;
}

bool samePicture(const std::string& truth, const std::string& result) {
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const auto a = inkOnly(typeset(truth, w1, h1), w1, h1);
    const auto b = inkOnly(typeset(result, w2, h2), w2, h2);
    if (a.empty() || b.empty() || w1 != w2 || h1 != h2)
        return false;
    // Identical up to anti-aliasing noise.
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += std::abs(int(a[i]) - int(b[i])) > 64;
    return differing <= a.size() / 500;
}

// Resident memory of the process in MiB (/proc/self/statm).
double residentMiB()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_LoadModels(benchmark::State& state) {
    if (!modelsPresent(state))
        return;
    double grown = 0;
    for (auto _ : state) {
        const double before = residentMiB();
        auto engine = makeEngine();
        benchmark::DoNotOptimize(engine->init());
        grown = std::max(grown, residentMiB() - before); // the first load shows it; later ones reuse freed pages
    }
    // What holding the loaded models costs in memory.
    state.counters["resident_mib"] = grown;
}
BENCHMARK(BM_LoadModels)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Recognition(benchmark::State& state, const char* set) {
    const std::string dir = setDir(set);
    if (!modelsPresent(state, dir))
        return;
    app();
    auto engine = makeEngine();
    if (!engine->init()) {
        state.SkipWithError("formula models cannot be opened");
        return;
    }
    // One processor for the whole process: the time a formula takes on one thread.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);
    const bool verbose = std::getenv("TQ_BENCH_VERBOSE") != nullptr;
    const std::vector<Sample> samples = readSamples(dir);
    double right = 0, exact = 0, picture = 0, edit = 0, ms = 0;
    std::vector<std::vector<std::string>> got, want;
    for (auto _ : state) {
        right = exact = picture = edit = ms = 0;
        got.clear();
        want.clear();
        for (const Sample& s : samples) {
            const cv::Mat rgb = qimageToMat(scaleCaptureForOcr(QImage(QString::fromStdString(s.file)), 2560, 16));
            const auto start = std::chrono::steady_clock::now();
            const std::string result = rgb.empty() ? std::string() : engine->recognize(rgb, {});
            ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const auto a = latexTokens(result), b = latexTokens(s.latex);
            const bool same = a == b;
            exact += same;
            const bool looks = same || samePicture(s.latex, result);
            picture += looks;
            const bool counted = looks || oneSpelling(withoutSpacing(a)) == oneSpelling(withoutSpacing(b));
            right += counted;
            edit += normalisedEditDistance(a, b);
            got.push_back(a);
            want.push_back(b);
            if (verbose && !same)
                std::printf("%s%s\n  want %s\n  got  %s\n", s.file.c_str(), counted ? " (right)" : "", s.latex.c_str(),
                            result.c_str());
        }
    }
    const double n = double(std::max<size_t>(samples.size(), 1));
    state.counters["formulas"] = double(samples.size());
    state.counters["right"] = right / n;
    state.counters["exact"] = exact / n;
    state.counters["picture"] = picture / n;
    state.counters["edit"] = edit / n;
    state.counters["bleu4"] = corpusBleu4(got, want);
    state.counters["ms"] = ms / n;
}
// Real formulas first (documents, then amsmath), then the generated and textbook sets.
[[maybe_unused]] const bool registered = [] {
    std::vector<std::string> sets;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(setDir(""), ec))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "truth.tsv"))
            sets.push_back(entry.path().filename().string());
    auto rank = [](const std::string& name) {
        return name.rfind("documents-", 0) == 0 ? 0 : name.rfind("amsmath-", 0) == 0 ? 1 : 2;
    };
    std::sort(sets.begin(), sets.end(), [&](const std::string& a, const std::string& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    for (const std::string& set : sets)
        benchmark::RegisterBenchmark(("BM_Recognition/" + set).c_str(),
                                     [set](benchmark::State& state) { BM_Recognition(state, set.c_str()); })
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    return true;
}();

} // namespace
