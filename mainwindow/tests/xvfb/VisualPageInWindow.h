#pragma once
// The main window on the test's X server with its visual page open and the
// focus in the visual editor, as the in-window tests start.
#include "cmake/TqQtWait.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "mainwindow/EquationEditorWindow.h"
#include "ui/tests/TestApplication.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

inline void showVisualPage(std::unique_ptr<EquationEditorWindow> &window, QSize size = QSize(1200, 800))
{
    testApplication();
    window = std::make_unique<EquationEditorWindow>();
    window->resize(size);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto tabs = window->findChildren<QPushButton *>(QStringLiteral("equationModeTab"));
    ASSERT_EQ(tabs.size(), 3);
    QTest::mouseClick(tabs.at(2), Qt::LeftButton);
    ASSERT_NE(window->visualPage(), nullptr);
    ASSERT_NE(window->visualPage()->editorWidget(), nullptr);
    window->activateWindow();
    // The focus within the window: without a window manager the window
    // itself need not become the active one.
    TQ_TRY_VERIFY(window->focusWidget() == window->visualPage()->editorWidget());
}
