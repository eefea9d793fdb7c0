/*
 * Tests the result rows and the results window without screen captures. ResultRows builds rows
 * over a local host widget from hand-made records and reads what they show, copy, insert or
 * render. ResultsDialog opens the window through openOcrResultListDialog, in some tests with a
 * generated formula model that finishes or runs on, and checks placement, tabs and the lifetime of
 * rows. Recognition and rendering finish in their own time, so the tests poll for results, and
 * both fixtures wait for outstanding preview jobs at the end.
 */
#include "TqTestPaths.h"
#include "recognition/capture/tests/CaptureTestSupport.h"
#include "cmake/TqQtWait.h"

#include "recognition/controllers/FormulaOcrController.h"
#include "recognition/controllers/OcrResultListDialog.h"
#include "recognition/controllers/TextOcrController.h"
#include "recognition/managers/LatexOcrManager.h"
#include "recognition/windows/FormulaLatexPreviewWidget.h"
#include "recognition/windows/FormulaOcrResultListDialog.h"
#include "recognition/windows/FormulaOcrResultRow.h"
#include "recognition/windows/PreviewRenderJobs.h"
#include "recognition/windows/TextOcrResultListDialog.h"
#include "recognition/windows/TextOcrResultRow.h"
#include "tex/engine/TeXRender.h"
#include "render/LatexRenderBridge.h"
#include "ui/CjkFontFallback.h"

#include <QClipboard>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QPointer>
#include <QTranslator>
#include <QVBoxLayout>

