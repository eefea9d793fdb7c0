/*
 * Tests the symbol manager at three levels: with a small generated classifier, with the shipped
 * model and dictionary, and through topCandidates() alone. The manager tests put a model and a
 * dictionary into a temporary folder, start a session, add a drawn image and run the event loop
 * until the record is settled. The generated classifier makes the best label predictable from
 * where the ink lies, while the shipped model is judged by the rank of the expected LaTeX. The
 * model folder is named by an environment variable, so the folder created last is the one in use.
 */
#include "ManagerTestSupport.h"
#include "TqTestPaths.h"

#include "recognition/common/OcrResources.h"
#include "recognition/managers/LatexMathSymbolRecognitionManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <cmath>

namespace {

// The generated classifier scores ink in regions: 0 whole, 1 left half,
// 2 right half, 3 top half, 4 bottom half.
const QByteArray kDictionary = R"({"0": "\\bullet", "1": "xiegang", "2": "\\alpha", "3": "-", "4": "\\_"})";

// Draws one black line, 4 pixels wide, on white; its place and direction decide which region of
// the generated classifier scores best.
QImage stroke(QSize size, QLine line) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawLine(line);
    return image;
}

// Holds the model folder as a member, so it exists before a test body creates a manager and
// outlives that manager.
class SymbolManager : public ::testing::Test {
protected:
    void SetUp() override { testApp(); }

    // Starts the session with two requests in a row and is true only when both are answered with
    // success. This also checks that a request made during a start gets its own signal.
    bool start(LatexMathSymbolRecognitionManager& manager) {
        QSignalSpy started(&manager, &LatexMathSymbolRecognitionManager::sessionInitialized);
        manager.ensureSession(symbolModelPath(), symbolDictionaryPath());
        manager.ensureSession(symbolModelPath(), symbolDictionaryPath());
        // A timeout also returns false, so a test that expects a failure must check the session
        // state as well.
        if (!waitFor([&] { return started.size() == 2; }))
            return false;
        return started.at(0).at(0).toBool() && started.at(1).at(0).toBool();
    }

    ModelFolder models;
};

TEST_F(SymbolManager, TallStrokeIsTheSlash) {
    models.link(QStringLiteral("decoder2.data"), QStringLiteral(SYMBOL_TEST_MODELS "/decoder2.data"));
    models.write(QStringLiteral("tokenizer2.json"), kDictionary);
    LatexMathSymbolRecognitionManager manager;
    ASSERT_TRUE(start(manager));
    const SymbolRecognitionRecordPtr record = manager.addImage(stroke({200, 200}, {100, 20, 100, 180}), 100);
    ASSERT_TRUE(record);
    ASSERT_TRUE(waitFor([&] { return record->status == OcrTaskStatus::Done; }));
    ASSERT_FALSE(record->candidates.isEmpty());
    // The dictionary's entry is the word xiegang; the manager offers it as the character itself.
    EXPECT_EQ(record->candidates.first(), QStringLiteral("/"));
    // A hundred candidates were asked for, but the dictionary has five labels, so the list ends at
    // five.
    EXPECT_EQ(record->candidates.size(), 5);
}

TEST_F(SymbolManager, ANewDrawingCancelsTheOneBefore) {
    models.link(QStringLiteral("decoder2.data"), QStringLiteral(SYMBOL_TEST_MODELS "/decoder2.data"));
    models.write(QStringLiteral("tokenizer2.json"), kDictionary);
    LatexMathSymbolRecognitionManager manager;
    ASSERT_TRUE(start(manager));
    const SymbolRecognitionRecordPtr first = manager.addImage(stroke({200, 200}, {100, 20, 100, 180}), 100);
    const SymbolRecognitionRecordPtr second = manager.addImage(stroke({200, 200}, {20, 100, 180, 100}), 100);
    // The cancellation happens inside the second addImage(), before any event is handled.
    EXPECT_EQ(first->status, OcrTaskStatus::Canceled);
    ASSERT_TRUE(waitFor([&] { return second->status == OcrTaskStatus::Done; }));
    EXPECT_EQ(second->candidates.first(), QStringLiteral("-")); // a horizontal stroke: the top half
    EXPECT_EQ(first->status, OcrTaskStatus::Canceled);
    EXPECT_TRUE(first->candidates.isEmpty());
    // A cancelled drawing stays in the history, which is ordered newest first.
    EXPECT_EQ(manager.results(), (QList<SymbolRecognitionRecordPtr>{second, first}));
}

