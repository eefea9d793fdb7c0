#pragma once
// Where the controls of the office editor window are. The server shows the
// window in another process; the same window class, built here offscreen at
// the size it opens with and in the mode the record selects, tells where
// each control the test clicks lies, so the clicks follow the layout.

#include "editor/frontend/VisualEquationEditorPanel.h"
#include "ui/CjkFontFallback.h"
#include "ui/TarvequilloAlerts.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "proto/Schemas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <map>

namespace editorplaces {

// The window of a record of this version (3 the LaTeX page, 5 the engine
// page, 4 the visual page), built once and kept for the run.
inline OfficeEquationEditorWindow &windowFor(int version)
{
    static std::map<int, OfficeEquationEditorWindow *> windows;
    // The server lays its window out in the program's fonts: so must this.
    static const bool fonts = (preferSansCjkFallback(), true);
    (void)fonts;
    OfficeEquationEditorWindow *&window = windows[version];
    if (!window) {
        window = new OfficeEquationEditorWindow(nullptr);
        OvexIM::Node::Equation record;
        record.set_version(version);
        window->loadOfficeEquation(record);
        window->show();
        // Layout settles in rounds (the palette's tabs take two lines on a
        // narrow bar, and its height then changes): wait for all of them.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return *window;
}

// The centre of the index-th visible control named `objectName` (and, when
// given, showing `text`), top to bottom, in the window's coordinates; null
// when there is none.
inline QPoint centreOf(int version, const QString &objectName, const QString &text = {}, int index = 0)
{
    OfficeEquationEditorWindow &window = windowFor(version);
    std::vector<QWidget *> found;
    for (QWidget *widget : window.findChildren<QWidget *>(objectName)) {
        if (!widget->isVisibleTo(&window))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!text.isEmpty() && (!button || button->text() != text))
            continue;
        found.push_back(widget);
    }
    std::stable_sort(found.begin(), found.end(), [&](QWidget *a, QWidget *b) {
        return a->mapTo(&window, QPoint()).y() < b->mapTo(&window, QPoint()).y();
    });
    if (index >= int(found.size()))
        return {};
    QWidget *widget = found[size_t(index)];
    return widget->mapTo(&window, widget->rect().center());
}

// The visual editor's drawing area.
inline QPoint visualEditor()
{
    OfficeEquationEditorWindow &window = windowFor(4);
    QWidget *page = window.visualPage();
    return page ? page->mapTo(&window, page->rect().center()) : QPoint();
}

// The export question's Yes and No buttons, in the question's coordinates:
// the question is asked here over the measured window and read before it
// is dismissed.
struct QuestionButtons
{
    QPoint yes, no;
};

inline QuestionButtons exportQuestionButtons()
{
    static const QuestionButtons buttons = [] {
        QuestionButtons found;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto centre = [dialog](const char *name) {
                auto *button = dialog->findChild<QWidget *>(QLatin1String(name));
                return button ? button->mapTo(dialog, button->rect().center()) : QPoint();
            };
            found = {centre("tarvequilloAlertPrimaryButton"), centre("tarvequilloAlertSecondaryButton")};
            dialog->reject();
        });
        look.start(10);
        askQuestion(&windowFor(3), QObject::tr("Export Equation"),
                    QObject::tr("Are you sure you want to export this equation?"));
        return found;
    }();
    return buttons;
}

} // namespace editorplaces