// Each test runs in a process of its own: the managers, the render bridge
// and the results window are process-wide.
namespace {

// Makes a record in the given state without a manager. The caller has to keep the returned pointer
// for as long as a row uses it. With image set to false the record's picture stays null, the case
// of a row without a thumbnail.
OcrResultRecordPtr makeRecord(OcrTaskStatus status, const QString &text, const QString &message = {},
                              bool image = true)
{
    auto record = std::make_shared<OcrResultRecord>();
    if (image) {
        record->image = QImage(120, 40, QImage::Format_RGB32);
        record->image.fill(Qt::black);
    }
    record->text = text;
    record->message = message;
    record->tagColor = QColor(240, 244, 255);
    record->status = status;
    return record;
}

// Counts the pixels that look like ink: more than half opaque and darker than grey 100. The alpha
// test is needed because a fully transparent pixel is usually stored as black, so its grey value
// of 0 would count as ink.
int darkPixels(const QImage &image)
{
    int count = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 128 && qGray(argb.pixel(x, y)) < 100;
    return count;
}

class ResultRows : public ::testing::Test {
protected:
    void SetUp() override { xcbApp(); }
    // Preview jobs can still be running when a test's rows are gone, so they are waited for before
    // the process ends.
    void TearDown() override { PreviewRenderJobs::waitForAll(); }
};

TEST_F(ResultRows, EachStatusShowsItsOwnWidgetsAndTexts)
{
    struct Case {
        OcrTaskStatus status;
        QString text;
        QString message;
        QString shown; // the status label's text; empty: the text box shows
    };
    // Failed comes twice because the record's message is shown if there is one and a general text
    // if not. Done comes twice because an empty result must still show the text box and not a
    // status.
    const Case cases[] = {
        {OcrTaskStatus::Pending, {}, {}, QStringLiteral("Pending")},
        {OcrTaskStatus::Recognizing, {}, {}, QStringLiteral("Recognizing…")},
        {OcrTaskStatus::Canceled, {}, {}, QStringLiteral("Canceled")},
        {OcrTaskStatus::Failed, {}, QStringLiteral("No formula detected in the selection."),
         QStringLiteral("No formula detected in the selection.")},
        {OcrTaskStatus::Failed, {}, {}, QStringLiteral("Recognition failed")},
        {OcrTaskStatus::Done, QStringLiteral("x + y"), {}, {}},
        {OcrTaskStatus::Done, {}, {}, {}},
    };
    QWidget host;
    host.resize(700, 600);
    host.show();
    for (const Case &c : cases) {
        const OcrResultRecordPtr record = makeRecord(c.status, c.text, c.message);
        FormulaOcrResultRow formula(record, &host);
        TextOcrResultRow text(record, &host);
        // The casts give both rows the common base type, which the braced list needs, so one set
        // of checks covers both kinds.
        for (OcrResultRow *row : {static_cast<OcrResultRow *>(&formula), static_cast<OcrResultRow *>(&text)}) {
            SCOPED_TRACE(row->objectName().toStdString() + " " + std::to_string(int(c.status)) + " " +
                         c.message.toStdString());
            // A child added to a parent that is already visible stays hidden until it is shown
            // itself, and isVisible() on its parts would be false.
            row->show();
            const bool done = c.status == OcrTaskStatus::Done;
            // Exactly one of status label and text box is visible: the label for the unfinished,
            // cancelled and failed states, the box with its copy button for Done.
            EXPECT_EQ(row->statusLabel()->isVisible(), !done);
            EXPECT_EQ(row->textBox()->isVisible(), done);
            EXPECT_EQ(row->copyButton()->isVisible(), done);
            EXPECT_TRUE(row->removeButton()->isVisible());
            if (done)
                EXPECT_EQ(row->textBox()->toPlainText(), c.text);
            else
                EXPECT_EQ(row->statusLabel()->text(), c.shown);
            EXPECT_FALSE(row->thumbnailLabel()->pixmap().isNull());
        }
        // Only the formula row has this toggle. It depends on the status alone, so a Done record
        // with empty text shows it too.
        EXPECT_EQ(formula.toggleButton()->isVisible(), c.status == OcrTaskStatus::Done);
    }
    // No capture: an empty thumbnail.
    const OcrResultRecordPtr bareRecord = makeRecord(OcrTaskStatus::Done, QStringLiteral("a"), {}, false);
    FormulaOcrResultRow bare(bareRecord, &host);
    bare.show();
    EXPECT_TRUE(bare.thumbnailLabel()->pixmap().isNull());
}

// Rows in every state, one with its preview on, as the page styles them; in
// English and Chinese. The screenshots are kept in the build folder.
TEST_F(ResultRows, RowsInEveryStateAsThePageShowsThem)
{
    // The preview cannot be typeset before the render bridge is ready, and the wait for a picture
    // below would run out.
    ASSERT_TRUE(LatexRenderBridge::instance().waitUntilReady());
    const QColor tags[] = {QColor(247, 209, 222), QColor(254, 252, 207), QColor(214, 236, 250)};
    const std::pair<OcrTaskStatus, QString> states[] = {
        {OcrTaskStatus::Pending, {}},       {OcrTaskStatus::Recognizing, {}},
        {OcrTaskStatus::Canceled, {}},      {OcrTaskStatus::Failed, {}},
        {OcrTaskStatus::Done, QStringLiteral("\\frac{a}{b} + x^2")},
        {OcrTaskStatus::Done, QStringLiteral("\\sqrt{x + y}")},
    };
    for (const bool chinese : {false, true}) {
        QTranslator translator;
        if (chinese) {
            // Installed before the rows are built, so that they take the Chinese texts from the
            // start.
            ASSERT_TRUE(translator.load(QStringLiteral(TQ_BINARY_DIR "/resources/tarvequillo_zh_CN.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        QWidget host;
        host.setStyleSheet(QStringLiteral("* { background: #ffffff; }") + OcrResultRow::rowStyleSheet());
        auto *layout = new QVBoxLayout(&host);
        layout->setSpacing(8);
        // Holds the records for as long as the rows are inspected; the rows alone would not keep
        // them alive.
        std::vector<OcrResultRecordPtr> records;
        std::vector<FormulaOcrResultRow *> rows;
        int i = 0;
        for (const auto &[status, text] : states) {
            records.push_back(makeRecord(status, text));
            // Six rows share three colours in the order 0, 1, 2, 0, 1, 2, so neighbouring rows
            // differ.
            records.back()->tagColor = tags[i++ % 3];
            rows.push_back(new FormulaOcrResultRow(records.back(), &host));
            layout->addWidget(rows.back());
        }
        // Gives 6 * 136 + 20 = 836 pixels of height for the six rows and the gaps between them.
        host.resize(720, 6 * 136 + 20);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Only the last row is switched to its preview, so one screenshot shows a Done row in both
        // forms; rows[4] keeps its text box for the colour check below.
        FormulaOcrResultRow *previewed = rows.back();
        previewed->toggleButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !previewed->preview()->label()->pixmap().isNull(); }, 30000));
        // The first render may be for a width before the layout settled: let
        // renders and relayouts run until no new render starts.
        for (int settled = 0, started = -1; settled < 2;) {
            // Ends after two passes in a row without a new render. Starting at -1, the first pass
            // cannot match: with one render so far, the passes give settled = 0, 1, 2. A render
            // started in between sets the count back to 0.
            settled = started == previewed->preview()->startedRenders() ? settled + 1 : 0;
            started = previewed->preview()->startedRenders();
            PreviewRenderJobs::waitForAll();
            // Finished jobs may have left events for the widgets, and handling those can change
            // the layout and start another render; the next pass would notice it.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        const QImage shot = host.grab().toImage();
        shot.save(QStringLiteral(TQ_BINARY_DIR "/results-rows%1.png").arg(chinese ? "-zh" : ""));
        for (FormulaOcrResultRow *row : rows) {
            // The tag colour fills the row's margin; the text parts stay white.
            const QPoint margin = row->geometry().topLeft() + QPoint(row->width() / 2, 4);
            // Row geometry is in logical pixels and the screenshot in device pixels, hence the
            // factor: at ratio 2 the point 360,20 is read at 720,40.
            EXPECT_EQ(shot.pixelColor(margin * shot.devicePixelRatio()), row->background());
        }
        // The box's centre is given in the row's coordinates and has to be mapped to the host,
        // whose picture was taken.
        EXPECT_EQ(shot.pixelColor(rows[4]->mapTo(&host, rows[4]->textBox()->geometry().center()) *
                                  shot.devicePixelRatio()),
                  QColor(Qt::white));
        // The page's sheet reaches the rows' parts.
        EXPECT_EQ(rows[0]->statusLabel()->palette().color(QPalette::WindowText), QColor(0x66, 0x66, 0x66));
        if (chinese) {
            EXPECT_EQ(rows[0]->statusLabel()->text(), QStringLiteral("等待中"));
            QCoreApplication::removeTranslator(&translator);
        }
    }
}

// Recognised Chinese text is set in the interface's sans CJK face, never in
// whatever calligraphic face the system's fallback order puts first; the
// row sees to it itself, whatever the application font falls back to.
TEST_F(ResultRows, ChineseTextTakesTheInterfaceCjkFace)
{
    const QStringList sans = installedSansCjkFamilies();
    // Without such a family on the machine the comparison below would have nothing to compare
    // with.
    ASSERT_FALSE(sans.isEmpty()) << "the set-up installs a sans CJK family";
    QWidget host;
    host.setStyleSheet(QStringLiteral("* { background: #ffffff; }") + OcrResultRow::rowStyleSheet());
    host.resize(700, 200);
    const OcrResultRecordPtr record = makeRecord(OcrTaskStatus::Done, QStringLiteral("识别的文字 ok"));
    TextOcrResultRow row(record, &host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTextLayout *layout = row.textBox()->document()->firstBlock().layout();
    ASSERT_NE(layout, nullptr);
    QStringList chinese;
    // The first five characters are the Chinese ones. The Latin letters after them are left out,
    // as they may properly take another face.
    for (const QGlyphRun &run : layout->glyphRuns(0, 5))
        chinese << run.rawFont().familyName();
    // With no glyph runs the loop below would check nothing and the test would pass.
    ASSERT_FALSE(chinese.isEmpty());
    for (const QString &family : chinese)
        EXPECT_TRUE(sans.contains(family)) << qPrintable(family);
    host.grab().save(QStringLiteral(TQ_BINARY_DIR "/results-row-chinese.png"));
}

TEST_F(ResultRows, CopyAndDoubleClickUseTheExactTextOfDoneRecordsOnly)
{
    QWidget host;
    host.resize(700, 300);
    host.show();
    // The two spaces before the plus sign would be lost to trimming or normalising, so they show
    // that the text is passed on exactly.
    const QString latex = QStringLiteral("\\frac{a}{b}  + \\sqrt{2}");
    // The rows hold their records weakly; the manager's part is played here.
    const OcrResultRecordPtr records[] = {makeRecord(OcrTaskStatus::Done, latex),
                                          makeRecord(OcrTaskStatus::Failed, {}, QStringLiteral("nope")),
                                          makeRecord(OcrTaskStatus::Done, {})};
    FormulaOcrResultRow done(records[0], &host);
    FormulaOcrResultRow failed(records[1], &host);
    TextOcrResultRow empty(records[2], &host);
    for (QWidget *row : {static_cast<QWidget *>(&done), static_cast<QWidget *>(&failed), static_cast<QWidget *>(&empty)})
        row->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // A known clipboard content makes it visible that copying an empty result leaves the clipboard
    // as it was, instead of clearing it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    empty.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    done.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), latex);

    QSignalSpy doneInsert(&done, &FormulaOcrResultRow::insertLatexRequested);
    QSignalSpy failedInsert(&failed, &FormulaOcrResultRow::insertLatexRequested);
    QSignalSpy emptyInsert(&empty, &TextOcrResultRow::insertTextRequested);
    // All three rows get the same double-click. Only the finished record with text may ask for an
    // insert: a failed one has no result, and an empty one has nothing to insert.
    for (OcrResultRow *row : {static_cast<OcrResultRow *>(&done), static_cast<OcrResultRow *>(&failed),
                              static_cast<OcrResultRow *>(&empty)})
        QTest::mouseDClick(row->thumbnailLabel(), Qt::LeftButton, {}, row->thumbnailLabel()->rect().center());
    ASSERT_EQ(doneInsert.size(), 1);
    EXPECT_EQ(doneInsert.first().at(0).toString(), latex);
    EXPECT_EQ(failedInsert.size(), 0);
    EXPECT_EQ(emptyInsert.size(), 0);
}

TEST_F(ResultRows, TheToggleShowsATypesetPreview)
{
    ASSERT_TRUE(LatexRenderBridge::instance().waitUntilReady());
    QWidget host;
    host.resize(700, 200);
    const OcrResultRecordPtr record = makeRecord(OcrTaskStatus::Done, QStringLiteral("x + y"));
    FormulaOcrResultRow row(record, &host);
    row.resize(680, 128);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // A preview nobody has asked for is never typeset.
    EXPECT_EQ(row.preview()->startedRenders(), 0);
    QSignalSpy updated(row.preview(), &FormulaLatexPreviewWidget::previewUpdated);
    // One click swaps the text box for the preview and changes the icon; the click further down
    // must undo all three.
    row.toggleButton()->click();
    EXPECT_TRUE(row.previewOn());
    EXPECT_TRUE(row.previewHost()->isVisible());
    EXPECT_FALSE(row.textBox()->isVisible());
    EXPECT_EQ(row.toggleButton()->property("iconName").toString(), QStringLiteral("EyeClosed"));
    // The picture comes from a render job that finishes after the click, so the label is empty at
    // first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.preview()->label()->pixmap().isNull(); }, 30000));
    // A blank image would also be non-null; the dark pixels show that a formula was really drawn.
    EXPECT_GT(darkPixels(row.preview()->label()->pixmap().toImage()), 20);

    row.toggleButton()->click();
    EXPECT_FALSE(row.previewHost()->isVisible());
    EXPECT_TRUE(row.textBox()->isVisible());
    EXPECT_EQ(row.toggleButton()->property("iconName").toString(), QStringLiteral("EyeOpen"));
}

// The dialog opens while the record is being recognised and keeps its rows
// across reloads: the preview must take the text that arrives later.
TEST_F(ResultRows, ThePreviewFollowsTextThatArrivesAfterTheRowWasMade)
{
    ASSERT_TRUE(LatexRenderBridge::instance().waitUntilReady());
    QWidget host;
    host.resize(700, 200);
    const OcrResultRecordPtr record = makeRecord(OcrTaskStatus::Recognizing, {});
    FormulaOcrResultRow row(record, &host);
    row.resize(680, 128);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The record is changed in place, as a finished recognition would do it, and refresh() then
    // makes the existing row read it again.
    record->text = QStringLiteral("\\frac{a}{b}");
    record->status = OcrTaskStatus::Done;
    row.refresh();
    row.toggleButton()->click();
    ASSERT_TRUE(row.previewHost()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.preview()->label()->pixmap().isNull(); }, 30000));
    EXPECT_GT(darkPixels(row.preview()->label()->pixmap().toImage()), 20);

    // Other text later (a kept row refreshed again): the old picture goes.
    const QImage first = row.preview()->label()->pixmap().toImage();
    record->text = QStringLiteral("x^{2} + y^{2} = z^{2}");
    row.refresh();
    // A picture is present from before, so waiting for a non-null one would succeed too early. The
    // wait is for a picture that differs from the first, allowing for a moment without any.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QPixmap now = row.preview()->label()->pixmap();
        return !now.isNull() && now.toImage() != first;
    }, 30000));
    EXPECT_EQ(row.preview()->latex(), record->text);
}

