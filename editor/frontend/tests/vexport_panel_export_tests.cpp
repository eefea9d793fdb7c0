// The page's exports: the native document and the view state, delivered on
// the main thread after the call returns, also while the user types and
// after the page is gone.
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateReader.h"

#include "cmake/TqQtWait.h"

#include <QApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The static pointer creates the application on the first call and hands out the same one later.
// It also tells the checks below which thread is the main one.
QApplication &app()
{
    static int argc = 1;
    static char name[] = "editor_frontend_export_tests";
    static char *argv[] = {name, nullptr};
    static auto *application = new QApplication(argc, argv);
    return *application;
}

// Reaches through the panel to the scene, so that a test can compare an export with the source or
// damage it on purpose.
std::shared_ptr<TypesetScene> sceneOf(VisualEquationEditorPanel &panel)
{
    return panel.visualEngine()->editorCore()->typesetScene();
}

// Counts the calls instead of flagging them, so that a second delivery shows. Once onMainThread is
// false, later calls cannot set it back.
struct Delivery {
    int done = 0;
    int failed = 0;
    bool onMainThread = true;
    QByteArray bytes;
};

// Both callbacks hold the shared pointer, so the record stays alive until they have run, even when
// the panel or the caller's own reference is gone.
void requestExport(const VisualEquationEditorPanel &panel, const std::shared_ptr<Delivery> &d)
{
    panel.exportViewState(
        [d](const QByteArray &bytes) {
            ++d->done;
            d->bytes = bytes;
            d->onMainThread = d->onMainThread && QThread::currentThread() == app().thread();
        },
        [d] {
            ++d->failed;
            d->onMainThread = d->onMainThread && QThread::currentThread() == app().thread();
        });
}

std::vector<uint8_t> bytesOf(const QByteArray &b)
{
    return std::vector<uint8_t>(b.begin(), b.end());
}

// Types through the widget as a user would, and compares the export with the scene's own model
// byte for byte.
TEST(VisualEditorExport, TheDocumentIsALineListOfTheScene)
{
    app();
    VisualEquationEditorPanel panel;
    ASSERT_NE(panel.editorWidget(), nullptr);
    QTest::keyClicks(panel.editorWidget(), QStringLiteral("ab"));
    const QByteArray wire = panel.exportDocument();
    EquationModel::View view;
    ASSERT_TRUE(view.ParseFromArray(wire.constData(), int(wire.size())));
    EXPECT_EQ(view.view_type(), EquationModel::ViewType_LineList);
    EXPECT_EQ(view.SerializeAsString(), sceneOf(panel)->toModel().SerializeAsString());
}

TEST(VisualEditorExport, TheViewStateArrivesLaterOnTheMainThreadAlsoWithoutThePage)
{
    app();
    // On the heap, because it has to be deleted while the export is still under way.
    auto *panel = new VisualEquationEditorPanel;
    ASSERT_NE(panel->editorWidget(), nullptr);
    QTest::keyClicks(panel->editorWidget(), QStringLiteral("x+1"));
    std::vector<uint8_t> expected;
    // Written directly from the scene before the request, as the scene may be gone when the
    // delivery arrives.
    ASSERT_TRUE(sceneOf(*panel)->exportViewState(expected));

    auto d = std::make_shared<Delivery>();
    requestExport(*panel, d);
    EXPECT_EQ(d->done, 0); // never inside the call
    delete panel;
    TQ_TRY_COMPARE(d->done, 1);
    // Handles what is still queued, so that a second delivery would be counted before the next
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(d->done, 1);
    EXPECT_EQ(d->failed, 0);
    EXPECT_TRUE(d->onMainThread);
    EXPECT_EQ(bytesOf(d->bytes), expected);
}

// A failure must arrive like a result: after the call, once, and on the main thread.
TEST(VisualEditorExport, AFailingExportCallsFailedOnceOnTheMainThread)
{
    app();
    VisualEquationEditorPanel panel;
    ASSERT_NE(panel.editorWidget(), nullptr);
    auto scene = sceneOf(panel);
    // A row without its Text cannot be written.
    scene->rootPile->insertRows(1, {std::make_shared<SubPhrase>(scene, TypesetScene::defaultAttribute())});
    auto d = std::make_shared<Delivery>();
    requestExport(panel, d);
    // Looked at before the event loop runs, so a callback made inside the call would be caught
    // here.
    EXPECT_EQ(d->failed, 0);
    TQ_TRY_COMPARE(d->failed, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->failed, 1);
    EXPECT_EQ(d->done, 0);
    EXPECT_TRUE(d->onMainThread);

    // Without a core the engine answers at once.
    VisualEquationEditorEngine engine;
    int failed = 0;
    engine.exportViewState([](const QByteArray &) { ADD_FAILURE(); }, [&failed] { ++failed; });
    // There is no event loop turn before this check, so the callback has to run inside the call
    // here, unlike with a panel.
    EXPECT_EQ(failed, 1);
}

// Asks for an export after each key while earlier ones may still be under way. Each must show the
// line as it was at its own request, not a later or half-changed one.
TEST(VisualEditorExport, ExportsWhileTypingAreEachConsistent)
{
    app();
    VisualEquationEditorPanel panel;
    ASSERT_NE(panel.editorWidget(), nullptr);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    std::vector<std::pair<int, std::shared_ptr<Delivery>>> requests;
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(panel.editorWidget(), typed.at(i).toLatin1());
        auto d = std::make_shared<Delivery>();
        requestExport(panel, d);
        // Remembers how many characters were typed at the time of this request: 1 for the first,
        // 36 for the last.
        requests.emplace_back(i + 1, d);
        // Runs the event loop after the keys 1, 6, 11 and so on, so some deliveries mix with the
        // typing and others wait until it is over.
        if (i % 5 == 0)
            QCoreApplication::processEvents(); // some arrive while typing goes on
    }
    for (auto &[count, d] : requests) {
        // Waits for this one delivery. Those that came in while typing already have their count
        // and pass at once.
        TQ_TRY_COMPARE(d->done, 1);
        EXPECT_EQ(d->failed, 0);
        std::string error;
        auto doc = ViewStateReader::read(bytesOf(d->bytes), &error);
        ASSERT_TRUE(doc) << error;
        ASSERT_EQ(doc->root.children.size(), 1u);
        // Letters and digits stay in a single text, so the line has one child, and its glyphs can
        // be counted against the typed characters.
        ASSERT_EQ(doc->root.children[0].children.size(), 1u);
        // The stream shows the line as it was when the export was asked for.
        EXPECT_EQ(doc->root.children[0].children[0].glyphs.size(), size_t(count));
    }
}

} // namespace
