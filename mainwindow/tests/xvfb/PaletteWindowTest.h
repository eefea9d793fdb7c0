// The main window on the visual page, with the palette's pop-ups driven as a
// user drives them, for the in-window tests on a real X server. With
// TQ_SCREENSHOT_DIR set, saveScreenshot keeps the window's picture there.
#pragma once

#include "cmake/TqQtWait.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/TypesetScene.h"
#include "mainwindow/EquationEditorWindow.h"
#include "mainwindow/tests/xvfb/VisualPageInWindow.h"
#include "templates/VisualTemplateContainerPanel.h"
#include "templates/VisualTemplateGroupButton.h"
#include "templates/VisualTemplateGroupPanel.h"

#include <QDir>
#include <QEnterEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class PaletteWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        showVisualPage(window, windowSize);
        if (HasFatalFailure())
            return;
        palette = window->findChild<VisualTemplateContainerPanel *>();
        ASSERT_NE(palette, nullptr);
        TQ_TRY_VERIFY(palette->isVisible());
        scene = window->visualPage()->visualEngine()->editorCore()->typesetScene();
        ASSERT_TRUE(scene);
    }

    void TearDown() override
    {
        if (palette)
            palette->hideGroupPopup();
        window.reset();
    }

    TypesetSceneQtWidget *editor() const { return window->visualPage()->editorWidget(); }

    // The strip's buttons of one size: the groups are 65 x 48, the quick items 38 x 42.
    QList<VisualTemplateGroupButton *> stripButtons(QSize size) const
    {
        QList<VisualTemplateGroupButton *> found;
        for (VisualTemplateGroupButton *b : palette->findChildren<VisualTemplateGroupButton *>())
            if (b->size() == size && b->isVisible())
                found.append(b);
        return found;
    }

    // Hovers the group's button, then clicks its item at `place` (from 0) in the pop-up.
    void pickItem(int group, int place)
    {
        const QList<VisualTemplateGroupButton *> groups = stripButtons(QSize(65, 48));
        ASSERT_GT(groups.size(), group);
        QWidget *anchor = groups.at(group);
        // A leave first: the button reports a hover only when it changes.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(anchor, &leave);
        QEnterEvent enter(QPointF(5, 5), anchor->mapTo(window.get(), QPointF(5, 5)), anchor->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(anchor, &enter);
        VisualTemplateGroupPanel *page = palette->groupPage(group);
        ASSERT_NE(page, nullptr);
        TQ_TRY_VERIFY(page->isVisible());
        ASSERT_NE(page->layout(), nullptr);
        ASSERT_GT(page->layout()->count(), place);
        QWidget *item = page->layout()->itemAt(place)->widget();
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton);
        QCoreApplication::sendEvent(anchor, &leave);
        QCoreApplication::processEvents();
    }

    void type(const QString &text) { QTest::keyClicks(editor(), text); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(editor(), k, m); }

    // The window, or only `area` within it.
    void saveScreenshot(const QString &name, QWidget *area = nullptr)
    {
        const QByteArray dir = qgetenv("TQ_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        editor()->refresh();
        QCoreApplication::processEvents();
        // From the X server: the editor draws itself outside Qt's backing store.
        QWidget *shown = area ? area : window.get();
        const QRect rect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
        window->screen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
            .save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }

    // Set before SetUp for a wider window.
    QSize windowSize{1200, 800};
    std::unique_ptr<EquationEditorWindow> window;
    VisualTemplateContainerPanel *palette = nullptr;
    std::shared_ptr<TypesetScene> scene;
};