TEST_F(SymbolManager, OldDrawingsShrinkToThumbnailsSoHistoryMemoryStaysFlat) {
    models.link(QStringLiteral("decoder2.data"), QStringLiteral(SYMBOL_TEST_MODELS "/decoder2.data"));
    models.write(QStringLiteral("tokenizer2.json"), kDictionary);
    LatexMathSymbolRecognitionManager manager;
    ASSERT_TRUE(start(manager));
    const auto imageBytes = [&manager] {
        qint64 bytes = 0;
        for (const SymbolRecognitionRecordPtr& record : manager.results())
            bytes += record->image.sizeInBytes();
        return bytes;
    };
    // Waits for the last drawing only. Each new drawing cancels an unfinished one before it, so
    // waiting for Done on the others could time out.
    const auto draw = [&](int count) {
        SymbolRecognitionRecordPtr last;
        for (int i = 0; i < count; ++i)
            last = manager.addImage(stroke({800, 200}, {100, 20, 700, 180}), 100);
        ASSERT_TRUE(last);
        ASSERT_TRUE(waitFor([&] { return last->status == OcrTaskStatus::Done; }));
    };
    draw(100);
    const qint64 after100 = imageBytes();
    draw(100);
    const QList<SymbolRecognitionRecordPtr> records = manager.results();
    ASSERT_EQ(records.size(), 200);
    // A hundred more board images of 640 kB each add a hundred thumbnails only.
    EXPECT_LE(imageBytes() - after100, 100 * 200 * 128 * 4);
    // Fifty drawings keep their full size. From index 50 on, the image is scaled to a width of
    // 200, a quarter of 800, so the height 200 becomes 50 and takes 200 x 50 x 4 = 40,000 bytes
    // instead of 640,000.
    EXPECT_EQ(records[49]->image.size(), QSize(800, 200));
    EXPECT_EQ(records[50]->image.size(), QSize(200, 50));
    EXPECT_EQ(records[199]->image.size(), QSize(200, 50));
}