TEST_F(ResultRows, PreviewImagesFitTheWidthAndStayBounded)
{
    LatexRenderBridge &bridge = LatexRenderBridge::instance();
    ASSERT_TRUE(bridge.waitUntilReady());
    LatexRenderStyle style;
    style.fontSize = 28;
    style.textWidth = 440;
    style.foreground = 0xFF000000u;
    std::string error;
    const auto render = bridge.render("x + y", style, error);
    ASSERT_TRUE(render);
    // The formula's own width in logical pixels, from which the expected image widths are worked
    // out. If it were 60, then at ratio 2 the narrow image would be 120 device pixels wide and the
    // one for three times the width 360.
    const int w = render->getWidth();
    // Narrower than the formula: as wide as the formula. Wider: as the widget,
    // the formula at the left on white.
    for (double ratio : {1.0, 2.0}) {
        const QImage narrow = FormulaLatexPreviewWidget::renderFormulaPreviewImage(render, ratio, w / 2);
        EXPECT_EQ(narrow.width(), qRound(w * ratio));
        EXPECT_EQ(narrow.devicePixelRatio(), ratio);
        const QImage wide = FormulaLatexPreviewWidget::renderFormulaPreviewImage(render, ratio, w * 3);
        EXPECT_EQ(wide.width(), qRound(w * 3 * ratio));
        // The left third, as wide as the formula, must hold the ink. The strip checked next starts
        // two device pixels further right, so a smoothed glyph edge is not taken for stray ink.
        EXPECT_GT(darkPixels(wide.copy(0, 0, qRound(w * ratio), wide.height())), 20);
        EXPECT_EQ(darkPixels(wide.copy(qRound(w * ratio) + 2, 0, qRound(w * ratio), wide.height())), 0);
    }
    // A runaway width gives no image instead of gigabytes: the engine draws
    // this one, and the ratio takes it past 16384 device pixels.
    const auto wide = bridge.render("\\hspace{6000pt}x", style, error);
    ASSERT_TRUE(wide) << error;
    // Chosen so that the formula comes to 16400 device pixels. With 0.99 of this ratio it is 16236
    // wide, below the limit of 16384, and gives an image; with the full ratio it gives none. Both
    // sides of the limit are thus tested.
    const double past = 16400.0 / wide->getWidth();
    EXPECT_FALSE(FormulaLatexPreviewWidget::renderFormulaPreviewImage(wide, past * 0.99, 100).isNull());
    EXPECT_TRUE(FormulaLatexPreviewWidget::renderFormulaPreviewImage(wide, past, 100).isNull());
}

