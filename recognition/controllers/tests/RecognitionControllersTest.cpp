/*
 * Tests text and formula capture from the controller call to the clipboard and the insert signal,
 * with simulated mouse and key events on the capture overlay. The fixture supplies a visible
 * parent window; a test then starts the engines it needs, waits for their sessions, and drags on
 * the overlay or presses Escape. Results are read from the managers' records, from the results
 * dialog found under the parent window, and from the message boxes that BoxCatcher notes. Tests
 * that need the text models are skipped where those are absent.
 */
#include "recognition/capture/tests/CaptureTestSupport.h"
#include "recognition/managers/tests/TextAccuracy.h"

#include "recognition/controllers/FormulaOcrController.h"
#include "recognition/controllers/OcrResultListDialog.h"
#include "recognition/controllers/TextOcrController.h"
#include "recognition/managers/LatexOcrManager.h"
#include "recognition/managers/TextOcrManager.h"
#include "recognition/windows/FormulaOcrResultListDialog.h"
#include "recognition/windows/OcrResultRow.h"
#include "recognition/windows/PreviewRenderJobs.h"
#include "recognition/windows/TextOcrResultListDialog.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

// Each test runs in a process of its own: the controllers and managers are
// process-wide and start once. The model folder is the development one,
// which holds the text models and the shipped formula model.
namespace {

// One file stands for the whole set: only decoder1.data is looked for, and without it the tests
// skip instead of failing.
bool textModelsPrepared() { return QFile::exists(QStringLiteral(TQ_OCR_DEV_RESOURCE_DIR "/decoder1.data")); }

// Printed text in a window of another kind than the application's widgets,
// which the overlay hides: it stays on the screen to be captured.
class PrintedText : public QRasterWindow {
public:
    explicit PrintedText(QStringList lines) : lines(std::move(lines)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The y value is the text's baseline: two lines land at 50 and 110, inside the
        // 140-pixel-high window used below.
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(QPoint(20, 50 + int(i) * 60), lines[i]);
    }

private:
    QStringList lines;
};

class RecognitionControllers : public ::testing::Test {
protected:
    // Finished formula rows start preview renders; none may outlive the test.
    void TearDown() override { PreviewRenderJobs::waitForAll(); }

    void SetUp() override {
        xcbApp();
        window = std::make_unique<QWidget>();
        window->setGeometry(50, 50, 400, 300);
        window->show();
        // A failed assertion in SetUp keeps the test body from running, so the bodies can rely on
        // an exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Waits for the state to leave Initializing, not for Ready, so that a failed session is
    // reported at once and not after the full minute.
    static void waitForTextEngine() {
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return TextOcrManager::instance().sessionState() != OcrSessionState::Initializing; }, 60000));
        ASSERT_EQ(TextOcrManager::instance().sessionState(), OcrSessionState::Ready);
    }

    // The points are in the overlay's own coordinates. Press, move and release together make one
    // selection.
    static void drag(ScreenCaptureOverlay* overlay, QPoint from, QPoint to) {
        QTest::mousePress(overlay, Qt::LeftButton, {}, from);
        QTest::mouseMove(overlay, to);
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, to);
    }

    std::unique_ptr<QWidget> window;
};

