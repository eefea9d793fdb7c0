/*
 * Drives the formula and text capture managers from model loading to the settled record, with
 * engines that run on the shared OCR pool. A test links model files into a temporary folder,
 * starts a manager, adds captures and then waits by running the event loop, because outcomes come
 * back to the main thread as queued calls. The tests share the process clipboard, the environment
 * variables that name the folders, and the engine lock. Some hold that lock themselves to freeze a
 * task at a known point, and must release it before they wait for a result.
 */
#include "ManagerTestSupport.h"
#include "TextAccuracy.h"

#include "recognition/common/OcrResources.h"
#include "recognition/managers/LatexOcrManager.h"
#include "recognition/managers/OcrTaskPool.h"
#include "recognition/managers/TextOcrManager.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace {

// The default size is large enough to be accepted as a capture; 10x10 is not.
QImage formulaCapture(QSize size = {100, 60}) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image;
}

// Gives each test its own runtime and model folders, and a known clipboard text by which a test
// can tell that nothing was copied.
class CaptureManagers : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    }

    // Loads the formula models of the folder and waits for the engine.
    void startFormula(LatexOcrManager& manager) {
        ASSERT_TRUE(manager.loadModels(formulaEncoderModelPath(), formulaDecoderModelPath(), formulaTokenizerPath()));
        // The spy must exist before initSession(), which can emit before it returns.
        QSignalSpy started(&manager, &LatexOcrManager::sessionInitialized);
        manager.initSession();
        ASSERT_TRUE(started.wait(60000));
        ASSERT_EQ(started.at(0).at(0).toBool(), true);
    }
    void startText(TextOcrManager& manager) {
        ASSERT_TRUE(manager.loadModels(textDetectionModelPath(), textAngleModelPath(), textRecognitionModelPath(),
                                       textLabelFilePath(), 1));
        QSignalSpy started(&manager, &TextOcrManager::sessionInitialized);
        manager.initSession();
        // Runs the event loop while it waits; the outcome of the start could not be delivered
        // otherwise.
        ASSERT_TRUE(started.wait(60000));
        ASSERT_EQ(started.at(0).at(0).toBool(), true);
    }

    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    // Both folders set environment variables in their constructors, so these are in place before a
    // test body creates its manager and last until that manager is gone.
    RuntimeFolder runtime;
    ModelFolder models;
};

TEST_F(CaptureManagers, FormulaCaptureIsRecognisedAndCopied) {
    models.linkFormulaModels();
    LatexOcrManager manager;
    startFormula(manager);
    const OcrResultRecordPtr first = manager.addCapture(formulaCapture());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, OcrTaskStatus::Recognizing);
    // The second capture has to queue: the first one's result cannot be handled before the event
    // loop runs.
    const OcrResultRecordPtr second = manager.addCapture(formulaCapture());
    EXPECT_EQ(second->status, OcrTaskStatus::Pending);
    // The list is ordered newest first.
    EXPECT_EQ(manager.records(), (QList<OcrResultRecordPtr>{second, first}));
    EXPECT_EQ(first->tagColor, QColor(247, 209, 222));
    EXPECT_EQ(second->tagColor, QColor(254, 252, 207));

    // Records run one after another in the order of capture, so once the second is Done the first
    // is settled too.
    ASSERT_TRUE(waitFor([&] { return second->status == OcrTaskStatus::Done; }));
    EXPECT_EQ(first->status, OcrTaskStatus::Done);
    EXPECT_EQ(first->text, QStringLiteral("x + y"));
    EXPECT_EQ(clipboard(), QStringLiteral("x + y"));
}

