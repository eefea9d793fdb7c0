/*
 * Builds a real window around the visual palette and finds the parts inside it that tests need to
 * watch: the popup, its page stack, the timer and the two kinds of buttons. Pointer movement is
 * imitated by sending Enter and Leave events straight to a widget, with the real cursor moved only
 * where its position matters. The lookups happen once, after the window is shown.
 */
#pragma once

// A window with an editor line that holds the focus and the visual palette
// below it, with synthetic pointer events for the palette's tests.

#include "templates/LatexTemplateButton.h"
#include "templates/VisualTemplateContainerPanel.h"
#include "templates/VisualTemplateGroupButton.h"
#include "templates/VisualTemplateGroupPanel.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFrame>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

class PaletteWindow
{
public:
    PaletteWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        editor = new QLineEdit(&window);
        layout->addWidget(editor);
        panel = new VisualTemplateContainerPanel(&window);
        layout->addWidget(panel);
        window.resize(800, 300);
        window.move(40, 40);
        window.show();
        window.activateWindow();
        editor->setFocus();
        (void)QTest::qWaitForWindowExposed(&window);
        popup = panel->findChild<QFrame *>(QStringLiteral("visualTemplateGroupPopup"));
        stack = popup ? popup->findChild<QStackedWidget *>() : nullptr;
        // Direct children only, so that a timer deeper in the palette is not taken for the panel's
        // own.
        timer = panel->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        for (VisualTemplateGroupButton *button : panel->findChildren<VisualTemplateGroupButton *>()) {
            // The two rows use the same button class, and only the size tells them apart: 65 by 48
            // is a group, the rest are quick buttons.
            if (button->size() == QSize(65, 48))
                groups.append(button);
            else
                quick.append(button);
        }
    }

    // Parks the pointer in the corner, so the next test does not start with it resting over a
    // widget.
    ~PaletteWindow() { QCursor::setPos(QPoint(0, 0)); }

    // Sends the event without moving the cursor; code that asks QCursor for the position still
    // gets the old one.
    static void enter(QWidget *widget)
    {
        QEnterEvent event(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &event);
    }
    static void leave(QWidget *widget)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
    // Moves the pointer off `from` to a global point.
    static void leaveTo(QWidget *from, const QPoint &global)
    {
        // The cursor moves first, so a Leave handler that looks up the position already sees the
        // destination.
        QCursor::setPos(global);
        leave(from);
    }

    // For a button 48 high and a gap of 3 this is the global place of its local point (0, 51).
    QPoint belowLeftOf(QWidget *button, int gap) const { return button->mapToGlobal(QPoint(0, button->height() + gap)); }
    // Null when the page shown is not a group panel. It needs the stack to have been found, and
    // items() needs a page.
    VisualTemplateGroupPanel *currentPage() const { return qobject_cast<VisualTemplateGroupPanel *>(stack->currentWidget()); }
    QList<LatexTemplateButton *> items() const { return currentPage()->findChildren<LatexTemplateButton *>(); }
    QPoint emptySpace() const { return window.mapToGlobal(QPoint(window.width() - 3, 3)); }

    // Owns the widgets below as children, so the raw pointers are valid exactly as long as this
    // window.
    QWidget window;
    QLineEdit *editor = nullptr;
    VisualTemplateContainerPanel *panel = nullptr;
    QFrame *popup = nullptr;
    QStackedWidget *stack = nullptr;
    QTimer *timer = nullptr;
    QList<VisualTemplateGroupButton *> groups;
    QList<VisualTemplateGroupButton *> quick;
};

