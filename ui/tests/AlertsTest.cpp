/*
 * Drives the alert and question dialogs without anyone at the screen. Each test installs a runner
 * that is handed the QDialog, usually records it as a Seen, acts on it and returns the code that
 * the alert functions take as its result. The runner is shared state, so RunnerScope clears it at
 * the end of a scope, before the locals it captured by reference go away. Tests with worker
 * threads keep the main thread going with waitUntil, since that is where the dialogs must open.
 */
#include "ui/AlertDialogRunner.h"
#include "ui/TarvequilloAlerts.h"
#include "TestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// What a runner saw of one dialog.
struct Seen
{
    QString className;
    QString badge;
    QString title;
    QStringList buttons;
    QString defaultButton;
    QStringList items;
    // Compared by address only, because the widget may be gone by the time a test looks.
    QWidget *parent = nullptr;
    bool onMainThread = false;
};

// Copies everything into plain values while the dialog is alive, since the tests check them after
// the runner has returned. The badge is found by object name, the list and buttons by type.
Seen inspect(QDialog &dialog)
{
    Seen seen;
    seen.className = QString::fromLatin1(dialog.metaObject()->className());
    if (auto *badge = dialog.findChild<QLabel *>(QStringLiteral("tarvequilloAlertBadge")))
        seen.badge = badge->text();
    seen.title = dialog.windowTitle();
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        // The order is that of the child tree, not of the screen, so an expected list such as No,
        // Yes depends on how the dialog builds its children.
        seen.buttons << button->text();
        if (button->isDefault())
            seen.defaultButton = button->text();
    }
    if (auto *list = dialog.findChild<QListWidget *>()) {
        for (int i = 0; i < list->count(); ++i)
            seen.items << list->item(i)->text();
    }
    seen.parent = dialog.parentWidget();
    seen.onMainThread = QThread::currentThread() == qApp->thread();
    return seen;
}

QPushButton *buttonNamed(QDialog &dialog, const char *objectName)
{
    // Null if no button carries that object name, so a caller must pass a name that the dialog at
    // hand uses.
    return dialog.findChild<QPushButton *>(QLatin1String(objectName));
}

// Installs a runner for one test and removes it afterwards.
class RunnerScope
{
public:
    explicit RunnerScope(AlertDialogRunner runner) { setAlertDialogRunner(std::move(runner)); }
    // An empty runner replaces the lambda, so that no later dialog calls into captured locals of a
    // finished test.
    ~RunnerScope() { setAlertDialogRunner({}); }
};

// click() runs the connected slots before it returns, so result() already holds the code that the
// runner has to hand back, even though the dialog was never shown.
int pressPrimary(QDialog &dialog)
{
    buttonNamed(dialog, "tarvequilloAlertPrimaryButton")->click();
    return dialog.result();
}

} // namespace