TEST_F(ResultRows, OnlyTheNewestPreviewRenderLands)
{
    ASSERT_TRUE(LatexRenderBridge::instance().waitUntilReady());
    FormulaLatexPreviewWidget preview(QStringLiteral("x"));
    preview.resize(100, 60);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QSignalSpy updated(&preview, &FormulaLatexPreviewWidget::previewUpdated);
    // The renders caused by showing the widget are finished and their signals delivered before the
    // spy is cleared, so only the resizes below are counted.
    PreviewRenderJobs::waitForAll();
    QCoreApplication::processEvents();
    updated.clear();
    {
        // Hold the engine so every job waits; they then finish in any order.
        auto hold = LatexRenderBridge::instance().holdRenderLock();
        // The last width, 400, is neither the largest nor the smallest, so a rule that kept the
        // widest or narrowest picture would fail. The lock is released at the end of this block,
        // after all four resizes.
        for (int width : {300, 200, 500, 400})
            preview.resize(width, 60);
    }
    ASSERT_TRUE(updated.wait(30000));
    // The first signal is not enough: the remaining jobs must end and their results be delivered,
    // or an outdated picture could still arrive after the checks.
    PreviewRenderJobs::waitForAll();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(updated.size(), 1);
    // Measured in logical pixels, so the result does not depend on the screen's scale.
    EXPECT_EQ(preview.label()->pixmap().deviceIndependentSize().toSize().width(), 400);
}

class ResultsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        xcbApp();
        window = std::make_unique<QWidget>();
        window->setGeometry(50, 50, 400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        PreviewRenderJobs::waitForAll();
        // The variable belongs to the whole process and names this fixture's temporary folder,
        // which is deleted with the fixture.
        qunsetenv("TARVEQUILLO_OCR_RESOURCE_DIR");
    }

    // The generated formula models; the endless decoder keeps a record running.
    void startFormulaEngine(const char *decoder)
    {
        for (const char *name : {"encoder-sim.data", "tokenizer.json"})
            ASSERT_TRUE(QFile::link(QStringLiteral(FORMULA_TEST_MODELS "/") + QLatin1String(name),
                                    models.filePath(QLatin1String(name))));
        // Whichever decoder is asked for is linked under the one name decoder.data, so a test
        // picks the model's behaviour without changing how it is loaded.
        ASSERT_TRUE(QFile::link(QStringLiteral(FORMULA_TEST_MODELS "/") + QLatin1String(decoder),
                                models.filePath(QStringLiteral("decoder.data"))));
        // Has to come before init(), and the folder is a member so that the links last as long as
        // the test.
        qputenv("TARVEQUILLO_OCR_RESOURCE_DIR", models.path().toLocal8Bit());
        FormulaOcrController::instance().init();
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return LatexOcrManager::instance().sessionState() == OcrSessionState::Ready; }, 60000));
    }

    // A blank picture large enough for the manager to accept; the generated models do not depend
    // on its content.
    static QImage capture()
    {
        QImage image(300, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }

    QTemporaryDir models;
    std::unique_ptr<QWidget> window;
};

