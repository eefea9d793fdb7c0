/*
 * Drives a real SymbolRecognitionPanel through mouse input and checks what reaches its overlay,
 * candidate list and preview discs. A test first prepares a model folder and names it in an
 * environment variable, then shows the panel, waits for the engine state to settle, draws strokes
 * and polls for results. That order matters, because showing the panel is what leads to the engine
 * start and the start is not repeated. Recognition and rendering finish asynchronously, so the
 * checks wait with time limits while the event loop keeps running. The recognition manager,
 * preview cache and render bridge are shared instances, reached directly to see outcomes the panel
 * does not expose.
 */
#include "TqTestPaths.h"
#include "recognition/capture/tests/CaptureTestSupport.h"

#include "recognition/controllers/SymbolRecognitionPanel.h"
#include "recognition/managers/LatexMathSymbolRecognitionManager.h"
#include "recognition/windows/DrawingBoard.h"
#include "recognition/windows/PreviewRenderJobs.h"
#include "recognition/windows/SymbolLatexPreviewCache.h"
#include "recognition/windows/SymbolResultContainer.h"
#include "recognition/windows/SymbolResultListModel.h"
#include "recognition/windows/SymbolWhiteboardFrame.h"
#include "render/LatexRenderBridge.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>

// Each test runs in a process of its own: the symbol recogniser and the
// render bridge start once per process.
namespace {

// The generated classifier scores ink in regions: 0 whole, 1 left half,
// 2 right half, 3 top half, 4 bottom half.
const QByteArray kDictionary = R"({"0": "\\bullet", "1": "xiegang", "2": "\\alpha", "3": "-", "4": "\\_"})";

// The list is never emptied, so it holds each warning since the handler was first installed; tests
// search the joined text rather than count entries.
QStringList &warnings()
{
    static QStringList list;
    return list;
}

// Replaces Qt's own output while installed: warnings go only into the list and other message types
// are dropped, which is why the tests print the list when a warning check fails.
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings() << message;
}