TEST_F(CaptureManagers, FormulaFailureKeepsTheCaptureOnlyInTheRuntimeFolder) {
    // The swapped decoder is linked under the usual file name and makes the engine return an empty
    // result, which counts as a failure.
    models.linkFormulaModels(QStringLiteral("decoder-at-once.data"));
    {
        // The inner scope ends the manager before the folder is listed below, since the kept
        // capture is removed with its manager.
        LatexOcrManager manager;
        startFormula(manager);
        const OcrResultRecordPtr record = manager.addCapture(formulaCapture({120, 50}));
        ASSERT_TRUE(waitFor([&] { return record->status == OcrTaskStatus::Failed; }));
        const QString saved = QDir(runtime.path()).filePath(QStringLiteral("tarvequillo_formula_ocr_fail.png"));
        EXPECT_EQ(record->message, QStringLiteral("empty result (120x50)\n") + saved);
        // Qt's User flags describe the current user, who owns the file here, so owner-only access
        // shows up as both pairs.
        EXPECT_EQ(QFile::permissions(saved), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                 | QFileDevice::WriteUser);
        EXPECT_EQ(QImage(saved).size(), QSize(120, 50));
        EXPECT_EQ(clipboard(), QStringLiteral("untouched"));
    }
    EXPECT_EQ(runtime.files(), QStringList());
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("tarvequillo_formula_ocr_fail.png"))));
}

TEST_F(CaptureManagers, MissingModelsFailTheSessionAtOnce) {
    LatexOcrManager formula;
    // Nothing was linked in this test, so the model folder is empty.
    EXPECT_FALSE(formula.loadModels(formulaEncoderModelPath(), formulaDecoderModelPath(), formulaTokenizerPath()));
    QSignalSpy formulaStarted(&formula, &LatexOcrManager::sessionInitialized);
    formula.initSession();
    // The signal has already arrived when initSession() returns; there is no start to wait for,
    // and no event loop is needed.
    ASSERT_EQ(formulaStarted.size(), 1);
    EXPECT_FALSE(formulaStarted.at(0).at(0).toBool());
    EXPECT_EQ(formula.sessionState(), OcrSessionState::Failed);
    EXPECT_FALSE(formula.addCapture(formulaCapture()));

    TextOcrManager text;
    EXPECT_FALSE(text.loadModels(textDetectionModelPath(), textAngleModelPath(), textRecognitionModelPath(),
                                 textLabelFilePath(), 1));
    text.initSession();
    EXPECT_EQ(text.sessionState(), OcrSessionState::Failed);
}

TEST_F(CaptureManagers, EveryStartRequestGetsItsOutcome) {
    models.linkFormulaModels();
    LatexOcrManager manager;
    ASSERT_TRUE(manager.loadModels(formulaEncoderModelPath(), formulaDecoderModelPath(), formulaTokenizerPath()));
    QSignalSpy started(&manager, &LatexOcrManager::sessionInitialized);
    // Requests made while a start is still in progress are not merged into one answer: three calls
    // give three signals.
    for (int i = 0; i < 3; ++i)
        manager.initSession();
    EXPECT_EQ(manager.sessionState(), OcrSessionState::Initializing);
    EXPECT_FALSE(manager.addCapture(formulaCapture())); // refused until Ready
    ASSERT_TRUE(waitFor([&] { return started.size() == 3; }));
    EXPECT_EQ(manager.sessionState(), OcrSessionState::Ready);
    manager.initSession();
    EXPECT_EQ(started.size(), 4); // at once when Ready
    for (const QList<QVariant>& outcome : started)
        EXPECT_TRUE(outcome.at(0).toBool());
}

TEST_F(CaptureManagers, CapturesTooSmallAreRefused) {
    models.linkFormulaModels();
    LatexOcrManager manager;
    startFormula(manager);
    EXPECT_FALSE(manager.addCapture(formulaCapture({10, 10})));
    EXPECT_FALSE(manager.addCapture(QImage()));
    EXPECT_TRUE(manager.records().isEmpty());
}

