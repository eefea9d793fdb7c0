/*
 * Tests how templates and groups are added, renamed and deleted, from the editor pages through the
 * naming dialog into the store. The flow fetches content, record data and a picture through
 * replaceable functions in templateSnapshotSources(), so most tests swap in quick answers while
 * the last two run the real preview and a local render service. Naming dialogs run modally, so a
 * watcher has to be set up before the call that opens one. Alerts are collected as texts instead
 * of shown. Sources, alert runner, data directory and service addresses are process-wide and are
 * put back after use.
 */
#include "WindowTestSupport.h"

#include "ui/AlertDialogRunner.h"
#include "ui/TarvequilloBusyOverlay.h"
#include "mainwindow/EquationTemplateAdd.h"
#include "mainwindow/TemplateSnapshotSources.h"
#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "templates/EquationTemplateEditorDialog.h"
#include "templates/EquationTemplateGroupEditorDialog.h"
#include "templates/EquationTemplateStore.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"

#include "services/LaTeXVantirRenderClient.h"
#include "services/VisualEquationCloudClient.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

// Makes a plain white picture whose size is its mark: tests tell pictures apart by their
// dimensions. Equal sizes encode to equal bytes, which a later test uses to compare a stored image
// directly.
QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs `act` on the next dialog of type D once it is shown modally.
template <typename D>
void onNextDialog(QObject *owner, std::function<void(D &)> act)
{
    // The owner deletes the timer if the dialog never comes, so a watcher left over cannot answer
    // a dialog of a later test.
    auto *poll = new QTimer(owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // A modal widget of another type gives null here and is left alone; the timer keeps
        // looking until one of type D is up.
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // The watcher is ended before act runs, because act may spin the event loop or close the
        // dialog, and another tick would then answer twice. deleteLater() is used since this code
        // runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start();
}

// Fixture with a store in a temporary directory, one LaTeX group and the three editor pages in a
// shown parent. The page pointers do not own: the pages are children of the parent and die with
// it.
class TemplateSaveFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApplication();
        previousDataHome = qgetenv("XDG_DATA_HOME");
        ::setenv("XDG_DATA_HOME", qPrintable(home.path()), 1);
        // Reopens the store after the variable has changed; without it the group below would be
        // added wherever the store was connected before.
        ASSERT_TRUE(store().resetConnection());
        group = store().addGroup(QStringLiteral("Saved here"), EquationEditorMode::LaTeX);
        ASSERT_GT(group, 0);
        parent = std::make_unique<QWidget>();
        parent->resize(800, 600);
        parent->show();
        latexPage = new EditAndPreviewPanel(parent.get());
        enginePage = new LaTeXEnginePanel(parent.get());
        visualPage = new VisualEquationEditorPanel(parent.get());
        // Records the message and returns at once in place of a modal run. It also notes whether
        // the busy overlay was up at that moment, and keeps the note once it is true, so one check
        // at the end of a test covers its alerts.
        setAlertDialogRunner([this](QDialog &dialog) {
            const auto *message = dialog.findChild<QLabel *>(QStringLiteral("tarvequilloAlertMessage"));
            alerts << (message ? message->text() : QString());
            overlayDuringAlert = overlayDuringAlert || overlayShown();
            return 0;
        });
    }

    void TearDown() override
    {
        // The runner and the sources hold lambdas that refer to this fixture, so both are reset
        // before it is destroyed.
        setAlertDialogRunner({});
        resetTemplateSnapshotSources();
        ::setenv("XDG_DATA_HOME", previousDataHome.constData(), 1);
        store().resetConnection();
    }

    static EquationTemplateStore &store() { return EquationTemplateStore::instance(); }

    bool overlayShown() const
    {
        // One test destroys the parent midway, after which there is nothing to search.
        if (!parent)
            return false;
        // The overlay class has no meta-object of its own: look it up by type.
        for (QWidget *child : parent->findChildren<QWidget *>())
            if (dynamic_cast<TarvequilloBusyOverlay::OverlayWidget *>(child) && child->isVisible())
                return true;
        return false;
    }

    void addTemplate(EquationEditorMode mode)
    {
        // The three pages are handed over whatever the mode is; the mode decides which one is
        // read. The callback counts completed saves, so a saved of 0 means that the flow stopped
        // early.
        EquationTemplateAdd::beginAddTemplate(mode, latexPage, enginePage, visualPage, group, parent.get(),
                                              [this] { ++saved; });
    }

    // The LaTeX preview as the real one behaves: content, record data and a view state.
    QList<double> *useLatexPreview(const QByteArray &data)
    {
        // Returned as a plain pointer and owned by scaleLog, so the list lives as long as the
        // fixture. A second call frees the first list, but by then the renderer that wrote to it
        // has been replaced.
        auto *scales = new QList<double>;
        TemplateSnapshotSources &s = templateSnapshotSources();
        s.previewHasContent = [](EquationPreviewPanel *) { return true; };
        s.previewEquationData = [data](EquationPreviewPanel *) { return data; };
        // The answer comes at once, in the caller's own stack, so with these sources a LaTeX save
        // has finished when addTemplate() returns and the tests need not wait.
        s.exportPreviewViewState = [](EquationPreviewPanel *, auto done, auto) { done(QByteArray("view state")); };
        s.renderLatexViewState = [this, scales](const QByteArray &, double scale, QObject *, auto done, auto) {
            *scales << scale;
            overlayDuringRender = overlayShown();
            // Stands for a picture of 120 by 30 at scale 1, so the size tells the scale used: at 2
            // it is 240 by 60.
            done(pngOfSize(qRound(120 * scale), qRound(30 * scale)));
        };
        scaleLog.reset(scales);
        return scales;
    }

    QList<EquationTemplateEntry> savedEntries() const { return store().templates(group); }

    QTemporaryDir home;
    QObject polls; // dialog watchers that did not fire end with the test
    QByteArray previousDataHome;
    qint64 group = 0;
    std::unique_ptr<QWidget> parent;
    EditAndPreviewPanel *latexPage = nullptr;
    LaTeXEnginePanel *enginePage = nullptr;
    VisualEquationEditorPanel *visualPage = nullptr;
    QStringList alerts;
    bool overlayDuringAlert = false;
    bool overlayDuringRender = false;
    int saved = 0;
    std::unique_ptr<QList<double>> scaleLog;
};

} // namespace

