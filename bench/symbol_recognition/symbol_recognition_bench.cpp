// Symbol recognition on drawings that training never saw (fonts held back,
// another stroke style; heldout.bin beside this file): top-1 and top-5
// accuracy through the recogniser's own steps, the worst 20 classes with
// what they were taken for, the time of one recognition on one thread and
// the model's load time. Skips (with a message) when the model is not
// assembled.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "recognition/LatexMathSymbolRecognitionEngine/src/LatexMathSymbolRecognition.h"
#include "recognition/common/OcrResources.h"
#include "recognition/common/QImageMat.h"
#include "recognition/managers/LatexMathSymbolRecognitionManager.h"

namespace {

using Dictionary = LatexMathSymbolRecognitionManager::Dictionary;

// The path is fixed at compile time from TQ_SOURCE_DIR, so the bench finds the model whatever
// directory it is started from.
QString modelDir() { return QStringLiteral(TQ_SOURCE_DIR "/build-resources/ocr"); }

// One held-out picture with its true class. The label is the number whose decimal text is the key
// in the dictionary; the image is already in the format the recogniser gets from the board.
struct Drawing {
    int label = 0;
    QImage image;
};

// Each benchmark reaches this through setup(), and the static pointer makes the first call the
// only one that creates the application. argc and argv are static because QGuiApplication keeps
// references to them for its whole life. The platform has to be set before the constructor, which
// picks the platform plugin; offscreen needs no display.
void app() {
    static int argc = 1;
    static char name[] = "symbol_recognition_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* instance = new QGuiApplication(argc, argv);
    (void)instance;
}

// Label, width, height, then the grey pixels as qCompress leaves them.
std::vector<Drawing> readDrawings() {
    QFile file(QStringLiteral(TQ_SOURCE_DIR "/bench/symbol_recognition/heldout.bin"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    const QByteArray magic("TQSYMB1\n");
    if (!all.startsWith(magic))
        return {};
    // After the magic come records of a 4-byte little-endian size and a body of that many bytes:
    // three 16-bit numbers, then the compressed pixels. A size of 106 means 6 header bytes and 100
    // compressed ones, and moves the position on by 110 in all.
    std::vector<Drawing> drawings;
    qsizetype at = magic.size();
    while (at + 4 <= all.size()) {
        const quint32 size = qFromLittleEndian<quint32>(all.constData() + at);
        at += 4;
        // A body too short for its header, or one running past the end of the file, ends the
        // reading; the drawings read so far are kept.
        if (size < 6 || at + qsizetype(size) > all.size())
            break;
        const char* body = all.constData() + at;
        Drawing d;
        d.label = qFromLittleEndian<quint16>(body);
        const int w = qFromLittleEndian<quint16>(body + 2);
        const int h = qFromLittleEndian<quint16>(body + 4);
        const QByteArray pixels = qUncompress(QByteArray(body + 6, size - 6));
        at += size;
        // qUncompress returns an empty array for damaged data, so such a record fails this size
        // check and is left out. The position has already moved on, so the next record is still
        // read.
        if (pixels.size() != qsizetype(w) * h)
            continue;
        QImage grey(w, h, QImage::Format_Grayscale8);
        // Rows are copied one by one because QImage pads each scan line to a multiple of four
        // bytes: a 30 pixel row takes 32 bytes in the image but 30 in the file.
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels.constData() + qsizetype(y) * w, w, reinterpret_cast<char*>(grey.scanLine(y)));
        // The board hands over premultiplied ARGB.
        d.image = grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        drawings.push_back(std::move(d));
    }
    return drawings;
}

// A missing file or broken JSON gives an empty dictionary, which setup() turns into a skip.
Dictionary readDictionary() {
    QFile file(modelDir() + QStringLiteral("/tokenizer2.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    Dictionary dictionary;
    for (auto it = object.begin(); it != object.end(); ++it)
        dictionary.insert(it.key(), it.value().toString());
    return dictionary;
}

// Truth and candidates are compared as text, so the entry spelled "xiegang" is turned into "/"
// here. A label the dictionary lacks gives an empty string.
QString latexOf(const Dictionary& dictionary, int label) {
    const QString latex = dictionary.value(QString::number(label));
    return latex == QLatin1String("xiegang") ? QStringLiteral("/") : latex;
}

struct Setup {
    MathSymbolRecognitionHandle engine;
    Dictionary dictionary;
    std::vector<Drawing> drawings;
};

// Loads the model, dictionary and drawings on the first call and shares them between the
// benchmarks. If the model fails to initialise, its handle is reset, so the next benchmark tries
// the load again. A null return means the state is already marked as skipped, and the caller must
// return without running its loop.
Setup* setup(benchmark::State& state) {
    app();
    static Setup s;
    if (!s.engine) {
        s.engine = createMathSymbolRecognitionModel((modelDir() + QStringLiteral("/decoder2.data")).toStdString());
        s.dictionary = readDictionary();
        s.drawings = readDrawings();
        if (!initMathSymbolRecognitionModel(s.engine))
            s.engine.reset();
    }
    if (!s.engine || s.dictionary.isEmpty()) {
        state.SkipWithError("symbol model not assembled (run tools/setup/install.sh)");
        return nullptr;
    }
    if (s.drawings.empty()) {
        state.SkipWithError("no held-out drawings (bench/symbol_recognition/heldout.bin)");
        return nullptr;
    }
    return &s;
}

// The recogniser's steps for one board picture, as its task runs them.
QStringList recognise(Setup& s, const QImage& board) {
    cv::Mat mat = qimageToMat(scaleUpToMinSide(board, 16));
    int status = 0;
    const std::vector<float> scores = symbolRecognize(s.engine, mat, {}, &status);
    return LatexMathSymbolRecognitionManager::topCandidates(scores, s.dictionary, 5);
}

void BM_HeldOutAccuracy(benchmark::State& state) {
    Setup* s = setup(state);
    if (!s)
        return;
    // For each class top1 <= top5 <= seen. takenFor counts the first candidate only where it was
    // wrong, so its counts add up to seen - top1.
    struct ClassTally {
        int seen = 0, top1 = 0, top5 = 0;
        std::map<QString, int> takenFor;
    };
    std::map<int, ClassTally> tally;
    int top1 = 0, top5 = 0;
    for (auto _ : state) {
        // Clearing the counts on each pass keeps them matched to the divisor n below, which is the
        // number of drawings in one pass.
        tally.clear();
        top1 = top5 = 0;
        for (const Drawing& d : s->drawings) {
            const QStringList candidates = recognise(*s, d.image);
            const QString truth = latexOf(s->dictionary, d.label);
            ClassTally& t = tally[d.label];
            ++t.seen;
            // The rank is -1 when the truth is not among the candidates. A truth in third place
            // has rank 2: it counts for top-5 but not top-1, and the first candidate goes into
            // takenFor.
            const qsizetype rank = candidates.indexOf(truth);
            if (rank == 0)
                ++top1, ++t.top1;
            if (rank >= 0 && rank < 5)
                ++top5, ++t.top5;
            if (rank != 0)
                ++t.takenFor[candidates.isEmpty() ? QStringLiteral("(nothing)") : candidates.first()];
        }
    }
    const double n = double(s->drawings.size());
    state.counters["drawings"] = n;
    state.counters["classes"] = double(tally.size());
    state.counters["top1_%"] = 100.0 * top1 / n;
    state.counters["top5_%"] = 100.0 * top5 / n;
    // The pointers lead into the nodes of tally, which must not be changed while worst is in use.
    std::vector<std::pair<int, const ClassTally*>> worst;
    for (const auto& [label, t] : tally)
        worst.emplace_back(label, &t);
    // Orders by top-1 rate, lowest first, comparing fractions by cross-multiplying: 3 of 4 comes
    // before 5 of 6 because 3 * 6 = 18 is less than 5 * 4 = 20. Equal rates stay in label order,
    // as the map supplied them.
    std::stable_sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) {
        return a.second->top1 * b.second->seen < b.second->top1 * a.second->seen;
    });
    std::printf("held-out drawings %d, classes %zu: top-1 %.1f %%, top-5 %.1f %%\n", int(n), tally.size(),
                100.0 * top1 / n, 100.0 * top5 / n);
    auto printRow = [&](int label, const ClassTally& t) {
        std::vector<std::pair<int, QString>> taken;
        for (const auto& [latex, count] : t.takenFor)
            taken.emplace_back(count, latex);
        // The count comes first in each pair, so sorting through reverse iterators puts the most
        // frequent mistake first.
        std::sort(taken.rbegin(), taken.rend());
        QString confusion;
        for (size_t j = 0; j < std::min<size_t>(3, taken.size()); ++j)
            confusion += QStringLiteral(" %1 ×%2").arg(taken[j].second).arg(taken[j].first);
        std::printf("  %-22s %2d/%-2d %2d/%-2d%s\n", qPrintable(latexOf(s->dictionary, label)), t.top1, t.seen,
                    t.top5, t.seen, qPrintable(confusion));
    };
    std::printf("worst 20 classes (top-1, top-5, taken for):\n");
    for (size_t i = 0; i < std::min<size_t>(20, worst.size()); ++i)
        printRow(worst[i].first, *worst[i].second);
    // TQ_BENCH_SYMBOL_CLASSES="\\sqrt{} \\alpha" shows those classes as well.
    const QStringList asked =
        QString::fromLocal8Bit(qgetenv("TQ_BENCH_SYMBOL_CLASSES")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!asked.isEmpty())
        std::printf("asked for:\n");
    // Labels that share the same LaTeX text each get a row; a name matching no class in the tally
    // prints nothing.
    for (const QString& latex : asked)
        for (const auto& [label, t] : tally)
            if (latexOf(s->dictionary, label) == latex)
                printRow(label, t);
}
// One fixed iteration is a full pass over the drawings. Without it the library could call the
// function several times to find an iteration count, printing the tables each time.
BENCHMARK(BM_HeldOutAccuracy)->Iterations(1)->Unit(benchmark::kMillisecond);

// One drawing from pen-up picture to candidates, on one thread.
void BM_RecogniseOne(benchmark::State& state) {
    Setup* s = setup(state);
    if (!s)
        return;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(recognise(*s, s->drawings[i].image));
        // Going round the drawings spreads the timing over many pictures instead of resting on a
        // single one.
        i = (i + 1) % s->drawings.size();
    }
}
BENCHMARK(BM_RecogniseOne)->Unit(benchmark::kMicrosecond);

void BM_LoadModel(benchmark::State& state) {
    // Called only to skip when the model or its data is absent; the shared engine is not the one
    // timed.
    if (!setup(state))
        return;
    const std::string path = (modelDir() + QStringLiteral("/decoder2.data")).toStdString();
    for (auto _ : state) {
        // A fresh handle per iteration makes each one a full load. It goes out of scope inside the
        // loop, so letting go of the engine is timed too.
        MathSymbolRecognitionHandle engine = createMathSymbolRecognitionModel(path);
        benchmark::DoNotOptimize(initMathSymbolRecognitionModel(engine));
    }
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

} // namespace