TEST_F(ResultsDialog, OneWindowFollowsTheTabAndTheCursorsScreen)
{
    startFormulaEngine("decoder.data");
    // Added before the window exists, so its row can only come from the reload done on opening.
    const OcrResultRecordPtr record = LatexOcrManager::instance().addCapture(capture());
    ASSERT_TRUE(record);
    // Placement follows the cursor and not the parent, so the cursor is put on a known spot first.
    QCursor::setPos(window->geometry().center());
    openOcrResultListDialog(window.get(), 1);
    OcrResultListDialog *dialog = ocrResultListDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), window.get());
    EXPECT_EQ(dialog->pages()->currentWidget(), dialog->formulaPage());
    EXPECT_TRUE(dialog->formulaTab()->property("active").toBool());
    EXPECT_FALSE(dialog->textTab()->property("active").toBool());
    const QRect area = QGuiApplication::screenAt(QCursor::pos())->availableGeometry();
    // On a screen area of 1920 by 1080 at 0,0 a 720-wide window is expected at x = 1919 - 720 - 16
    // = 1183 and y = 48.
    EXPECT_EQ(dialog->pos(), QPoint(area.right() - dialog->width() - 16, area.top() + 48));

    ASSERT_TRUE(QTest::qWaitFor([&] { return record->status == OcrTaskStatus::Done; }, 60000));
    // A separate wait, since the record can be Done before its row has been refreshed to show the
    // text.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto rows = dialog->formulaPage()->rows();
        return rows.size() == 1 && rows.first()->textBox()->isVisible();
    }));
    EXPECT_EQ(dialog->formulaPage()->rows().first()->textBox()->toPlainText(), QStringLiteral("x + y"));
    // The row was made before the text arrived; its preview shows the text.
    auto *formulaRow = qobject_cast<FormulaOcrResultRow *>(dialog->formulaPage()->rows().first());
    ASSERT_NE(formulaRow, nullptr);
    formulaRow->toggleButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !formulaRow->preview()->label()->pixmap().isNull(); }, 30000));
    formulaRow->toggleButton()->click();

    // The double-click reaches the controller's signal.
    QSignalSpy inserted(&FormulaOcrController::instance(), &FormulaOcrController::insertLatexRequested);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QLabel *thumbnail = dialog->formulaPage()->rows().first()->thumbnailLabel();
    QTest::mouseDClick(thumbnail, Qt::LeftButton, {}, thumbnail->rect().center());
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.first().at(0).toString(), QStringLiteral("x + y"));

    dialog->close();
    // Closing has only hidden the window, so this call must bring back the same object, now on the
    // text tab. The null parent clears the insert target but does not change the parent the dialog
    // was created with.
    openOcrResultListDialog(nullptr, 0);
    EXPECT_EQ(ocrResultListDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->pages()->currentWidget(), dialog->textPage());
    EXPECT_TRUE(dialog->textTab()->property("active").toBool());
    EXPECT_FALSE(dialog->formulaTab()->property("active").toBool());
}