TEST_F(TemplateSaveFlowTest, NothingToSaveEndsWithTheRightAlertAndNoOverlay)
{
    // Group 0 means that none is selected. The page is blank here too, yet the alert speaks of the
    // group, so the group is checked before the content.
    EquationTemplateAdd::beginAddTemplate(EquationEditorMode::LaTeX, latexPage, enginePage, visualPage, 0,
                                          parent.get(), [this] { ++saved; });
    EXPECT_EQ(alerts, QStringList{QStringLiteral("No formula template group selected")});

    // The cases share the same pages and run in this order. The blank engine source must come
    // before the case that inserts "x^2", which would leave it filled.
    const struct
    {
        const char *what;
        EquationEditorMode mode;
        std::function<void()> prepare;
        const char *alert;
    } cases[] = {
        {"blank LaTeX", EquationEditorMode::LaTeX, [this] { latexPage->textEdit()->setPlainText(QStringLiteral("  ")); },
         "Equation content is empty"},
        {"LaTeX the preview cannot lay out", EquationEditorMode::LaTeX,
         [this] { latexPage->textEdit()->setPlainText(QStringLiteral("x")); }, "Equation content is empty"},
        {"blank engine source", EquationEditorMode::LaTeXEngine, [] {}, "Equation content is empty"},
        {"engine source never compiled", EquationEditorMode::LaTeXEngine,
         [this] { enginePage->insertLatex(QStringLiteral("x^2")); }, "Formula Image is empty"},
        {"empty visual document", EquationEditorMode::Visual, [] {}, "Equation content is empty"},
    };
    for (const auto &c : cases) {
        alerts.clear();
        c.prepare();
        addTemplate(c.mode);
        // Comparing the whole list also rules out a second alert for the same failure.
        EXPECT_EQ(alerts, QStringList{QString::fromLatin1(c.alert)}) << c.what;
        EXPECT_FALSE(overlayShown()) << c.what;
    }
    EXPECT_FALSE(overlayDuringAlert);
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(savedEntries().isEmpty());
}

