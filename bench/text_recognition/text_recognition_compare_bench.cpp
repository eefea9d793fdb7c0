// Text recognition against Tesseract on the same images, in the same run:
// each set of bench/text_recognition/images (the file's prefix: `line`
// printed single lines, `short` a word or two, `mixed` lines of several font
// sizes, `ui` screenshots of widgets, `page` the 24-line full-HD page),
// through our engine in this process and through the `tesseract` program in
// one process of its own (one thread, English and Simplified Chinese;
// --psm 7 for lines, --psm 3 for the page).
// Prints both times, their ratio and both character and word accuracies
// against truth.tsv. Tesseract's start-up (its models) is measured on a
// blank image and left out of its per-image times, as our model loading is;
// both are printed. Each side runs kRounds times, alternating, and the fastest round
// is kept: on a shared machine the other loads only ever add time. Tesseract's
// per-image time is its fastest full run less its fastest start-up, over
// a line set's images read several times in that one process (kTessImages):
// a short set once takes less than the start-up's own spread.
// Besides wall times (ms) the processor times (cpu_ms, all threads) are
// printed: on a busy machine they show the work each engine does better
// than the wall clock. Our time of the fastest round is also split by step
// (detect, crop, angle, read; ms per image), to show where it goes.
// TQ_BENCH_VERBOSE=1 prints every line that either engine misreads.
// Skips (with a message) when the models or tesseract are missing.

#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/TextRecognitionEngine/src/TextOcrEngine.h"
#include "recognition/TextRecognitionEngine/tests/CharacterAccuracy.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
// Tesseract reads each set of single lines at least this many images per run.
constexpr size_t kTessImages = 120;

std::string modelDir() { return std::string(TQ_SOURCE_DIR) + "/build-resources/ocr"; }
std::string imageDir() { return std::string(TQ_SOURCE_DIR) + "/bench/text_recognition/images"; }

struct Sample {
    std::string file;                // full path
    std::vector<std::string> lines;  // expected lines
};

std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::vector<Sample> readTruth() {
    std::vector<Sample> samples;
    std::ifstream in(imageDir() + "/truth.tsv");
    for (std::string row; std::getline(in, row);) {
        if (row.empty() || row[0] == '#')
            continue;
        const size_t tab = row.find('\t');
        if (tab == std::string::npos)
            continue;
        samples.push_back({imageDir() + "/" + row.substr(0, tab), split(row.substr(tab + 1), " | ")});
    }
    return samples;
}

// Summed edit distance and expected length over a set of readings, in
// characters (spaces left out) and in words (so words run together or split
// apart count too).
struct Score {
    size_t errors = 0;
    size_t length = 0;
    size_t wordErrors = 0;
    size_t words = 0;
    double accuracy() const { return length ? 1.0 - double(errors) / double(length) : 0.0; }
    double wordAccuracy() const { return words ? 1.0 - double(wordErrors) / double(words) : 0.0; }
};

// Words split at spaces and line ends; each CJK character (from U+2E80 on)
// is a word of its own, since those scripts set no spaces.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        const std::string ch = text.substr(i, n);
        i += n;
        if (ch == " " || ch == "\n" || ch == "\f") {
            flush();
        } else if (n == 3 && ch >= "\xE2\xBA\x80") { // U+2E80 and above
            flush();
            words.push_back(ch);
        } else {
            word += ch;
        }
    }
    flush();
    return words;
}

// The whole image's text against all its expected lines, line breaks ignored.
size_t errorsOf(const Sample& s, const std::string& got, Score& score) {
    std::string expected;
    for (const std::string& l : s.lines)
        expected += l;
    std::string read = got;
    read.erase(std::remove_if(read.begin(), read.end(), [](char c) { return c == '\n' || c == '\f'; }), read.end());
    const std::u32string a = letters(expected), b = letters(read);
    const size_t errors = editDistance(a, b);
    score.errors += errors;
    score.length += a.size();
    std::string lines;
    for (const std::string& l : s.lines)
        lines += l + '\n';
    const std::vector<std::string> want = wordsOf(lines), readWords = wordsOf(got);
    score.wordErrors += editDistance(want, readWords);
    score.words += want.size();
    return errors;
}

