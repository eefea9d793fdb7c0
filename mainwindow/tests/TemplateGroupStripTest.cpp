// The template library's group strip in the window: whole rows of groups in
// every mode, at the opening size and maximised.
#include "mainwindow/EquationEditorWindow.h"
#include "templates/EquationTemplateGroupEditorDialog.h"
#include "templates/EquationTemplateStore.h"
#include "templates/TemplateGroupCollectionView.h"
#include "ui/tests/TestApplication.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The window on a template library of its own, to which a test adds groups.
class TemplateGroupStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApplication();
        // The order matters: remember the old data directory, point the variable to the temporary
        // one, then reset the connection so that the store reopens there and leaves the user's own
        // library alone.
        previousDataHome = qgetenv("XDG_DATA_HOME");
        ::setenv("XDG_DATA_HOME", qPrintable(home.path()), 1);
        ASSERT_TRUE(EquationTemplateStore::instance().resetConnection());
    }
    void TearDown() override
    {
        // The window goes first, while the store it works on is still the test's. A variable that
        // was unset before comes back as an empty string, which the XDG rules treat as unset.
        window.reset();
        ::setenv("XDG_DATA_HOME", previousDataHome.constData(), 1);
        EquationTemplateStore::instance().resetConnection();
    }

    // Called after a test has added its groups, so the window starts with them in the store.
    void openWindow()
    {
        window = std::make_unique<EquationEditorWindow>();
        window->show();
        QCoreApplication::processEvents();
    }

    // The mode's number is used as the tab index, so the enum must keep the order of the tabs.
    // Several rounds of events follow because handling a resize or a layout request can post
    // further ones.
    void showAt(EquationEditorMode mode, QSize size)
    {
        const auto tabs = window->findChildren<QPushButton *>(QStringLiteral("equationModeTab"));
        QTest::mouseClick(tabs.at(int(mode)), Qt::LeftButton);
        window->resize(size);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TemplateGroupCollectionView *strip() const { return window->findChild<TemplateGroupCollectionView *>(); }
    QScrollArea *stripScroll() const { return strip()->findChild<QScrollArea *>(); }

    // The groups not wholly in view: `cutOnly` keeps those partly in view.
    QStringList groupsOutOfView(bool cutOnly) const
    {
        QWidget *viewport = stripScroll()->viewport();
        QStringList names;
        for (QPushButton *button : strip()->buttons()) {
            // The rectangle is in viewport coordinates, so the scroll position is already in it: a
            // button scrolled off the top has a negative y.
            const QRect shown(button->mapTo(viewport, QPoint(0, 0)), button->size());
            // With a viewport 100 high, a button 20 high at y 90 is cut and is listed either way.
            // The same button at y 120 is wholly hidden and is listed just when cutOnly is false.
            if (!viewport->rect().contains(shown) && (!cutOnly || viewport->rect().intersects(shown)))
                names << button->text();
        }
        return names;
    }

    // The groups a row shows in part, at every resting place of the scroll bar.
    QStringList groupsCutWhileScrolling() const
    {
        QScrollBar *bar = stripScroll()->verticalScrollBar();
        QStringList cut;
        // Steps as the scroll bar does and ends exactly on its maximum: with a step of 30 and a
        // maximum of 70 it visits 0, 30, 60 and 70. A maximum of 0 gives a single pass. Where
        // there is something to scroll, the step must be positive or the loop would not end.
        for (int value = 0;; value = std::min(value + bar->singleStep(), bar->maximum())) {
            bar->setValue(value);
            QCoreApplication::processEvents();
            for (const QString &name : groupsOutOfView(true))
                cut << QStringLiteral("%1 at %2").arg(name).arg(value);
            if (value == bar->maximum())
                break;
        }
        // Back to the top, so that what the caller measures next does not depend on this scan.
        bar->setValue(0);
        return cut;
    }

    static constexpr QSize kOpening{1280, 640};
    static constexpr QSize kMaximised{1920, 1050};
    // As a member, the directory exists before SetUp() needs its path and is removed after
    // TearDown() has moved the store away from it.
    QTemporaryDir home;
    QByteArray previousDataHome;
    std::unique_ptr<EquationEditorWindow> window;
};

TEST_F(TemplateGroupStripTest, SeededGroupsShowWholeAtTheOpeningAndMaximisedSizes)
{
    EquationTemplateStore &store = EquationTemplateStore::instance();
    // The visual mode seeds none: it gets the LaTeX mode's four.
    for (const EquationTemplateGroupInfo &group : store.groups(EquationEditorMode::LaTeX))
        ASSERT_GT(store.addGroup(group.name, EquationEditorMode::Visual), 0);
    openWindow();
    for (const EquationEditorMode mode : {EquationEditorMode::LaTeX, EquationEditorMode::Visual}) {
        for (const QSize size : {kOpening, kMaximised}) {
            showAt(mode, size);
            SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << ", width " << size.width());
            // Guards the check below, which would also pass on a strip without buttons.
            ASSERT_EQ(strip()->buttons().size(), 4);
            const QStringList outOfView = groupsOutOfView(false);
            EXPECT_TRUE(outOfView.isEmpty()) << outOfView.join(QStringLiteral(", ")).toStdString();
            // Nor is there a cut-off margin to scroll to.
            EXPECT_EQ(stripScroll()->verticalScrollBar()->maximum(), 0);
        }
    }
}