TEST_F(TemplateSaveFlowTest, LatexEquationIsSavedWithItsRenderedThumbnail)
{
    useLatexPreview(QByteArray("record of x"));
    latexPage->textEdit()->setPlainText(QStringLiteral("\\frac{a}{b}"));
    // Starts as true so that the check below fails if the dialog never appears.
    bool overlayWithDialog = true;
    QSize preview;
    // Set up before addTemplate(), which does not return while the naming dialog is open.
    onNextDialog<EquationTemplateEditorDialog>(&polls, [&](EquationTemplateEditorDialog &dialog) {
        overlayWithDialog = overlayShown();
        preview = dialog.previewLabel()->pixmap().size();
        EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("Add"));
        // The name is typed with spaces around it, and the entry is later expected as "a over b":
        // it is trimmed before it is stored.
        QTest::keyClicks(dialog.nameField(), QStringLiteral("  a over b "));
        dialog.confirmButton()->click();
    });
    addTemplate(EquationEditorMode::LaTeX);

    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join(QLatin1Char('|')));
    EXPECT_TRUE(overlayDuringRender);
    EXPECT_FALSE(overlayWithDialog);
    EXPECT_FALSE(preview.isEmpty());
    EXPECT_EQ(saved, 1);
    const QList<EquationTemplateEntry> entries = savedEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().name, QStringLiteral("a over b"));
    EXPECT_EQ(entries.first().data, QByteArray("record of x"));
    // Rendered at the screen's scale.
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    if (qgetenv("QT_SCALE_FACTOR") == "2") {
        EXPECT_EQ(scale, 2.0);
    }
    // One entry in the list means that one picture was rendered and served both the dialog's
    // preview and the store.
    ASSERT_EQ(*scaleLog, QList<double>{scale});
    EXPECT_EQ(QImage::fromData(entries.first().image).width(), qRound(120 * scale));
}

TEST_F(TemplateSaveFlowTest, BlankNamesAndCancelsStoreNothing)
{
    useLatexPreview(QByteArray("record"));
    latexPage->textEdit()->setPlainText(QStringLiteral("y"));
    // A name of spaces counts as blank: the user gets an alert and nothing is stored.
    onNextDialog<EquationTemplateEditorDialog>(&polls, [](EquationTemplateEditorDialog &dialog) {
        dialog.setTemplateName(QStringLiteral("   "));
        dialog.confirmButton()->click();
    });
    addTemplate(EquationEditorMode::LaTeX);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Please input equation name ...")});

    alerts.clear();
    // Cancelling after a valid name was entered has to end silently, unlike the blank name above.
    onNextDialog<EquationTemplateEditorDialog>(&polls, [](EquationTemplateEditorDialog &dialog) {
        dialog.setTemplateName(QStringLiteral("never"));
        dialog.cancelButton()->click();
    });
    addTemplate(EquationEditorMode::LaTeX);
    EXPECT_TRUE(alerts.isEmpty());

    // A failing render service is reported with its own texts.
    templateSnapshotSources().renderLatexViewState = [](const QByteArray &, double, QObject *, auto, auto failed) {
        failed(QStringLiteral("Render"), QString());
    };
    // The failure passes two texts, the second empty, and the alert shows just the first. No
    // watcher is set, because the flow has to end before any naming dialog.
    addTemplate(EquationEditorMode::LaTeX);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Render")});
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(savedEntries().isEmpty());
    EXPECT_FALSE(overlayShown());
}

TEST_F(TemplateSaveFlowTest, EngineOutputThatIsNoPdfGivesAnEmptyImageAlert)
{
    // This is a reference to the shared sources, so a function assigned further down takes effect
    // for the next addTemplate().
    TemplateSnapshotSources &s = templateSnapshotSources();
    s.engineHasRenderedOutput = [](LaTeXEnginePanel *) { return true; };
    s.engineRenderedOutput = [](LaTeXEnginePanel *) { return QByteArray("<svg/>"); };
    s.engineEquationData = [](LaTeXEnginePanel *) { return QByteArray("engine record"); };
    // Answers by the PDF signature: "<svg/>" yields no bytes and leads to the empty image alert,
    // while "%PDF-1.5 page" yields a 50 by 10 picture.
    s.pdfFirstPageToPng = [](const QByteArray &pdf) {
        return pdf.startsWith("%PDF-") ? pngOfSize(50, 10) : QByteArray();
    };
    enginePage->insertLatex(QStringLiteral("x"));
    addTemplate(EquationEditorMode::LaTeXEngine);
    // Rasterising runs on another thread, so the outcome arrives through the event loop and has to
    // be waited for, unlike in the LaTeX tests above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Formula Image is empty")});
    EXPECT_FALSE(overlayDuringAlert);

    // A PDF reaches the naming dialog and is stored with its page image.
    alerts.clear();
    // Just the output changes; the record data and the rasteriser from the first half stay in
    // place.
    s.engineRenderedOutput = [](LaTeXEnginePanel *) { return QByteArray("%PDF-1.5 page"); };
    bool named = false;
    onNextDialog<EquationTemplateEditorDialog>(&polls, [&](EquationTemplateEditorDialog &dialog) {
        named = true;
        dialog.setTemplateName(QStringLiteral("compiled"));
        dialog.confirmButton()->click();
    });
    addTemplate(EquationEditorMode::LaTeXEngine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved == 1; }));
    EXPECT_TRUE(named);
    ASSERT_EQ(savedEntries().size(), 1);
    EXPECT_EQ(savedEntries().first().image, pngOfSize(50, 10));
    EXPECT_EQ(savedEntries().first().data, QByteArray("engine record"));
}