TEST(Alerts, DialogsShowTheirKindsBadgesAndButtons)
{
    // Declared before the scope: locals are destroyed in reverse order, so the list outlives the
    // runner that appends to it.
    QList<Seen> seen;
    RunnerScope scope([&](QDialog &d) {
        seen << inspect(d);
        return pressPrimary(d);
    });
    showInfoAlert(nullptr, QStringLiteral("Tarvequillo"), QStringLiteral("Done"));
    showWarningAlert(nullptr, QStringLiteral("Tarvequillo"), QStringLiteral("Failed"));
    showAlert(nullptr, 7, QStringLiteral("T"), QStringLiteral("any non-zero kind warns"));
    EXPECT_TRUE(askQuestion(nullptr, QStringLiteral("Export Equation"), QStringLiteral("Sure?")));
    // ASSERT rather than EXPECT, because the indexing below needs all four entries.
    ASSERT_EQ(seen.size(), 4);

    EXPECT_EQ(seen[0].className, QStringLiteral("TarvequilloAlertDialog"));
    // U+2713 is the check mark.
    EXPECT_EQ(seen[0].badge, QString(QChar(0x2713)));
    EXPECT_EQ(seen[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(seen[0].defaultButton, QStringLiteral("OK"));
    EXPECT_EQ(seen[1].badge, QStringLiteral("!"));
    EXPECT_EQ(seen[2].badge, QStringLiteral("!"));

    EXPECT_EQ(seen[3].className, QStringLiteral("TarvequilloQuestionDialog"));
    EXPECT_EQ(seen[3].badge, QStringLiteral("?"));
    EXPECT_EQ(seen[3].title, QStringLiteral("Export Equation"));
    EXPECT_EQ(seen[3].buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
    EXPECT_EQ(seen[3].defaultButton, QStringLiteral("No"));
}

TEST(Alerts, QuestionAnswers)
{
    struct Case { const char *name; std::function<void(QDialog &)> act; bool expected; };
    // The key and close cases show the dialog first. QDialog passes Enter on to its default button
    // only while that button is visible, so on a hidden dialog the Enter case would prove nothing.
    const QList<Case> cases{
        {"yes", [](QDialog &d) { buttonNamed(d, "tarvequilloAlertPrimaryButton")->click(); }, true},
        {"no", [](QDialog &d) { buttonNamed(d, "tarvequilloAlertSecondaryButton")->click(); }, false},
        {"escape", [](QDialog &d) { d.show(); QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"enter picks the default No", [](QDialog &d) { d.show(); QTest::keyClick(&d, Qt::Key_Return); }, false},
        {"closed", [](QDialog &d) { d.show(); d.close(); }, false},
    };
    for (const Case &c : cases) {
        // A new scope for each case, so that the runner refers to the current c and is removed
        // before the next one.
        RunnerScope scope([&](QDialog &d) {
            c.act(d);
            return d.result();
        });
        EXPECT_EQ(askQuestion(nullptr, QStringLiteral("Q"), QStringLiteral("?")), c.expected) << c.name;
    }
}

// askQuestion blocks the worker until the dialog is answered on the main thread, so the main
// thread must wait in waitUntil first. Joining the worker straight away would leave both threads
// waiting for each other.
TEST(Alerts, QuestionFromWorkerThreadReturnsTheAnswer)
{
    QList<Seen> seen;
    RunnerScope scope([&](QDialog &d) {
        seen << inspect(d);
        return pressPrimary(d);
    });
    // Only this flag is read while the worker runs. The plain bool answer is read after join(),
    // which orders the worker's write before the read.
    std::atomic<bool> done{false};
    bool answer = false;
    std::thread worker([&] {
        answer = askQuestion(nullptr, QStringLiteral("Q"), QStringLiteral("From a worker"));
        done = true;
    });
    const bool finished = waitUntil([&] { return done.load(); });
    // Joined before the first ASSERT, since a failed ASSERT returns from the test and destroying a
    // joinable std::thread ends the program.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(answer);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].onMainThread);
}

TEST(Alerts, AlertFromWorkerReturnsAtOnceAndOpensOnMainThread)
{
    QList<Seen> seen;
    RunnerScope scope([&](QDialog &d) {
        seen << inspect(d);
        return pressPrimary(d);
    });
    QWidget window;
    // The alert is given a child widget, to show that the dialog is parented to the top-level
    // window and not to the child itself.
    auto *child = new QWidget(&window);
    std::thread worker([&] {
        showWarningAlert(child, QStringLiteral("W"), QStringLiteral("from a pool thread"));
        showDetailAlert(nullptr, QStringLiteral("LaTeX Compile Error"), {QStringLiteral("x:1: bad")});
    });
    worker.join(); // returned without the main thread running anything
    EXPECT_TRUE(seen.isEmpty());
    // The checks below rely on the two alerts opening in the order in which the worker asked for
    // them.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_TRUE(seen[0].onMainThread);
    EXPECT_EQ(seen[0].parent, &window) << "the parent's window hosts the dialog";
    EXPECT_EQ(seen[1].className, QStringLiteral("TarvequilloDetailAlertDialog"));
}

TEST(Alerts, ParentDestroyedBeforeOrDuringTheDialog)
{
    QList<Seen> seen;
    {
        RunnerScope scope([&](QDialog &d) {
            seen << inspect(d);
            return pressPrimary(d);
        });
        auto *window = new QWidget;
        // The alert is only queued here. The join that follows lets the window be deleted between
        // the request and the opening of the dialog.
        std::thread worker([&] { showInfoAlert(window, QStringLiteral("T"), QStringLiteral("late")); });
        worker.join();
        delete window; // gone before the main thread gets to the alert
        ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
        // With its parent gone the dialog falls back to the active window, which may also be null.
        EXPECT_EQ(seen[0].parent, QApplication::activeWindow());
    }
    {
        // The window closes while the dialog runs: the dialog goes with it.
        auto *window = new QWidget;
        // QPointer turns null when the dialog is destroyed, so it can be checked after the
        // reference d has become invalid.
        QPointer<QDialog> running;
        RunnerScope scope([&](QDialog &d) {
            running = &d;
            // Deleting the parent deletes d as its child. The runner must not touch d after this,
            // which is why it returns a constant and not d.result().
            delete d.parentWidget();
            return int(QDialog::Rejected);
        });
        // The answer has to come from the returned code alone, as there is no dialog left to ask.
        EXPECT_FALSE(askQuestion(window, QStringLiteral("Q"), QStringLiteral("?")));
        EXPECT_TRUE(running.isNull());
    }
}

TEST(Alerts, DetailLinesDropTheirPrefix)
{
    QList<Seen> seen;
    RunnerScope scope([&](QDialog &d) {
        seen << inspect(d);
        return pressPrimary(d);
    });
    // Text up to the first colon is dropped, so "main.tex:12: Undefined..." becomes "12:
    // Undefined...". A line that starts with a colon or has none stays whole, trailing blank
    // included. "prefix:   " has only blanks after its colon and, like the empty string, gives no
    // row, so five lines become three.
    showDetailAlert(nullptr, QStringLiteral("LaTeX Compile Error"),
                    {QStringLiteral("main.tex:12: Undefined control sequence."), QStringLiteral(": kept as is"),
                     QStringLiteral("no colon here "), QStringLiteral("prefix:   "), QString()});
    showDetailAlert(nullptr, QStringLiteral("E"), {});
    // Both lines come out blank, so the list shows the same fallback row as for no lines at all.
    showDetailAlert(nullptr, QStringLiteral("E"), {QStringLiteral("a:"), QStringLiteral("b: ")});
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].items, (QStringList{QStringLiteral("12: Undefined control sequence."),
                                          QStringLiteral(": kept as is"), QStringLiteral("no colon here ")}));
    EXPECT_EQ(seen[1].items, QStringList{QStringLiteral("LaTeX syntax error")});
    EXPECT_EQ(seen[2].items, QStringList{QStringLiteral("LaTeX syntax error")});
}

TEST(Alerts, LongDetailLinesWrapInsteadOfBeingCut)
{
    const QString line = QStringLiteral("Compilation stopped after 60 s; check the formula for endless loops, "
                                        "for a macro that calls itself and for a group that never ends.");
    // Stays 0 if the runner finds no list, which the ASSERT_GT below turns into a failure.
    int lineHeight = 0;
    QRect rect;
    int viewportWidth = 0;
    RunnerScope scope([&](QDialog &d) {
        d.show();
        auto *list = d.findChild<QListWidget *>();
        if (list) {
            // Lets pending layout work finish, so that the row is measured at its final width.
            QApplication::processEvents();
            lineHeight = list->fontMetrics().height();
            rect = list->visualRect(list->model()->index(0, 0));
            viewportWidth = list->viewport()->width();
        }
        return pressPrimary(d);
    });
    showDetailAlert(nullptr, QStringLiteral("LaTeX Compile Error"), {line});
    ASSERT_GT(lineHeight, 0);
    EXPECT_LE(rect.right(), viewportWidth);
    // A row at least two text lines high shows that the text wrapped. The width check before it
    // shows that the row does not run past the viewport.
    EXPECT_GE(rect.height(), 2 * lineHeight) << "the line is cut to one row";
}

TEST(Alerts, ButtonsFollowTheChineseTranslation)
{
    QTranslator chinese;
    if (!chinese.load(QStringLiteral(":/i18n/tarvequillo_zh_CN.qm")))
        GTEST_SKIP() << "translation resource not linked";
    // Installed before any dialog is built and removed before the checks, which read only the
    // texts recorded in seen.
    QCoreApplication::installTranslator(&chinese);
    QList<Seen> seen;
    {
        RunnerScope scope([&](QDialog &d) {
            seen << inspect(d);
            return pressPrimary(d);
        });
        askQuestion(nullptr, QStringLiteral("Q"), QStringLiteral("?"));
        showInfoAlert(nullptr, QStringLiteral("T"), QStringLiteral("t"));
        showDetailAlert(nullptr, QStringLiteral("E"), {});
    }
    QCoreApplication::removeTranslator(&chinese);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].buttons, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
    EXPECT_EQ(seen[1].buttons, QStringList{QStringLiteral("知道了")});
    EXPECT_EQ(seen[2].items, QStringList{QStringLiteral("LaTeX 语法错误")});
}

// The message of an alert and a question shows whole, however many lines it
// wraps into: the dialog is as tall as its text needs at its own width.
TEST(Alerts, LongMessagesShowEveryLine)
{
    // Collects the start of each clipped message, so that one failure at the end names all the
    // texts that did not fit.
    QStringList clipped;
    RunnerScope scope([&](QDialog &d) {
        d.show();
        QCoreApplication::processEvents();
        auto *label = d.findChild<QLabel *>(QStringLiteral("tarvequilloAlertMessage"));
        // heightForWidth gives the height that the wrapped text needs at the label's actual width.
        // The dialog itself must also be no shorter than its size hint.
        if (!label || label->height() < label->heightForWidth(label->width()) || d.height() < d.sizeHint().height())
            clipped << label->text().left(20);
        return pressPrimary(d);
    });
    const QString words = QStringLiteral("The service at 127.0.0.1:9080 does not run under your user account; nothing "
                                         "was sent to it. ");
    // One, three and six copies force more and more wrapping, while the last text tests explicit
    // line breaks. Each goes through an alert and a question, eight dialogs in all.
    for (const QString &text : {words, words.repeated(3), words.repeated(6), QStringLiteral("one\ntwo\nthree\nfour")}) {
        showWarningAlert(nullptr, QStringLiteral("Network Error"), text);
        askQuestion(nullptr, QStringLiteral("Export Equation"), text);
    }
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('|')).toStdString();
}