// The formula manager keeps a withdrawn running record current until its
// result returns; the text manager starts the next capture at once.
TEST_F(CaptureManagers, WithdrawingTheRunningRecord) {
    models.linkFormulaModels();
    if (!ModelFolder::textModelsPrepared())
        GTEST_SKIP() << "text models not prepared";
    models.linkTextModels();
    LatexOcrManager formula;
    startFormula(formula);
    TextOcrManager text;
    startText(text);
    const QImage lines = printedLines({QStringLiteral("Withdrawn")}, {400, 100});

    for (OcrCaptureManager* manager : {static_cast<OcrCaptureManager*>(&formula), static_cast<OcrCaptureManager*>(&text)}) {
        SCOPED_TRACE(manager == &formula ? "formula" : "text");
        QSignalSpy copies(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        // Taken before the first capture is added, so the running task cannot get through the
        // engine while the records are being removed.
        ocrEngineMutex.lock();
        const QImage capture = manager == &formula ? formulaCapture() : lines;
        const OcrResultRecordPtr running = manager->addCapture(capture);
        const OcrResultRecordPtr removedWhilePending = manager->addCapture(capture);
        const OcrResultRecordPtr next = manager->addCapture(capture);
        manager->removeRecord(removedWhilePending);
        manager->removeRecord(running);
        EXPECT_EQ(running->status, OcrTaskStatus::Canceled);
        EXPECT_EQ(manager->records(), QList<OcrResultRecordPtr>{next});
        // The text record already counts as Recognizing although its task still queues behind the
        // withdrawn one on the single pool thread. The formula record stays Pending until the old
        // result has come back.
        EXPECT_EQ(next->status, manager == &formula ? OcrTaskStatus::Pending : OcrTaskStatus::Recognizing);
        // Has to come before the wait below, as the pool thread is blocked on this lock.
        ocrEngineMutex.unlock();

        ASSERT_TRUE(waitFor([&] { return next->status == OcrTaskStatus::Done; }));
        EXPECT_EQ(removedWhilePending->status, OcrTaskStatus::Pending); // never recognised
        EXPECT_EQ(running->status, OcrTaskStatus::Canceled);
        EXPECT_TRUE(running->text.isEmpty());
        EXPECT_EQ(copies.size(), 1); // only the next record's result
    }
}

TEST_F(CaptureManagers, TextOfTwoLinesEndsEachWithALineFeed) {
    if (!ModelFolder::textModelsPrepared())
        GTEST_SKIP() << "text models not prepared";
    models.linkTextModels();
    TextOcrManager manager;
    startText(manager);
    const QStringList lines = {QStringLiteral("Printed text reads well"), QStringLiteral("Second line 2024")};
    const OcrResultRecordPtr record = manager.addCapture(printedLines(lines));
    // Waits for any outcome instead of Done, so a failure is reported at once with its message and
    // not after the timeout.
    ASSERT_TRUE(waitFor([&] { return record->status != OcrTaskStatus::Recognizing; }));
    ASSERT_EQ(record->status, OcrTaskStatus::Done) << record->message.toStdString();
    EXPECT_TRUE(record->text.endsWith(QLatin1Char('\n')));
    const QStringList got = record->text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(got.size(), 2) << record->text.toStdString();
    EXPECT_EQ(record->text.count(QLatin1Char('\n')), 2);
    // Compared by accuracy, not equality, because the real models may misread a character; each
    // line must reach 0.9.
    for (int i = 0; i < 2; ++i)
        EXPECT_GE(textAccuracy(lines[i], got[i]), 0.9) << got[i].toStdString();
    EXPECT_EQ(clipboard(), record->text);
    EXPECT_EQ(record->tagColor, QColor(231, 85, 94));
}

TEST_F(CaptureManagers, TextEngineFailureNamesTheStatusAndTheKeptCapture) {
    if (!ModelFolder::textModelsPrepared())
        GTEST_SKIP() << "text models not prepared";
    // A network of the wrong shape as detection model: the engine fails.
    models.linkTextModels(QStringLiteral(TEXT_TEST_MODELS "/sums.data"));
    {
        TextOcrManager manager;
        startText(manager);
        const OcrResultRecordPtr record = manager.addCapture(printedLines({QStringLiteral("x")}, {400, 100}));
        ASSERT_TRUE(waitFor([&] { return record->status != OcrTaskStatus::Recognizing; }));
        EXPECT_EQ(record->status, OcrTaskStatus::Failed);
        // Status 2 is neither success (0) nor cancellation (1), so finishTask() keeps the capture
        // and adds its path as a second line.
        EXPECT_EQ(record->message, QStringLiteral("engine status 2 (400x100)\n")
                                       + QDir(runtime.path()).filePath(QStringLiteral("tarvequillo_text_ocr_fail.png")));
        EXPECT_EQ(runtime.files(), QStringList{QStringLiteral("tarvequillo_text_ocr_fail.png")});
    }
    EXPECT_EQ(runtime.files(), QStringList());
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("tarvequillo_text_ocr_fail.png"))));
}