// The flow's callbacks travel with the overlay's handle, which must only
// ever end on the main thread; a callback that notes where its copies end
// shows whether any of them went with the rasterising task.
TEST_F(TemplateSaveFlowTest, RasterisingCarriesNothingOfTheFlowOffTheMainThread)
{
    // A callback that counts how many of its copies are destroyed away from the main thread. The
    // declared destructor suppresses the implicit move constructor, so a move copies too and each
    // instance reports its own end.
    struct NotesItsEnd
    {
        // Atomic because the count may be raised from a worker thread; shared so that the copies
        // add to one total.
        std::shared_ptr<std::atomic<int>> offMain;
        std::shared_ptr<int> saved;
        void operator()() const { ++*saved; }
        ~NotesItsEnd()
        {
            if (offMain && QThread::currentThread() != QCoreApplication::instance()->thread())
                ++*offMain;
        }
    };
    auto offMain = std::make_shared<std::atomic<int>>(0);
    auto stored = std::make_shared<int>(0);
    TemplateSnapshotSources &s = templateSnapshotSources();
    s.engineHasRenderedOutput = [](LaTeXEnginePanel *) { return true; };
    s.engineRenderedOutput = [](LaTeXEnginePanel *) { return QByteArray("%PDF-1.5 page"); };
    s.engineEquationData = [](LaTeXEnginePanel *) { return QByteArray("engine record"); };
    s.pdfFirstPageToPng = [](const QByteArray &) { return pngOfSize(50, 10); };
    enginePage->insertLatex(QStringLiteral("x"));
    onNextDialog<EquationTemplateEditorDialog>(&polls, [&](EquationTemplateEditorDialog &dialog) {
        dialog.setTemplateName(QStringLiteral("compiled"));
        dialog.confirmButton()->click();
    });
    EquationTemplateAdd::beginAddTemplate(EquationEditorMode::LaTeXEngine, latexPage, enginePage, visualPage, group,
                                          parent.get(), NotesItsEnd{offMain, stored});
    ASSERT_TRUE(QTest::qWaitFor([&] { return *stored == 1; }));
    // Lets the worker task finish and be destroyed before the count is read; a copy still held by
    // it would otherwise go unnoticed.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(offMain->load(), 0);
}

TEST_F(TemplateSaveFlowTest, ClosingTheWindowWhileRasterisingOpensNoDialog)
{
    // The first semaphore tells the test that the rasteriser has been entered, the second holds it
    // there until the window is gone. The rasteriser shares their ownership, so they stay valid if
    // the test leaves early.
    auto started = std::make_shared<QSemaphore>();
    auto release = std::make_shared<QSemaphore>();
    TemplateSnapshotSources &s = templateSnapshotSources();
    s.engineHasRenderedOutput = [](LaTeXEnginePanel *) { return true; };
    s.engineRenderedOutput = [](LaTeXEnginePanel *) { return QByteArray("%PDF-1.5"); };
    s.engineEquationData = [](LaTeXEnginePanel *) { return QByteArray("engine record"); };
    s.pdfFirstPageToPng = [started, release](const QByteArray &) {
        started->release();
        release->acquire();
        return pngOfSize(10, 10);
    };
    enginePage->insertLatex(QStringLiteral("x"));
    bool dialogOpened = false;
    onNextDialog<EquationTemplateEditorDialog>(&polls, [&](EquationTemplateEditorDialog &dialog) {
        dialogOpened = true;
        dialog.reject();
    });
    addTemplate(EquationEditorMode::LaTeXEngine);
    // Blocks the main thread without running events. This works because the rasteriser is on
    // another thread; on this one its own acquire would never return.
    ASSERT_TRUE(started->tryAcquire(1, 10000));
    EXPECT_TRUE(overlayShown());
    // Destroys the window with its pages and overlay while the task is still at work. From here on
    // the page pointers must not be used.
    parent.reset();
    release->release();
    QThreadPool::globalInstance()->waitForDone();
    // The finished task hands its result over by an event. Two rounds deliver it and whatever it
    // posts in turn, so a dialog opened too late would be seen.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogOpened);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(saved, 0);
}