TEST_F(SymbolManager, UnusableDictionaryOrModelFailsTheSession) {
    struct Case {
        const char* why;
        // Null and empty differ here: a null array writes no file at all, while "{}" writes a
        // dictionary without entries.
        QByteArray dictionary; // null: no file
        bool model;
    };
    const Case cases[] = {
        {"array", R"(["\\alpha"])", true},
        {"not JSON", "{", true},
        {"empty object", "{}", true},
        {"no dictionary", QByteArray(), true},
        {"no model", kDictionary, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh folder for each case keeps files of the case before from being found; its
        // constructor points the environment variable away from the fixture's folder.
        ModelFolder folder;
        if (c.model)
            folder.link(QStringLiteral("decoder2.data"), QStringLiteral(SYMBOL_TEST_MODELS "/decoder2.data"));
        if (!c.dictionary.isNull())
            folder.write(QStringLiteral("tokenizer2.json"), c.dictionary);
        LatexMathSymbolRecognitionManager manager;
        EXPECT_FALSE(start(manager));
        // Tells a reported failure from a start that never answered, since start() is false for
        // both.
        EXPECT_EQ(manager.sessionState(), OcrSessionState::Failed);
        EXPECT_FALSE(manager.addImage(stroke({64, 64}, {10, 10, 50, 50}), 100));
    }
}

// The shipped model and dictionary (tools/dev.sh train-symbols).
QString shipped(const char* name) { return QStringLiteral(TQ_SOURCE_DIR "/resources/models/symbol/") + QLatin1String(name); }

using Stroke = QList<QPointF>;

// Strokes drawn as the whiteboard draws them: black, 3 pixels, round ends,
// antialiased, on a white board of the panel's size.
QImage board(const QList<Stroke>& strokes) {
    QImage image(QSize(320, 210), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const Stroke& stroke : strokes)
        painter.drawPolyline(stroke.constData(), int(stroke.size()));
    return image;
}

// Samples the curve at steps + 1 points with both ends included: 60 steps give t = 0, 1/60, up to
// 1. A closed curve therefore returns to its first point and leaves no gap.
Stroke curve(const std::function<QPointF(double)>& at, int steps = 60) {
    Stroke points;
    for (int i = 0; i <= steps; ++i)
        points << at(double(i) / steps);
    return points;
}

constexpr double kPi = 3.14159265358979323846;

class ShippedSymbolModel : public SymbolManager {
protected:
    // Asks for the five best candidates and returns them once the record is settled. A refused
    // image or a timeout gives an empty list, in which no expected symbol is found.
    QStringList recognise(LatexMathSymbolRecognitionManager& manager, const QImage& image) {
        const SymbolRecognitionRecordPtr record = manager.addImage(image, 5);
        if (!record || !waitFor([&] { return record->status != OcrTaskStatus::Pending
                                              && record->status != OcrTaskStatus::Recognizing; }))
            return {};
        return record->candidates;
    }
};

TEST_F(ShippedSymbolModel, RanksDrawnSymbolsRight) {
    models.link(QStringLiteral("decoder2.data"), shipped("decoder2.data"));
    models.link(QStringLiteral("tokenizer2.json"), shipped("tokenizer2.json"));
    LatexMathSymbolRecognitionManager manager;
    ASSERT_TRUE(start(manager));
    struct Case {
        const char* latex;
        // Counted from one, so 2 accepts the indexes 0 and 1.
        int within; // the LaTeX must be among this many first candidates
        QList<Stroke> strokes;
    };
    const Case cases[] = {
        {"+", 1, {{{160, 40}, {160, 170}}, {{95, 105}, {225, 105}}}},
        {"=", 1, {{{100, 85}, {220, 85}}, {{100, 130}, {220, 130}}}},
        {"\\rightarrow", 2, {{{100, 105}, {220, 105}}, {{196, 85}, {220, 105}, {196, 125}}}},
        {"\\infty", 1, {curve([](double t) {
             // A lying figure eight around (160, 105): t = 0 gives a = 0 and d = 1, the right end
             // (250, 105), and t = 0.25 gives d = 2 and the crossing point in the middle.
             const double a = 2 * kPi * t, d = 1 + std::sin(a) * std::sin(a);
             return QPointF(160 + 90 * std::cos(a) / d, 105 + 90 * std::sin(a) * std::cos(a) / d);
         })}},
        {"\\int", 1, {{{200, 32}, {188, 18}, {170, 22}, {161, 55}, {156, 105}, {151, 150}, {143, 184}, {126, 193}, {112, 180}}}},
        {"\\sum", 5, {{{220, 30}, {100, 30}, {170, 105}, {100, 180}, {220, 180}}}},
        // A drawn root is offered as the LaTeX of an empty root.
        {"\\sqrt{}", 1, {{{95, 120}, {112, 110}, {140, 182}, {180, 30}, {235, 30}}}},
        {"O", 5, {curve([](double t) { return QPointF(160 + 55 * std::cos(2 * kPi * t), 105 - 80 * std::sin(2 * kPi * t)); })}},
    };
    for (const Case& c : cases) {
        const QStringList candidates = recognise(manager, board(c.strokes));
        // The index is -1 when the symbol is missing, which the lower bound below rejects.
        const qsizetype rank = candidates.indexOf(QString::fromLatin1(c.latex));
        EXPECT_TRUE(rank >= 0 && rank < c.within) << c.latex << " got " << qPrintable(candidates.join(u' '));
    }
}

// Labels without a dictionary entry are left out after the best five are
// chosen: without the best label's entry the list is the other four.
TEST_F(ShippedSymbolModel, ADictionaryWithoutTheBestLabelOffersTheRest) {
    // The same plus sign is recognised twice, so the two lists can differ only through the
    // dictionary.
    const QImage drawing = board({{{160, 40}, {160, 170}}, {{95, 105}, {225, 105}}});
    QStringList full;
    {
        models.link(QStringLiteral("decoder2.data"), shipped("decoder2.data"));
        models.link(QStringLiteral("tokenizer2.json"), shipped("tokenizer2.json"));
        LatexMathSymbolRecognitionManager manager;
        ASSERT_TRUE(start(manager));
        full = recognise(manager, drawing);
    }
    ASSERT_EQ(full.size(), 5);
    QFile file(shipped("tokenizer2.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject dictionary = QJsonDocument::fromJson(file.readAll()).object();
    // Looks the entry up by its LaTeX because the label number is not known here. The loop must
    // stop after erase(), which leaves the iterator unusable.
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        if (it.value().toString() == full.first()) {
            dictionary.erase(it);
            break;
        }
    }
    // Created after the first manager is gone; from here on the environment variable names this
    // folder and its shortened dictionary.
    ModelFolder folder;
    folder.link(QStringLiteral("decoder2.data"), shipped("decoder2.data"));
    folder.write(QStringLiteral("tokenizer2.json"), QJsonDocument(dictionary).toJson());
    LatexMathSymbolRecognitionManager manager;
    ASSERT_TRUE(start(manager));
    // Four candidates, not five: the sixth best label does not move up to fill the gap.
    EXPECT_EQ(recognise(manager, drawing), full.mid(1));
}

// Calls the static selection directly, so it needs no model, session or event loop.
TEST(SymbolCandidates, BestScoresWithTheirLatex) {
    const LatexMathSymbolRecognitionManager::Dictionary dictionary = {
        {QStringLiteral("0"), QStringLiteral("a")},        {QStringLiteral("1"), QStringLiteral("\\alpha")},
        {QStringLiteral("2"), QStringLiteral("c")},        {QStringLiteral("3"), QStringLiteral("\\beta")},
        {QStringLiteral("4"), QStringLiteral("xiegang")},
    };
    struct Case {
        std::vector<float> scores;
        int k;
        QStringList expected;
    };
    // In the first row the indexes 1 and 3 share the score 0.9, and \beta sorts after \alpha, so
    // it leads. In the row with the score 7, index 5 takes the place of index 0 and is then
    // dropped for want of an entry, which leaves only the \alpha of index 1. A count of zero or
    // less, or no scores, gives an empty list.
    const Case cases[] = {
        // Equal scores: the greater LaTeX first.
        {{0.1f, 0.9f, 0.5f, 0.9f}, 2, {QStringLiteral("\\beta"), QStringLiteral("\\alpha")}},
        // Index 2 does not enter on an equal score; index 3 replaces index 0.
        {{5, 5, 5, 9}, 2, {QStringLiteral("\\beta"), QStringLiteral("\\alpha")}},
        {{0, 0, 0, 0, 1}, 1, {QStringLiteral("/")}},
        // A label without an entry is dropped after the selection.
        {{0, 0, 0, 0, 0, 7}, 2, {QStringLiteral("\\alpha")}},
        {{1, 2}, 0, {}},
        {{1, 2}, -3, {}},
        {{}, 5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LatexMathSymbolRecognitionManager::topCandidates(c.scores, dictionary, c.k), c.expected)
            << "k " << c.k << ", " << c.scores.size() << " scores";
}

} // namespace