TEST_F(CaptureManagers, OldCapturesShrinkToThumbnailsSoHistoryMemoryStaysFlat) {
    models.linkFormulaModels();
    LatexOcrManager manager;
    startFormula(manager);
    // Sums the pixel data that the records hold now; called before and after the second hundred
    // captures.
    const auto imageBytes = [&manager] {
        qint64 bytes = 0;
        for (const OcrResultRecordPtr& record : manager.records())
            bytes += record->image.sizeInBytes();
        return bytes;
    };
    // Each capture is finished before the next is added, so the sizes are measured on settled
    // records.
    const auto addAndFinish = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const OcrResultRecordPtr record = manager.addCapture(formulaCapture({1600, 900}));
            ASSERT_TRUE(record);
            ASSERT_TRUE(waitFor([&] { return record->status == OcrTaskStatus::Done; }));
        }
    };
    addAndFinish(100);
    // The baseline already contains the full-size images of the newest records, 1600 x 900 x 3 =
    // 4,320,000 bytes each. The second hundred may add at most 100 x 200 x 128 x 3 = 7,680,000
    // bytes, less than two such images.
    const qint64 after100 = imageBytes();
    addAndFinish(100);
    EXPECT_EQ(manager.records().size(), 200);
    // A hundred more captures of 4.3 MB each add a hundred thumbnails only.
    EXPECT_LE(imageBytes() - after100, 100 * 200 * 128 * 3);
    const QList<OcrResultRecordPtr> records = manager.records();
    // Index 49 is the fiftieth newest record and the last one kept whole. Index 50 is scaled to a
    // width of 200, where the height 900 x 200 / 1600 = 112.5 becomes 112.
    EXPECT_EQ(records[49]->image.size(), QSize(1600, 900));
    EXPECT_EQ(records[50]->image.size(), QSize(200, 112));
    // The oldest record has lost only its image size; its text stays.
    EXPECT_EQ(records[199]->text, QStringLiteral("x + y"));
}

TEST_F(CaptureManagers, ExitCancelsQueuedAndRunningWorkAndWaitsForIt) {
    models.linkFormulaModels();
    LatexOcrManager manager;
    startFormula(manager);
    std::promise<void> held;
    std::atomic<bool> release = false;
    // The engine lock is held elsewhere until the exit has cancelled the work.
    std::thread holder([&] {
        const std::lock_guard lock(ocrEngineMutex);
        held.set_value();
        while (!release)
            std::this_thread::yield();
    });
    // Without this wait the capture below could be recognised before the other thread has the
    // lock.
    held.get_future().wait();
    const OcrResultRecordPtr running = manager.addCapture(formulaCapture());
    const OcrResultRecordPtr pending = manager.addCapture(formulaCapture());
    // Takes effect only once exec() below handles events, so both records are in place when the
    // exit begins.
    QTimer::singleShot(0, &QCoreApplication::quit);
    // This needs a thread of its own, because the main thread is inside the exit and waits for the
    // pool, whose task waits for the lock. The lock is freed only after the cancellation is seen,
    // so an exit that waited first and cancelled later would hang here.
    std::thread releaser([&] {
        while (running->status != OcrTaskStatus::Canceled)
            std::this_thread::yield();
        release = true;
    });
    QCoreApplication::exec();
    releaser.join();
    holder.join();
    EXPECT_EQ(running->status, OcrTaskStatus::Canceled);
    EXPECT_EQ(pending->status, OcrTaskStatus::Canceled);
    // No active thread means that the exit waited for the running task and did not merely mark it.
    EXPECT_EQ(ocrTaskPool().activeThreadCount(), 0);
    EXPECT_TRUE(running->text.isEmpty());
}

} // namespace