TEST_F(TemplateSaveFlowTest, RenamingKeepsImageAndDataAndMovesToTheGivenGroup)
{
    const QByteArray image = pngOfSize(30, 10);
    // Starts with a zero byte and ends with 0xff to show that the record is stored as binary. The
    // length of 9 must be given, since a plain C string would end at the first byte.
    const QByteArray data("\x00\x01record\xff", 9);
    ASSERT_TRUE(store().addTemplate(QStringLiteral("Before"), image, data, group));
    const EquationTemplateEntry entry = savedEntries().first();
    const qint64 other = store().addGroup(QStringLiteral("Other"), EquationEditorMode::LaTeX);

    QString shownName;
    onNextDialog<EquationTemplateEditorDialog>(&polls, [&](EquationTemplateEditorDialog &dialog) {
        // The dialog selects the old name when it opens. Typing before that could add to "Before"
        // instead of replacing it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.nameField()->hasSelectedText(); }));
        shownName = dialog.nameField()->selectedText();
        QTest::keyClicks(dialog.nameField(), QStringLiteral("After"));
        dialog.confirmButton()->click();
    });
    // The entry belongs to one group and the call names another, so this single call both renames
    // and moves it.
    EquationTemplateAdd::beginModifyTemplate(entry, other, parent.get(), [this] { ++saved; });
    EXPECT_EQ(shownName, QStringLiteral("Before"));
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(savedEntries().isEmpty());
    const QList<EquationTemplateEntry> moved = store().templates(other);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.first().name, QStringLiteral("After"));
    EXPECT_EQ(moved.first().image, image);
    EXPECT_EQ(moved.first().data, data);

    EXPECT_TRUE(EquationTemplateAdd::deleteTemplate(moved.first()));
    // The second deletion finds no such entry and reports false, so the result tells whether
    // something was removed.
    EXPECT_FALSE(EquationTemplateAdd::deleteTemplate(moved.first()));
}

TEST_F(TemplateSaveFlowTest, GroupsAreAddedRenamedAndRefusedWithAlerts)
{
    qint64 added = 0;
    // Prepares the answer to the next group dialog. Call it before the begin function, which does
    // not return until the dialog has closed.
    const auto name = [this](const QString &text) {
        onNextDialog<EquationTemplateGroupEditorDialog>(&polls, [text](EquationTemplateGroupEditorDialog &dialog) {
            dialog.setGroupName(text);
            dialog.confirmButton()->click();
        });
    };
    name(QStringLiteral(" Physics "));
    // The name was given as " Physics " and is read back without the spaces.
    EquationTemplateAdd::beginAddGroup(EquationEditorMode::Visual, parent.get(), [&](qint64 id) { added = id; });
    ASSERT_GT(added, 0);
    ASSERT_EQ(store().groups(EquationEditorMode::Visual).first().name, QStringLiteral("Physics"));

    const struct
    {
        QString text;
        const char *alert;
    } refusals[] = {
        {QStringLiteral("  "), "Please input equation group name ..."},
        {QStringLiteral("Physics"), "A formula template group of this name already exists"},
    };
    for (const auto &r : refusals) {
        alerts.clear();
        name(r.text);
        // The callback must not run for a refused name, so reaching it is a failure in itself.
        EquationTemplateAdd::beginAddGroup(EquationEditorMode::Visual, parent.get(), [](qint64) { FAIL(); });
        EXPECT_EQ(alerts, QStringList{QString::fromLatin1(r.alert)});
    }

    // A rename to another group's name is refused by name; to its own name it is kept.
    const qint64 other = store().addGroup(QStringLiteral("Optics"), EquationEditorMode::Visual);
    ASSERT_GT(other, 0);
    alerts.clear();
    name(QStringLiteral("Optics"));
    EquationTemplateAdd::beginModifyGroup(added, QStringLiteral("Physics"), EquationEditorMode::Visual, parent.get(),
                                          [] { FAIL(); });
    EXPECT_EQ(alerts, QStringList{QStringLiteral("A formula template group of this name already exists")});
    name(QStringLiteral("Physics"));
    EquationTemplateAdd::beginModifyGroup(added, QStringLiteral("Physics"), EquationEditorMode::Visual, parent.get(),
                                          [this] { ++saved; });
    EXPECT_EQ(saved, 1);
    // Removes the second group, so that "Mechanics" is read back below from the one visual group
    // left.
    ASSERT_TRUE(EquationTemplateAdd::deleteGroup(other));
    // The same name in another mode is another group.
    name(QStringLiteral("Physics"));
    qint64 elsewhere = 0;
    EquationTemplateAdd::beginAddGroup(EquationEditorMode::LaTeX, parent.get(), [&](qint64 id) { elsewhere = id; });
    EXPECT_GT(elsewhere, 0);

    name(QStringLiteral("Mechanics"));
    EquationTemplateAdd::beginModifyGroup(added, QStringLiteral("Physics"), EquationEditorMode::Visual, parent.get(),
                                          [this] { ++saved; });
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(store().groups(EquationEditorMode::Visual).first().name, QStringLiteral("Mechanics"));
    EXPECT_TRUE(EquationTemplateAdd::deleteGroup(added));
    // The id 0 stands for no group and has to be refused rather than treated as a match.
    EXPECT_FALSE(EquationTemplateAdd::deleteGroup(0));
}