bool verbose() {
    const char* v = std::getenv("TQ_BENCH_VERBOSE");
    return v && *v && std::string(v) != "0";
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// --- Tesseract ---------------------------------------------------------------

std::string tesseractProgram() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/tesseract";
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

double cpuMs(const rusage& r) {
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

// Wall and processor time of one step.
struct Cost {
    double ms = 0.0;
    double cpuMs = 0.0;
};

// Runs tesseract on a list of images in one process; the texts, one per
// image, or nothing when it fails. `cost` gets the process's times.
std::vector<std::string> runTesseract(const std::vector<std::string>& images, int psm, Cost& cost) {
    const fs::path work = fs::temp_directory_path() / ("tq-tesseract-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const std::string list = (work / "images.txt").string();
    {
        std::ofstream out(list);
        for (const std::string& image : images)
            out << image << '\n';
    }
    const std::string outBase = (work / "out").string();
    const std::string program = tesseractProgram();
    const std::string psmText = std::to_string(psm);
    std::vector<std::string> args = {program, list, outBase, "-l", "eng+chi_sim", "--psm", psmText};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"OMP_THREAD_LIMIT=1"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("OMP_THREAD_LIMIT=", 0) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = -1;
    rusage usage{};
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    if (started)
        ::wait4(pid, &status, 0, &usage);
    cost.ms = msSince(start);
    cost.cpuMs = cpuMs(usage);
    posix_spawn_file_actions_destroy(&actions);

    std::vector<std::string> texts;
    if (started && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::ifstream in(outBase + ".txt", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        // One page per image, each ended by a form feed.
        texts = split(all.str(), "\f");
        texts.resize(images.size());
    }
    fs::remove_all(work);
    return texts;
}

// Tesseract's start-up: one blank image.
Cost tesseractStart() {
    const std::string blank = (fs::temp_directory_path() / ("tq-blank-" + std::to_string(::getpid()) + ".png")).string();
    cv::imwrite(blank, cv::Mat(32, 64, CV_8UC3, cv::Scalar::all(255)));
    Cost cost;
    runTesseract({blank}, 7, cost);
    fs::remove(blank);
    return cost;
}

rusage selfUsage() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r;
}

// --- Our engine ----------------------------------------------------------------

cv::Mat readRgb(const std::string& path) {
    cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    cv::Mat rgb;
    if (!bgr.empty())
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

struct Comparison {
    double oursMs = 0.0;     // all images, models loaded before
    double tessMs = 0.0;     // all images, start-up left out
    double oursCpuMs = 0.0;
    double tessCpuMs = 0.0;
    double oursLoadMs = 0.0;
    double tessStartMs = 0.0;
    TextOcrStageTimes oursStages; // the fastest round's, summed over its images
    Score ours, tess;
};

bool prerequisites(benchmark::State& state, const std::vector<Sample>& samples) {
    if (!fs::exists(modelDir() + "/keys.txt")) {
        state.SkipWithError("text models not assembled (run tools/setup/install.sh)");
        return false;
    }
    if (tesseractProgram().empty()) {
        state.SkipWithError("tesseract not installed (tools/setup/packages/bench-tesseract.txt)");
        return false;
    }
    if (samples.empty()) {
        state.SkipWithError("no images in bench/text_recognition/images");
        return false;
    }
    return true;
}

Comparison compare(const std::vector<Sample>& samples, int psm, int threads) {
    Comparison c;
    const std::string d = modelDir();
    const auto loadStart = Clock::now();
    TextOcrEngineHandle engine = createTextOcrEngine(d + "/decoder3.data", d + "/decoder4.data", d + "/decoder1.data",
                                                     d + "/keys.txt", {.threadCount = threads});
    if (!engine->init())
        return c;
    c.oursLoadMs = msSince(loadStart);

    std::vector<cv::Mat> images;
    std::vector<std::string> paths;
    for (const Sample& s : samples) {
        images.push_back(readRgb(s.file));
        paths.push_back(s.file);
    }
    // Lines only: a page alone takes Tesseract seconds.
    const size_t repeats = psm == 7 ? std::max<size_t>(1, (kTessImages + paths.size() - 1) / paths.size()) : 1;
    std::vector<std::string> repeated;
    for (size_t r = 0; r < repeats; ++r)
        repeated.insert(repeated.end(), paths.begin(), paths.end());
    std::vector<double> ours, tess, starts, oursCpu, tessCpu, startsCpu;
    std::vector<std::string> oursText(samples.size()), tessText;
    std::vector<TextOcrStageTimes> stages;
    for (int round = 0; round < kRounds; ++round) {
        const Cost startCost = tesseractStart();
        starts.push_back(startCost.ms);
        startsCpu.push_back(startCost.cpuMs);
        Cost cost;
        tessText = runTesseract(repeated, psm, cost);
        tess.push_back(cost.ms);
        tessCpu.push_back(cost.cpuMs);

        const rusage before = selfUsage();
        const auto start = Clock::now();
        TextOcrStageTimes roundStages;
        for (size_t i = 0; i < images.size(); ++i) {
            int status = 0;
            oursText[i].clear();
            for (const TextOcrResult& r : engine->recognizeImage(images[i], {}, &status, &roundStages))
                oursText[i] += r.text + '\n';
        }
        ours.push_back(msSince(start));
        stages.push_back(roundStages);
        oursCpu.push_back(cpuMs(selfUsage()) - cpuMs(before));
    }
    c.oursMs = fastest(ours);
    c.oursStages = stages[size_t(std::min_element(ours.begin(), ours.end()) - ours.begin())];
    c.tessMs = std::max(0.0, fastest(tess) - fastest(starts)) / double(repeats);
    c.oursCpuMs = fastest(oursCpu);
    c.tessCpuMs = std::max(0.0, fastest(tessCpu) - fastest(startsCpu)) / double(repeats);
    c.tessStartMs = fastest(starts);
    tessText.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t ourErrors = errorsOf(samples[i], oursText[i], c.ours);
        const size_t tessErrors = errorsOf(samples[i], tessText[i], c.tess);
        if (verbose() && (ourErrors || tessErrors))
            std::fprintf(stderr, "%s\n  ours (%zu): %s\n  tesseract (%zu): %s\n", fs::path(samples[i].file).filename().c_str(),
                         ourErrors, oursText[i].c_str(), tessErrors, tessText[i].c_str());
    }
    return c;
}

void report(benchmark::State& state, const Comparison& c, size_t images) {
    const double n = double(images);
    state.counters["ours_ms"] = c.oursMs / n;
    state.counters["tess_ms"] = c.tessMs / n;
    state.counters["ratio"] = c.tessMs > 0.0 ? c.oursMs / c.tessMs : 0.0;
    state.counters["ours_cpu_ms"] = c.oursCpuMs / n;
    state.counters["tess_cpu_ms"] = c.tessCpuMs / n;
    state.counters["ours_detect_ms"] = c.oursStages.detect / n;
    state.counters["ours_crop_ms"] = c.oursStages.crop / n;
    state.counters["ours_angle_ms"] = c.oursStages.classify / n;
    state.counters["ours_read_ms"] = c.oursStages.read / n;
    state.counters["ours_acc_%"] = 100.0 * c.ours.accuracy();
    state.counters["tess_acc_%"] = 100.0 * c.tess.accuracy();
    state.counters["ours_words_%"] = 100.0 * c.ours.wordAccuracy();
    state.counters["tess_words_%"] = 100.0 * c.tess.wordAccuracy();
    state.counters["ours_load_ms"] = c.oursLoadMs;
    state.counters["tess_start_ms"] = c.tessStartMs;
}

// The images whose file name starts with `prefix`: single lines (--psm 7)
// or pages (--psm 3); the argument is the thread count of our engine.
void compareSet(benchmark::State& state, const std::string& prefix) {
    std::vector<Sample> samples = readTruth();
    samples.erase(std::remove_if(samples.begin(), samples.end(),
                                 [&prefix](const Sample& s) {
                                     return fs::path(s.file).filename().string().rfind(prefix, 0) != 0;
                                 }),
                  samples.end());
    if (!prerequisites(state, samples))
        return;
    const bool pages = std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return s.lines.size() > 1; });
    Comparison c;
    for (auto _ : state)
        c = compare(samples, pages ? 3 : 7, int(state.range(0)));
    report(state, c, samples.size());
}

void BM_CompareLines(benchmark::State& state) { compareSet(state, "line"); }
BENCHMARK(BM_CompareLines)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareShort(benchmark::State& state) { compareSet(state, "short"); }
BENCHMARK(BM_CompareShort)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareMixed(benchmark::State& state) { compareSet(state, "mixed"); }
BENCHMARK(BM_CompareMixed)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareUi(benchmark::State& state) { compareSet(state, "ui"); }
BENCHMARK(BM_CompareUi)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComparePage(benchmark::State& state) { compareSet(state, "page"); }
BENCHMARK(BM_ComparePage)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