// Holds the model folder and the panel for one test, with helpers that draw on the board and wait
// for the engine or the candidates.
class SymbolPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        xcbApp();
        qInstallMessageHandler(keepWarnings);
    }
    void TearDown() override
    {
        // Render jobs end while the panel, the model folder and the warning handler still exist,
        // since fixture members are destroyed only after TearDown.
        PreviewRenderJobs::waitForAll();
        qInstallMessageHandler(nullptr);
        qunsetenv("TARVEQUILLO_OCR_RESOURCE_DIR");
    }

    // Fills the temporary folder with the chosen files and points the engine at it. Call it before
    // showPanel, so that the folder is complete when the start looks there. Leaving out one file
    // provokes a failed start. A failed ASSERT here ends only this helper, not the calling test.
    void useModels(bool model, bool dictionary)
    {
        if (model) {
            ASSERT_TRUE(QFile::link(QStringLiteral(SYMBOL_TEST_MODELS "/decoder2.data"),
                                    models.filePath(QStringLiteral("decoder2.data"))));
        }
        if (dictionary) {
            QFile file(models.filePath(QStringLiteral("tokenizer2.json")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kDictionary);
        }
        qputenv("TARVEQUILLO_OCR_RESOURCE_DIR", models.path().toLocal8Bit());
    }

    void showPanel()
    {
        panel = std::make_unique<SymbolRecognitionPanel>();
        // Strokes use fixed board pixels with x up to 300, so a narrower panel would cut them off.
        panel->resize(320, 560);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    // State 0 means the start is pending, 1 that it failed and 2 that it is ready. Waiting for any
    // state but 0 makes a failed start return false at once instead of using up the 60 seconds.
    bool waitReady()
    {
        return QTest::qWaitFor([&] { return panel->engineState() != 0; }, 60000) && panel->engineState() == 2;
    }

    // The panel as a user sees it, kept in the build folder.
    void screenshot(const char *state) const
    {
        // The state becomes part of the file name, so "ready" gives symbol-panel-ready.png, and
        // using a state twice overwrites the earlier picture.
        panel->grab().save(QStringLiteral(TQ_BINARY_DIR "/symbol-panel-%1.png").arg(QLatin1String(state)));
    }

    DrawingBoard *board() const { return panel->whiteboard()->board(); }
    QLabel *overlay() const { return panel->whiteboard()->overlayLabel(); }
    SymbolResultContainer *results() const { return panel->results(); }

    void stroke(QPoint from, QPoint to)
    {
        QTest::mousePress(board(), Qt::LeftButton, {}, from);
        // Ten even steps, the last landing on the end point: from (160, 20) to (160, 190) the
        // moves go to y = 37, 54 and so on up to 190.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(board(), from + (to - from) * i / 10);
        QTest::mouseRelease(board(), Qt::LeftButton, {}, to);
    }

    // Gives an empty string for an empty list, so it can be polled before any result exists.
    QString firstCandidate() const
    {
        return results()->model()->rowCount() ? results()->model()->index(0).data().toString() : QString();
    }

    bool waitCandidates()
    {
        // Rows alone do not prove that recognition is over, so the loading layer must be gone too.
        // A recognition without candidates runs into the time limit and gives false.
        return QTest::qWaitFor([&] { return results()->model()->rowCount() > 0 && !results()->loadingLayer()->isVisible(); },
                               60000);
    }

    QTemporaryDir models;
    // Declared after the folder and therefore destroyed before it, so the files outlive the panel.
    std::unique_ptr<SymbolRecognitionPanel> panel;
};

TEST_F(SymbolPanel, StartsOnceThenListsCandidatesWithTypesetDiscs)
{
    useModels(true, true);
    LatexMathSymbolRecognitionManager &manager = LatexMathSymbolRecognitionManager::instance();
    // The spy must exist before the panel is shown, or it could miss the signal.
    QSignalSpy started(&manager, &LatexMathSymbolRecognitionManager::sessionInitialized);
    showPanel();
    // The start waits for the event loop: the board is locked under the overlay.
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_EQ(overlay()->text(), QStringLiteral("The engine is initializing."));
    EXPECT_FALSE(board()->isEnabled());
    screenshot("initializing");
    ASSERT_TRUE(waitReady());
    screenshot("ready");
    EXPECT_EQ(started.size(), 1);
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_TRUE(board()->isEnabled());
    EXPECT_TRUE(panel->whiteboard()->clearButton()->isEnabled());
    panel->hide();
    panel->show();
    // Runs pending events, so that a second start queued by the show would be counted below.
    QTest::qWait(0);
    EXPECT_EQ(started.size(), 1);

    stroke({160, 20}, {160, 190});
    ASSERT_TRUE(waitCandidates());
    // The dictionary has no "/" entry, so this also checks that a dictionary word is turned into
    // the LaTeX shown to the user.
    EXPECT_EQ(firstCandidate(), QStringLiteral("/"));

    // The discs of the visible rows fill with the engine's drawing.
    const double ratio = results()->listView()->devicePixelRatioF();
    // Previews are looked up by LaTeX text and pixel ratio, so the ratio has to be the view's own.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !SymbolLatexPreviewCache::instance().cachedPixmap(firstCandidate(), ratio).isNull(); }, 60000));
    QListView *view = results()->listView();
    const QRect row = view->visualRect(results()->model()->index(0));
    QApplication::processEvents();
    // A 52 by 52 square inside the first row, where its disc is drawn. On a screen with ratio 2
    // the image is 104 pixels wide, so the loops use the image's size.
    const QImage grab = view->viewport()->grab(QRect(row.left() + 5 + 10, row.top() + 6, 52, 52)).toImage();
    int dark = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            dark += qGray(grab.pixel(x, y)) < 100;
    // At least six dark pixels are needed; a blank white disc would give none.
    EXPECT_GT(dark, 5);
    screenshot("candidates");

    QSignalSpy insert(panel.get(), &SymbolRecognitionPanel::latexInsertRequested);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(insert.size(), 1);
    EXPECT_EQ(insert.first().at(0).toString(), QStringLiteral("/"));

    board()->clear();
    stroke({20, 105}, {300, 105});
    // Waits for the value itself, so a "/" left from the first stroke cannot end the wait early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstCandidate() == QStringLiteral("-"); }, 60000));
}

TEST_F(SymbolPanel, NewestDrawingWinsAndClearEmptiesTheList)
{
    useModels(true, true);
    showPanel();
    ASSERT_TRUE(waitReady());
    // Nothing waits for this stroke's result, so its recognition may still be pending when the
    // board is cleared and drawn on again. Only the second stroke's "-" may come first in the
    // list.
    stroke({160, 20}, {160, 190});
    board()->clear();
    stroke({20, 105}, {300, 105});
    ASSERT_TRUE(waitCandidates());
    EXPECT_EQ(firstCandidate(), QStringLiteral("-"));

    // Clear while a recognition runs: its outcome never shows.
    stroke({160, 20}, {160, 190});
    // Whether the loading layer is already up depends on timing, so an empty list is accepted as
    // well; the earlier candidates must not stand there as if they belonged to the new stroke.
    EXPECT_TRUE(results()->loadingLayer()->isVisible() || results()->model()->rowCount() == 0);
    if (results()->loadingLayer()->isVisible())
        screenshot("recognizing");
    panel->whiteboard()->clearButton()->click();
    EXPECT_TRUE(board()->ink().isNull());
    EXPECT_TRUE(results()->emptyLayer()->isVisible());
    EXPECT_EQ(results()->emptyTextLabel()->text(), QStringLiteral("No Symbols Detected"));
    LatexMathSymbolRecognitionManager &manager = LatexMathSymbolRecognitionManager::instance();
    // An empty list right after the click proves little. The task has to leave the Recognizing
    // state and pending events have to run, so that a late outcome has had its chance to reach the
    // panel before the list is checked again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.results().first()->status != OcrTaskStatus::Recognizing; }, 60000));
    QTest::qWait(0);
    EXPECT_EQ(manager.results().first()->status, OcrTaskStatus::Canceled);
    EXPECT_TRUE(results()->emptyLayer()->isVisible());
    EXPECT_EQ(results()->model()->rowCount(), 0);
    screenshot("cleared");
}

TEST_F(SymbolPanel, WithoutTheModelTheBoardStaysLocked)
{
    useModels(false, true);
    showPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->engineState() == 1; }, 60000));
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_EQ(overlay()->text(), QStringLiteral("Engine initialization failed"));
    EXPECT_FALSE(board()->isEnabled());
    EXPECT_FALSE(panel->whiteboard()->pencilButton()->isEnabled());
    // With the dictionary in place, the warning must name the model file as the missing one.
    EXPECT_TRUE(warnings().join('\n').contains(QStringLiteral("decoder2.data"))) << qPrintable(warnings().join('\n'));
    screenshot("no-model");
}