// Run by the layouts that have such screens; elsewhere they skip.
TEST_F(ResultsDialog, TwoMonitorsPlaceTheWindowOnTheCursorsMonitor)
{
    if (QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs two monitors";
    // The points are the centres of two 1920 by 1080 monitors side by side: 1920 + 960 = 2880 on
    // the right one and 960 on the left one.
    QScreen *right = QGuiApplication::screenAt(QPoint(2880, 540));
    ASSERT_NE(right, nullptr);
    ASSERT_NE(right, QGuiApplication::screenAt(QPoint(960, 540)));
    QCursor::setPos(2880, 540);
    // The window system may report the new cursor position with a delay, so it is polled before
    // the window is opened by it.
    TQ_TRY_COMPARE(QGuiApplication::screenAt(QCursor::pos()), right);
    openOcrResultListDialog(nullptr, 0);
    OcrResultListDialog *dialog = ocrResultListDialog();
    ASSERT_NE(dialog, nullptr);
    const QRect area = right->availableGeometry();
    EXPECT_EQ(dialog->pos(), QPoint(area.right() - dialog->width() - 16, area.top() + 48));
    EXPECT_TRUE(area.contains(dialog->geometry().topLeft()));
    dialog->close();
}

TEST_F(ResultsDialog, NarrowScreenKeepsTheWindowInside)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is 720 wide and keeps a gap of 16, so only an area narrower than 736 pixels
    // brings up the case; the assertion below makes sure of it.
    if (area.width() > 800)
        GTEST_SKIP() << "needs a narrow screen";
    QCursor::setPos(area.center());
    openOcrResultListDialog(nullptr, 1);
    OcrResultListDialog *dialog = ocrResultListDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_GT(dialog->width() + 16, area.width());  // wider than the screen: the case at stake
    // On a 640-wide area starting at 0 the right-aligned position would be 639 - 720 - 16 = -97,
    // which is raised to the left edge.
    EXPECT_EQ(dialog->x(), area.left());
    EXPECT_GE(dialog->y(), area.top());
    dialog->close();
}