// Each naming dialog has the window as parent; the window closes while the
// dialog runs.
TEST_F(TemplateSaveFlowTest, ClosingTheWindowWhileNamingStoresNothing)
{
    ASSERT_TRUE(store().addTemplate(QStringLiteral("Kept"), pngOfSize(30, 10), QByteArray("record"), group));
    const EquationTemplateEntry entry = savedEntries().first();
    // Read before the flows run, to compare names and count with what the store holds afterwards.
    const QList<EquationTemplateGroupInfo> groups = store().groups(EquationEditorMode::LaTeX);
    useLatexPreview(QByteArray("record of x"));
    latexPage->textEdit()->setPlainText(QStringLiteral("x"));
    // Each flow gets the window as dialog parent. The editor pages belong to the fixture's own
    // parent, so they outlive the window deleted in each round.
    const struct
    {
        const char *flow;
        std::function<void(QWidget *)> begin;
    } flows[] = {
        {"add template",
         [&](QWidget *window) {
             EquationTemplateAdd::beginAddTemplate(EquationEditorMode::LaTeX, latexPage, enginePage, visualPage, group,
                                                   window, [this] { ++saved; });
         }},
        {"modify template",
         [&](QWidget *window) { EquationTemplateAdd::beginModifyTemplate(entry, group, window, [this] { ++saved; }); }},
        {"add group",
         [&](QWidget *window) {
             EquationTemplateAdd::beginAddGroup(EquationEditorMode::LaTeX, window, [this](qint64) { ++saved; });
         }},
        {"modify group",
         [&](QWidget *window) {
             EquationTemplateAdd::beginModifyGroup(group, QStringLiteral("Saved here"), EquationEditorMode::LaTeX,
                                                   window, [this] { ++saved; });
         }},
    };
    for (const auto &f : flows) {
        SCOPED_TRACE(f.flow);
        // A plain pointer, because the watcher deletes the window while the flow is still running;
        // an owning pointer here would delete it a second time.
        auto *window = new QWidget;
        window->resize(400, 300);
        window->show();
        bool ran = false;
        // Turns null when the dialog is destroyed, which shows that the dialog went as a child of
        // the window.
        QPointer<QDialog> shown;
        // Watching for QDialog lets one watcher serve both kinds of naming dialog.
        onNextDialog<QDialog>(&polls, [&](QDialog &dialog) {
            ran = true;
            shown = &dialog;
            // A new, valid name is entered first, so a flow that wrongly carried on would have
            // something to store and be caught.
            if (auto *named = qobject_cast<EquationTemplateEditorDialog *>(&dialog))
                named->setTemplateName(QStringLiteral("Renamed"));
            if (auto *named = qobject_cast<EquationTemplateGroupEditorDialog *>(&dialog))
                named->setGroupName(QStringLiteral("Renamed"));
            // Deletes the dialog from inside its own modal run. When that run returns, the flow
            // may touch neither the dialog nor the window.
            delete window;
        });
        f.begin(window);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(shown.isNull()); // it went with the window
        EXPECT_TRUE(alerts.isEmpty());
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(savedEntries().size(), 1);
    EXPECT_EQ(savedEntries().first().name, QStringLiteral("Kept"));
    const QList<EquationTemplateGroupInfo> after = store().groups(EquationEditorMode::LaTeX);
    ASSERT_EQ(after.size(), groups.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].name, groups[i].name);
}

