// Closing an office editor window: the moment of export.
#include "office/window/OfficeEquationEditorWindow.h"

#include "ui/tests/TestApplication.h"
#include "office/window/tests/AlertRecorder.h"
#include "cmake/TqQtWait.h"
#include "proto/Schemas.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Written in the recorder's "title | text" form.
const QString kQuestion = QStringLiteral("Export Equation | Are you sure you want to export this equation?");

// The version decides how the text is treated: the tests use 3 for LaTeX that gets typeset and 5
// for engine source.
OvexIM::Node::Equation record(int version, const char *latex)
{
    OvexIM::Node::Equation equation;
    equation.set_version(version);
    equation.set_latex(latex);
    return equation;
}

// A window whose LaTeX preview holds a typeset formula.
QPointer<OfficeEquationEditorWindow> exportableWindow()
{
    // A QPointer, because the window deletes itself after an accepted close and the pointer then
    // turns null. The result may not be ready on return, so callers wait for hasExportableResult
    // before closing.
    QPointer<OfficeEquationEditorWindow> window = new OfficeEquationEditorWindow(nullptr);
    window->loadOfficeEquation(record(3, "\\frac{a}{b}"));
    window->show();
    return window;
}

} // namespace

TEST(OfficeEquationEditorWindow, IsTheEditorWindowOfOneEdit)
{
    testApplication();
    auto context = std::make_shared<OfficeEquationEditorWindow::Context>();
    QPointer<OfficeEquationEditorWindow> window = new OfficeEquationEditorWindow(context);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Equation Editor"));
    EXPECT_EQ(window->size(), QSize(1230, 640));
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window->editContext(), context);
    EXPECT_FALSE(window->isExportInProgress());
    delete window;
    // Back to the test's own reference: the destroyed window has given up its share.
    EXPECT_EQ(context.use_count(), 1);
}

TEST(OfficeEquationEditorWindow, EmptyEditorClosesAtOnceWithoutQuestion)
{
    testApplication();
    AlertRecorder alerts;
    QPointer<OfficeEquationEditorWindow> window = new OfficeEquationEditorWindow(nullptr);
    QSignalSpy exports(window.data(), &OfficeEquationEditorWindow::exportRequested);
    window->show();
    EXPECT_TRUE(window->close());
    // Deletion after a close is deferred to the event loop, so the pointer is polled rather than
    // checked at once.
    TQ_TRY_VERIFY(window.isNull());
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_EQ(exports.count(), 0);
}

TEST(OfficeEquationEditorWindow, ContentThatCannotBeExportedKeepsTheWindow)
{
    testApplication();
    AlertRecorder alerts;
    // Engine source without a compiled result.
    QPointer<OfficeEquationEditorWindow> window = new OfficeEquationEditorWindow(nullptr);
    window->loadOfficeEquation(record(5, "x^2"));
    window->show();
    // Makes sure the refusal below comes from the missing result; an empty editor would simply
    // close.
    ASSERT_FALSE(window->isEditorEmpty());
    EXPECT_FALSE(window->close());
    EXPECT_EQ(alerts.shown, QStringList{QStringLiteral("Tarvequillo | Cannot export this equation yet.")});
    EXPECT_FALSE(window.isNull());
    // The refused close did not delete the window, so the test has to.
    delete window;
}

TEST(OfficeEquationEditorWindow, NoClosesWithoutExportYesKeepsTheWindowUntilTheOwnerIsDone)
{
    testApplication();
    {
        // The inner scope matters: the recorder's destructor clears the shared dialog runner. If
        // it ended after the second recorder was created, it would remove that one's answers too.
        AlertRecorder no(QDialog::Rejected);
        QPointer<OfficeEquationEditorWindow> window = exportableWindow();
        QSignalSpy exports(window.data(), &OfficeEquationEditorWindow::exportRequested);
        // Typesetting may take a while, hence up to 60 seconds. Closing earlier would give the
        // "cannot export" warning instead of the question.
        TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
        EXPECT_TRUE(window->close());
        TQ_TRY_VERIFY(window.isNull());
        EXPECT_EQ(no.shown, QStringList{kQuestion});
        EXPECT_EQ(exports.count(), 0);
    }
    AlertRecorder yes(QDialog::Accepted);
    QPointer<OfficeEquationEditorWindow> window = exportableWindow();
    QSignalSpy exports(window.data(), &OfficeEquationEditorWindow::exportRequested);
    TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
    // Even after Yes, close() returns false, because the window stays open for its owner to finish
    // the export.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(exports.count(), 1);
    EXPECT_EQ(exports.at(0).at(0).value<OfficeEquationEditorWindow *>(), window.data());
    EXPECT_TRUE(window->isExportInProgress());

    // While the export runs a close is ignored without a question.
    EXPECT_FALSE(window->close());
    // Both counts stay at 1: the repeated close neither asked nor sent a second request.
    EXPECT_EQ(yes.shown.size(), 1);
    EXPECT_EQ(exports.count(), 1);

    // A failed export: closing asks again.
    window->clearExportInProgress();
    EXPECT_FALSE(window->close());
    // With the flag cleared, the close takes the full path again, so questions and requests both
    // go from 1 to 2.
    EXPECT_EQ(yes.shown.size(), 2);
    EXPECT_EQ(exports.count(), 2);

    // Done: the close goes through without asking.
    window->markExportDone();
    EXPECT_TRUE(window->close());
    TQ_TRY_VERIFY(window.isNull());
    // Still 2 questions: the approved close skipped the question although the equation was still
    // there.
    EXPECT_EQ(yes.shown.size(), 2);
}