TEST_F(ResultsDialog, RemovingTheRunningRecordCancelsIt)
{
    // The endless decoder keeps the record in Recognizing, so the removal is certain to meet a
    // running job.
    startFormulaEngine("decoder-endless.data");
    const OcrResultRecordPtr running = LatexOcrManager::instance().addCapture(capture());
    ASSERT_TRUE(running);
    openOcrResultListDialog(window.get(), 1);
    OcrResultListDialog *dialog = ocrResultListDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running->status == OcrTaskStatus::Recognizing; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->formulaPage()->rows().size() == 1; }));
    // The plain pointer is used again after the removal. That works only because the page defers
    // deleting the row and no events are processed before the last check.
    OcrResultRow *row = dialog->formulaPage()->rows().first();
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Recognizing…"));
    row->removeButton()->click();
    // The test's own shared pointer keeps the record readable after the manager has dropped it.
    // Status and lists are checked without waiting, so they must change within the click.
    EXPECT_EQ(running->status, OcrTaskStatus::Canceled);
    EXPECT_TRUE(LatexOcrManager::instance().records().isEmpty());
    EXPECT_TRUE(dialog->formulaPage()->rows().isEmpty());
    // The old row is out of sight at once, before it is deleted.
    EXPECT_FALSE(row->isVisible());
}

TEST_F(ResultsDialog, ReloadsKeepTheRowsOfRecordsStillListed)
{
    startFormulaEngine("decoder-endless.data");
    const OcrResultRecordPtr first = LatexOcrManager::instance().addCapture(capture());
    // With the endless decoder neither record finishes, so the list changes only through the
    // removal below.
    const OcrResultRecordPtr second = LatexOcrManager::instance().addCapture(capture());
    ASSERT_TRUE(first && second);
    openOcrResultListDialog(window.get(), 1);
    OcrResultListDialog *dialog = ocrResultListDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->formulaPage()->rows().size() == 2; }));
    // Looks a row up by its record, so the test does not depend on the order in which the page
    // lists them.
    auto rowOf = [&](const OcrResultRecordPtr &record) -> OcrResultRow * {
        for (OcrResultRow *row : dialog->formulaPage()->rows())
            if (row->record() == record)
                return row;
        return nullptr;
    };
    // A QPointer turns null if the page deletes the row, which exposes a reload that rebuilds rows
    // instead of keeping them.
    QPointer<OcrResultRow> kept = rowOf(first);
    OcrResultRow *removed = rowOf(second);
    ASSERT_TRUE(kept && removed);
    removed->removeButton()->click();
    ASSERT_EQ(dialog->formulaPage()->rows().size(), 1);
    EXPECT_EQ(dialog->formulaPage()->rows().first(), kept.data());
    EXPECT_FALSE(removed->isVisible());
    // A second reload with an unchanged list must also leave the row in place, and the event
    // processing lets any queued work run before the check.
    dialog->formulaPage()->reloadResults();
    QCoreApplication::processEvents();
    ASSERT_TRUE(kept);
    EXPECT_EQ(dialog->formulaPage()->rows().first(), kept.data());
}

TEST_F(ResultsDialog, ChineseRetitlesTheWindowAndTabs)
{
    openOcrResultListDialog(window.get(), 0);
    OcrResultListDialog *dialog = ocrResultListDialog();
    // Taken before the translator is installed, to show later that the tab was fitted again to its
    // new text.
    const int englishWidth = dialog->formulaTab()->width();
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(TQ_BINARY_DIR "/resources/tarvequillo_zh_CN.qm")));
    // Installing the translator leads to a LanguageChange event, on which the dialog sets its
    // title and tabs again; the wait below allows for its delivery.
    QCoreApplication::installTranslator(&translator);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->windowTitle() == QStringLiteral("识别结果"); }));
    EXPECT_EQ(dialog->textTab()->text(), QStringLiteral("文字识别"));
    EXPECT_EQ(dialog->formulaTab()->text(), QStringLiteral("数学公式识别"));
    EXPECT_NE(dialog->formulaTab()->width(), englishWidth);
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