TEST_F(SymbolPanel, WithoutModelFilesTheStartFailsOnceForGood)
{
    // An empty folder: the development folder beside the build has the
    // shipped model, so a folder that does not exist would fall back to it.
    qputenv("TARVEQUILLO_OCR_RESOURCE_DIR", models.path().toLocal8Bit());
    LatexMathSymbolRecognitionManager &manager = LatexMathSymbolRecognitionManager::instance();
    QSignalSpy started(&manager, &LatexMathSymbolRecognitionManager::sessionInitialized);
    showPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->engineState() == 1; }, 60000));
    // The first file looked for is the dictionary.
    EXPECT_TRUE(warnings().join('\n').contains(QStringLiteral("tokenizer2.json"))) << qPrintable(warnings().join('\n'));
    // A stroke does nothing and a later show does not try again.
    board()->setDrawingEnabled(true);
    stroke({160, 20}, {160, 190});
    // Drawing was switched on by hand, so the stroke gets past the locked board, and still no task
    // may be created.
    EXPECT_TRUE(manager.results().isEmpty());
    panel->hide();
    panel->show();
    QTest::qWait(0);
    // The one signal counted here came from the failed start: it reports the end of a start, not
    // its success.
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(overlay()->text(), QStringLiteral("Engine initialization failed"));
}