// Neither controller's init() is called here, so both sessions are still in their initial state
// when the buttons are used.
TEST_F(RecognitionControllers, ButtonsBeforeTheEngineIsReadySayItIsInitializing) {
    for (bool formula : {false, true}) {
        // A new catcher for each round keeps the first box's text from passing for the second's.
        BoxCatcher box;
        if (formula)
            FormulaOcrController::instance().startFormulaCapture(window.get());
        else
            TextOcrController::instance().startTextCapture(window.get());
        EXPECT_EQ(box.text, formula ? QStringLiteral("The formula recognition engine is initializing. Please try again "
                                                     "shortly.")
                                    : QStringLiteral("The text recognition engine is initializing. Please try again "
                                                     "shortly."));
        EXPECT_EQ(box.parent, window.get());
    }
    // An overlay would exist, hidden, from the press on.
    EXPECT_EQ(findOverlay(), nullptr);
    // A refused start must leave the parent window alone, whereas a real capture hides it.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(RecognitionControllers, WithoutFormulaModelsOnlyTheTextButtonCaptures) {
    if (!textModelsPrepared())
        GTEST_SKIP() << "text models not prepared";
    // A folder with the text models only.
    QTemporaryDir models;
    // Linking just these four files leaves the formula engine without its models while the text
    // engine can start.
    for (const char* name : {"decoder3.data", "decoder4.data", "decoder1.data", "keys.txt"})
        ASSERT_TRUE(QFile::link(QStringLiteral(TQ_OCR_DEV_RESOURCE_DIR "/") + QLatin1String(name),
                                models.filePath(QLatin1String(name))));
    // Must be set before init(), which asks for the model paths and loads from them only once.
    qputenv("TARVEQUILLO_OCR_RESOURCE_DIR", models.path().toLocal8Bit());
    TextOcrController::instance().init();
    FormulaOcrController::instance().init();
    FormulaOcrController::instance().init(); // a second call does nothing
    waitForTextEngine();
    {
        BoxCatcher box;
        FormulaOcrController::instance().startFormulaCapture(window.get());
        EXPECT_EQ(box.text,
                  QStringLiteral("Formula recognition failed to initialize. Check that OCR model files exist."));
    }
    TextOcrController::instance().startTextCapture(window.get());
    ScreenCaptureOverlay* overlay = waitForOverlay();
    ASSERT_NE(overlay, nullptr);
    // The parent window is hidden while the overlay is up; Escape has to remove the overlay, bring
    // the window back and add no record.
    EXPECT_FALSE(window->isVisible());
    QTest::keyClick(overlay, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return findOverlay() == nullptr; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(TextOcrManager::instance().records().isEmpty());
}

TEST_F(RecognitionControllers, ATinySelectionIsRefusedWithABoxAndNoRecord) {
    if (!textModelsPrepared())
        GTEST_SKIP() << "text models not prepared";
    TextOcrController::instance().init();
    waitForTextEngine();
    TextOcrController::instance().startTextCapture(window.get());
    ScreenCaptureOverlay* overlay = waitForOverlay();
    ASSERT_NE(overlay, nullptr);
    // Created before the drag, because the box is raised as a result of the release.
    BoxCatcher box;
    // Both corners counted, this selection is ten pixels on a side. The manager is expected to
    // refuse it, which sends onCaptured to its warning branch instead of the results window.
    drag(overlay, QPoint(500, 500), QPoint(509, 509));
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.count == 1; }));
    EXPECT_EQ(box.text, QStringLiteral("Could not start text recognition. The selection may be too small, or the "
                                       "engine is not ready."));
    // The box must not appear while the overlay still covers the screen, where the user could not
    // get at it.
    EXPECT_FALSE(box.overlayVisibleMeanwhile);
    EXPECT_TRUE(QTest::qWaitFor([] { return findOverlay() == nullptr; }));
    EXPECT_TRUE(TextOcrManager::instance().records().isEmpty());
    EXPECT_EQ(findOverlay(), nullptr);
}