TEST_F(TemplateGroupStripTest, ManyGroupsScrollByWholeRowsAndAMaximisedWindowShowsMoreOfThem)
{
    EquationTemplateStore &store = EquationTemplateStore::instance();
    for (int i = 1; i <= 60; ++i)
        ASSERT_GT(store.addGroup(QStringLiteral("Group %1").arg(i), EquationEditorMode::Visual), 0);
    openWindow();
    // Carries the count from the first pass to the second, so the opening size has to come before
    // the maximised one.
    int shownAtOpening = 0;
    for (const QSize size : {kOpening, kMaximised}) {
        showAt(EquationEditorMode::Visual, size);
        SCOPED_TRACE(size.width());
        // Taken at the top of the strip, before the scan below moves the scroll bar.
        const int outOfView = int(groupsOutOfView(false).size());
        ASSERT_GT(outOfView, 0) << "the strip does not scroll";
        const QStringList cut = groupsCutWhileScrolling();
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
        // The templates under the strip keep the larger part of the column.
        const auto *list = window->findChild<QWidget *>(QStringLiteral("templateListPanel"));
        EXPECT_GT(list->height(), strip()->height());
        if (size == kOpening)
            shownAtOpening = int(strip()->buttons().size()) - outOfView;
        else
            EXPECT_GT(int(strip()->buttons().size()) - outOfView, shownAtOpening);
    }
}

// Added as the user adds one: the strip's "Add Group", named in its dialog.
TEST_F(TemplateGroupStripTest, AGroupAddedWhileTheStripScrollsIsScrolledIntoView)
{
    EquationTemplateStore &store = EquationTemplateStore::instance();
    for (int i = 1; i <= 60; ++i)
        ASSERT_GT(store.addGroup(QStringLiteral("Group %1").arg(i), EquationEditorMode::Visual), 0);
    openWindow();
    showAt(EquationEditorMode::Visual, kOpening);
    ASSERT_FALSE(groupsOutOfView(false).isEmpty()) << "the strip does not scroll";

    // The second round starts with the strip already scrolled down to the first added group, which
    // is a different starting point from the top.
    for (const QString &name : {QStringLiteral("Added"), QStringLiteral("Added again")}) {
        SCOPED_TRACE(name.toStdString());
        // The dialog runs modally inside the emit below, which does not return until it is
        // answered. A timer still fires in the dialog's own event loop and can fill it in.
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&answer, name] {
            auto *dialog = qobject_cast<EquationTemplateGroupEditorDialog *>(QApplication::activeModalWidget());
            // The timer may fire before the dialog is up; it then simply tries again 5 ms later.
            if (!dialog || !dialog->isVisible())
                return;
            answer.stop();
            dialog->setGroupName(name);
            dialog->confirmButton()->click();
        });
        answer.start();
        // Emitting the strip's signal takes the place of a click on its button.
        emit strip()->addGroupRequested();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();

        // A new group is appended, so the last entry of the store is the one just named.
        ASSERT_EQ(store.groups(EquationEditorMode::Visual).last().name, name);
        EXPECT_EQ(strip()->currentGroupId(), QString::number(store.groups(EquationEditorMode::Visual).last().id));
        const QStringList outOfView = groupsOutOfView(false);
        EXPECT_FALSE(outOfView.contains(name)) << outOfView.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(groupsOutOfView(true).isEmpty()) << "a row shows cut";
    }
}

// Deleted from the strip's menu: the first group takes its place and shows.
TEST_F(TemplateGroupStripTest, DeletingTheSelectedGroupScrollsToTheFirst)
{
    EquationTemplateStore &store = EquationTemplateStore::instance();
    for (int i = 1; i <= 60; ++i)
        ASSERT_GT(store.addGroup(QStringLiteral("Group %1").arg(i), EquationEditorMode::Visual), 0);
    openWindow();
    showAt(EquationEditorMode::Visual, kOpening);
    // The user scrolls down to the last group and picks it.
    QScrollBar *bar = stripScroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    strip()->buttons().last()->click();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Read before the deletion, so groups.last() still names the deleted group and groups.first()
    // the one expected to follow it.
    const QList<EquationTemplateGroupInfo> groups = store.groups(EquationEditorMode::Visual);
    ASSERT_EQ(strip()->currentGroupId(), QString::number(groups.last().id));
    // Makes sure the first group is out of view beforehand; otherwise finding it in view after the
    // deletion would prove nothing.
    ASSERT_TRUE(groupsOutOfView(false).contains(groups.first().name)) << "the strip does not scroll";

    emit strip()->deleteGroupRequested(QString::number(groups.last().id));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();

    EXPECT_EQ(strip()->currentGroupId(), QString::number(groups.first().id));
    const QStringList outOfView = groupsOutOfView(false);
    EXPECT_FALSE(outOfView.contains(groups.first().name)) << outOfView.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(groupsOutOfView(true).isEmpty()) << "a row shows cut";
}

} // namespace