namespace {

// The view-state render stand-in on a free loopback port, both view-state
// services pointed at it.
class RenderStandIn
{
public:
    RenderStandIn()
    {
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The port
        // chosen is read from the program's output below.
        process.start(QStringLiteral(TQ_SERVICEHOST_EXE), {QStringLiteral("--port"), QStringLiteral("0")});
        while (port == 0 && process.waitForReadyRead(10000)) {
            const QByteArray line = process.readLine();
            // The prefix is 13 characters long, so "listening on 40123" gives 40123. If no such
            // line comes within the time limit the port stays 0, which the tests check first.
            if (line.startsWith("listening on "))
                port = line.mid(13).trimmed().toInt();
        }
        QSettings().setValue(QStringLiteral("services/latexViewStateUrl"),
                             QStringLiteral("http://127.0.0.1:%1/latexViewState").arg(port));
        QSettings().setValue(QStringLiteral("services/visualViewStateUrl"),
                             QStringLiteral("http://127.0.0.1:%1/visualViewState").arg(port));
    }
    ~RenderStandIn()
    {
        // The addresses sit in the application's settings and would outlast the process, so they
        // are removed before it is ended.
        QSettings().remove(QStringLiteral("services/latexViewStateUrl"));
        QSettings().remove(QStringLiteral("services/visualViewStateUrl"));
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
    int port = 0;
};

// The copy picture of a view state, at the screen's scale: the service's
// print-resolution PNG, stamped with its resolution.
template <typename Client, typename Call>
QImage printPicture(Call call, const QByteArray &viewState, double scale)
{
    QImage picture;
    // Set by success and failure alike, so that a refused request ends the wait at once. A failure
    // or a timeout gives a null picture, which expectOnePixelAPoint() turns into a test failure.
    bool answered = false;
    (Client::instance().*call)(
        viewState, 0, scale,
        [&](const ServiceRenderResult &result) {
            picture = QImage::fromData(result.content, "PNG");
            answered = true;
        },
        [&](const QString &, const QString &) { answered = true; }, nullptr);
    if (!QTest::qWaitFor([&] { return answered; }, 30000))
        return {};
    return picture;
}

// A thumbnail is one pixel a point times the screen's scale, as the seeded
// ones are, whatever resolution the copy pictures come at.
void expectOnePixelAPoint(const QImage &thumbnail, const QImage &print, double scale)
{
    ASSERT_FALSE(print.isNull());
    // PNG stores dots per metre, and an inch is 0.0254 m: 23622 dots per metre make about 600 per
    // inch.
    const double printPpi = print.dotsPerMeterX() * 0.0254;
    // The print has to be finer than the thumbnail, or a thumbnail stored at print size would pass
    // as well.
    ASSERT_GT(printPpi, 72.0 * scale);
    // Width in points times the scale: 1000 pixels at 600 per inch are 120 points, so 240 pixels
    // at scale 2. Two pixels are allowed for rounding.
    EXPECT_NEAR(thumbnail.width(), print.width() * 72.0 / printPpi * scale, 2.0);
    EXPECT_NEAR(thumbnail.height(), print.height() * 72.0 / printPpi * scale, 2.0);
}

} // namespace

TEST_F(TemplateSaveFlowTest, LatexEquationIsSavedThroughTheRealPreviewAndRenderService)
{
    RenderStandIn standIn;
    ASSERT_GT(standIn.port, 0);
    latexPage->resize(600, 400);
    latexPage->textEdit()->setPlainText(QStringLiteral("\\frac{a}{b}"));
    // The preview lays out the typed text on its own time. Saving earlier would end in the alert
    // for empty content.
    ASSERT_TRUE(QTest::qWaitFor([&] { return latexPage->previewPanel()->hasRenderableContent(); }, 30000));

    // Watch the real calls: the view state handed on and the scale asked for.
    TemplateSnapshotSources &s = templateSnapshotSources();
    QByteArray viewState;
    QList<double> scales;
    // The capture copies the real function before the assignment replaces it, so the wrapper
    // passes the call on instead of calling itself.
    s.exportPreviewViewState = [&viewState, real = s.exportPreviewViewState](EquationPreviewPanel *panel, auto done,
                                                                              auto failed) {
        real(panel, [&viewState, done](const QByteArray &bytes) { viewState = bytes; done(bytes); }, failed);
    };
    // Kept apart from the wrapper so that the comparison picture further down can be rendered
    // without being logged.
    const auto realRender = s.renderLatexViewState;
    s.renderLatexViewState = [&scales, realRender](const QByteArray &bytes, double scale, QObject *context, auto done,
                                                   auto failed) {
        scales << scale;
        realRender(bytes, scale, context, done, failed);
    };

    bool named = false;
    QSize preview;
    onNextDialog<EquationTemplateEditorDialog>(&polls, [&](EquationTemplateEditorDialog &dialog) {
        named = true;
        preview = dialog.previewLabel()->pixmap().size();
        dialog.setTemplateName(QStringLiteral("a over b"));
        dialog.confirmButton()->click();
    });
    addTemplate(EquationEditorMode::LaTeX);
    // An alert ends the wait too, so a failed save shows its message at once instead of running
    // into the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved == 1 || !alerts.isEmpty(); }, 30000));
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join(QLatin1Char('|')));
    EXPECT_TRUE(named);
    EXPECT_FALSE(preview.isEmpty());
    const QList<EquationTemplateEntry> entries = savedEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().latex, QStringLiteral("\\frac{a}{b}"));
    const QImage thumbnail = QImage::fromData(entries.first().image, "PNG");
    ASSERT_FALSE(thumbnail.isNull());
    // At the screen's scale: compared with the same view state at scale 1.
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The flow asks for one rendering, at the screen's scale; stretching a picture made at scale 1
    // would give a matching size but fail here.
    EXPECT_EQ(scales, QList<double>{scale});
    QImage atOne;
    // Renders the very view state the flow exported, so the two sizes differ by scale alone.
    realRender(viewState, 1.0, nullptr, [&](const QByteArray &png) { atOne = QImage::fromData(png, "PNG"); },
               [](const QString &, const QString &) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !atOne.isNull(); }, 30000));
    EXPECT_NEAR(thumbnail.width(), atOne.width() * scale, 2.0);
    EXPECT_NEAR(thumbnail.height(), atOne.height() * scale, 2.0);
    expectOnePixelAPoint(
        thumbnail, printPicture<LaTeXVantirRenderClient>(&LaTeXVantirRenderClient::renderContent, viewState, scale),
        scale);
}