TEST_F(RecognitionControllers, TextOnTheScreenReachesTheClipboard) {
    if (!textModelsPrepared())
        GTEST_SKIP() << "text models not prepared";
    TextOcrController::instance().init();
    waitForTextEngine();
    const QStringList lines = {QStringLiteral("Capture the printed words"), QStringLiteral("and read them back 42")};
    PrintedText text(lines);
    text.setGeometry(600, 300, 640, 140);
    text.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&text));

    TextOcrController::instance().startTextCapture(window.get());
    ScreenCaptureOverlay* overlay = waitForOverlay();
    ASSERT_NE(overlay, nullptr);
    // The text window's geometry is global but drag() takes overlay coordinates, so the screen's
    // origin is subtracted. With the origin at 0,0 and the window placed as asked, the drag runs
    // from 602,302 to 1237,437; the two-pixel inset keeps the window's edge out of the picture.
    const QPoint origin = overlay->screen()->geometry().topLeft();
    drag(overlay, text.geometry().topLeft() - origin + QPoint(2, 2),
         text.geometry().bottomRight() - origin - QPoint(2, 2));

    // Read without waiting: the capture has to be recorded by the time the release has been
    // handled.
    const QList<OcrResultRecordPtr> records = TextOcrManager::instance().records();
    ASSERT_EQ(records.size(), 1);
    const OcrResultRecordPtr record = records.first();
    // The dialog is found as a child because the first open creates it over the window passed to
    // startTextCapture.
    auto* dialog = window->findChild<OcrResultListDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->currentTab(), 0);
    // Waits for any final status, so that a failure shows up below with the record's message and
    // not as a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->status != OcrTaskStatus::Pending
                                              && record->status != OcrTaskStatus::Recognizing; }, 60000));
    ASSERT_EQ(record->status, OcrTaskStatus::Done) << record->message.toStdString();
    // The expected text has a newline after both lines, the last included. An accuracy of 0.9
    // leaves room for a few misread characters.
    EXPECT_GE(textAccuracy(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), record->text), 0.9)
        << record->text.toStdString();
    // Compared with the record and not with the printed lines, so a misread character does not
    // matter here.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), record->text);

    // Inserting is the user's choice: a double-click on the finished record.
    QSignalSpy inserted(&TextOcrController::instance(), &TextOcrController::insertTextRequested);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->textPage()->rows().size() == 1; }));
    QLabel* thumbnail = dialog->textPage()->rows().first()->thumbnailLabel();
    QTest::mouseDClick(thumbnail, Qt::LeftButton, {}, thumbnail->rect().center());
    // The signal has passed from the row through the page to the controller. A count of exactly
    // one also shows that the dialog's connections were made once.
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).at(0).toString(), record->text);
}

TEST_F(RecognitionControllers, FormulaCaptureOpensTheFormulaTabAndCopiesTheLatex) {
    // The generated formula models (they read any picture as "x + y").
    QTemporaryDir models;
    for (const char* name : {"encoder-sim.data", "decoder.data", "tokenizer.json"})
        ASSERT_TRUE(QFile::link(QStringLiteral(FORMULA_TEST_MODELS "/") + QLatin1String(name),
                                models.filePath(QLatin1String(name))));
    // Set before init(), since the controller is started only once in this process.
    qputenv("TARVEQUILLO_OCR_RESOURCE_DIR", models.path().toLocal8Bit());
    FormulaOcrController::instance().init();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return LatexOcrManager::instance().sessionState() == OcrSessionState::Ready; }, 60000));

    FormulaOcrController::instance().startFormulaCapture(window.get());
    ScreenCaptureOverlay* overlay = waitForOverlay();
    ASSERT_NE(overlay, nullptr);
    // What lies under the selection is irrelevant with these models; it only has to be large
    // enough to be accepted.
    drag(overlay, QPoint(600, 300), QPoint(800, 400));
    const QList<OcrResultRecordPtr> records = LatexOcrManager::instance().records();
    ASSERT_EQ(records.size(), 1);
    auto* dialog = window->findChild<OcrResultListDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentTab(), 1);
    // The list holds shared pointers, so the record's progress can be followed through the copy
    // taken above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return records[0]->status == OcrTaskStatus::Done; }, 60000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("x + y"));

    // Watching starts after the recognition is done, so only the double-click below can be
    // counted.
    QSignalSpy inserted(&FormulaOcrController::instance(), &FormulaOcrController::insertLatexRequested);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->formulaPage()->rows().size() == 1; }));
    QLabel* thumbnail = dialog->formulaPage()->rows().first()->thumbnailLabel();
    QTest::mouseDClick(thumbnail, Qt::LeftButton, {}, thumbnail->rect().center());
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).at(0).toString(), QStringLiteral("x + y"));
}

} // namespace