TEST_F(SymbolPanel, WithoutTeXResourcesCandidatesKeepWhiteDiscs)
{
    // Empty paths leave the render bridge without its resources. This is set before the panel
    // appears because the bridge starts only once. Recognition does not depend on it, so
    // candidates must still arrive.
    LatexRenderBridge::instance().setFolderLookup([](QString &resource, QString &fontconfig) {
        resource.clear();
        fontconfig.clear();
    });
    useModels(true, true);
    showPanel();
    ASSERT_TRUE(waitReady());
    stroke({160, 20}, {160, 190});
    ASSERT_TRUE(waitCandidates());
    EXPECT_EQ(firstCandidate(), QStringLiteral("/"));
    const double ratio = results()->listView()->devicePixelRatioF();
    // Waiting for the recorded failure tells a preview that cannot be drawn from one that is
    // merely not ready yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SymbolLatexPreviewCache::instance().hasFailed(firstCandidate(), ratio); },
                                60000));
    EXPECT_TRUE(SymbolLatexPreviewCache::instance().cachedPixmap(firstCandidate(), ratio).isNull());
}

// The real thing: the shipped model, and a symbol drawn with the X server's
// own pointer (xdotool: press, a path of moves, release).
TEST_F(SymbolPanel, ShippedModelReadsASymbolDrawnWithTheMouse)
{
    for (const char *name : {"decoder2.data", "tokenizer2.json"})
        ASSERT_TRUE(QFile::link(QStringLiteral(TQ_SOURCE_DIR "/resources/models/symbol/") + QLatin1String(name),
                                models.filePath(QLatin1String(name))));
    qputenv("TARVEQUILLO_OCR_RESOURCE_DIR", models.path().toLocal8Bit());
    showPanel();
    ASSERT_TRUE(waitReady());
    panel->activateWindow();
    QApplication::processEvents();

    // An infinity sign across the board: one stroke, pauses between the
    // moves so that none is merged away.
    const QPoint origin = board()->mapToGlobal(QPoint(0, 0));
    const QSize size = board()->size();
    QStringList args;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= 48; ++i) {
        // The curve is a lemniscate, x = cos a / d and y = sin a * cos a / d. On a board 300 wide,
        // i = 0 lies about 105 right of the centre, i = 12 at the centre, i = 24 about 105 left, i
        // = 36 at the centre again, and i = 48 closes the loop. Both axes scale with the width to
        // keep the proportions.
        const double a = 2 * pi * i / 48, d = 1 + std::sin(a) * std::sin(a);
        const int x = origin.x() + int(size.width() / 2 + 0.35 * size.width() * std::cos(a) / d);
        const int y = origin.y() + int(size.height() / 2 + 0.35 * size.width() * std::sin(a) * std::cos(a) / d);
        args << QStringLiteral("mousemove") << QString::number(x) << QString::number(y);
        // The first point is followed by pressing button 1, each later one by a 0.02 second pause,
        // so the stroke takes about a second. All steps go to a single xdotool run, which keeps
        // the button down until the final mouseup.
        args << (i == 0 ? QStringLiteral("mousedown") : QStringLiteral("sleep")) << (i == 0 ? QStringLiteral("1") : QStringLiteral("0.02"));
    }
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(xdotool.waitForStarted());
    // The panel lives in this process and must handle the pointer events while xdotool runs;
    // QProcess::waitForFinished would block the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().constData();

    ASSERT_TRUE(waitCandidates());
    QStringList firstFive;
    // The real model may rank similar symbols higher, so a place among the first five is enough,
    // or among fewer if the list is shorter.
    for (int row = 0; row < std::min(5, results()->model()->rowCount()); ++row)
        firstFive << results()->model()->index(row).data().toString();
    ASSERT_TRUE(firstFive.contains(QStringLiteral("\\infty"))) << qPrintable(firstFive.join(u' '));
    // Its row shows it typeset.
    const double ratio = results()->listView()->devicePixelRatioF();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !SymbolLatexPreviewCache::instance().cachedPixmap(QStringLiteral("\\infty"), ratio).isNull(); },
        60000));
    QApplication::processEvents();
    screenshot("drawn-with-the-mouse");
}

} // namespace