TEST_F(TemplateSaveFlowTest, VisualEquationIsSavedWithItsRecordAndAThumbnailOfItsViewState)
{
    RenderStandIn standIn;
    ASSERT_GT(standIn.port, 0);
    VisualEquationEditorCore *core = visualPage->visualEngine()->editorCore();
    ASSERT_NE(core, nullptr);
    auto scene = core->typesetScene();
    ASSERT_TRUE(scene);
    // a/b + sqrt(x), as the palette and keys build it.
    const TextAttribute a = TypesetScene::defaultAttribute();
    auto text = [&](const std::u16string &t) { return makeTextModel(*scene, t, a); };
    auto letters = [&](const std::u16string &t) { return makePhraseModel({text(t)}); };
    // Builds the phrase with a text run before, between and after the two constructs. The outer
    // runs are empty because nothing is typed there.
    ASSERT_TRUE(scene->cursor()->insertModel(makePhraseModelView(
        {text(u""), EquationConstruct::Fraction::makeModel(*scene, letters(u"a"), letters(u"b"), a, false), text(u"+"),
         EquationConstruct::SquareRoot::makeModel(*scene, letters(u"x"), a), text(u"")})));
    ASSERT_FALSE(visualPage->isEmpty());

    TemplateSnapshotSources &s = templateSnapshotSources();
    QByteArray viewState;
    // Keeps a copy of the exported bytes on their way through, for the comparison renderings
    // below.
    s.exportVisualViewState = [&viewState, real = s.exportVisualViewState](VisualEquationEditorPanel *panel, auto done,
                                                                            auto failed) {
        real(panel, [&viewState, done](const QByteArray &bytes) { viewState = bytes; done(bytes); }, failed);
    };
    QSize preview;
    onNextDialog<EquationTemplateEditorDialog>(&polls, [&](EquationTemplateEditorDialog &dialog) {
        preview = dialog.previewLabel()->pixmap().size();
        dialog.setTemplateName(QStringLiteral("a over b plus root x"));
        dialog.confirmButton()->click();
    });
    addTemplate(EquationEditorMode::Visual);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved == 1 || !alerts.isEmpty(); }, 30000));
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join(QLatin1Char('|')));
    EXPECT_FALSE(preview.isEmpty());
    const QList<EquationTemplateEntry> entries = savedEntries();
    ASSERT_EQ(entries.size(), 1);
    // The record is the page's own (version 4, the native document inside).
    EXPECT_EQ(entries.first().data, visualPage->equationRecordData());
    const QImage thumbnail = QImage::fromData(entries.first().image, "PNG");
    ASSERT_FALSE(thumbnail.isNull());
    // The visual view state drawn at the screen's scale, with ink in it.
    ASSERT_FALSE(viewState.isEmpty());
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    QImage atOne;
    s.renderVisualViewState(viewState, 1.0, nullptr, [&](const QByteArray &png) { atOne = QImage::fromData(png, "PNG"); },
                            [](const QString &, const QString &) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !atOne.isNull(); }, 30000));
    EXPECT_NEAR(thumbnail.width(), atOne.width() * scale, 2.0);
    EXPECT_NEAR(thumbnail.height(), atOne.height() * scale, 2.0);
    expectOnePixelAPoint(
        thumbnail,
        printPicture<VisualEquationCloudClient>(&VisualEquationCloudClient::renderViewState, viewState, scale), scale);
    int ink = 0;
    // Adds one for each pixel that is more than half opaque. The size checks alone would also
    // accept a fully transparent picture.
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x)
            ink += qAlpha(thumbnail.pixel(x, y)) > 128;
    EXPECT_GT(ink, 20);
}
