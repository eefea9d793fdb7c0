#pragma once

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` on the first popup or modal window of type T that shows up while
// the caller sits in a modal loop (QMenu::exec, QDialog::exec). Gives up after
// five seconds by closing whatever popup or modal window is open, so a
// missing window fails the test instead of hanging it.
template <typename T>
void whenShown(std::function<void(T *)> act, bool *seen = nullptr)
{
    auto *timer = new QTimer;
    auto *elapsed = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, act, seen] {
        QWidget *top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        if (auto *found = qobject_cast<T *>(top); found && found->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete elapsed;
            if (seen)
                *seen = true;
            act(found);
            return;
        }
        *elapsed += 20;
        if (*elapsed > 5000) {
            timer->stop();
            timer->deleteLater();
            delete elapsed;
            if (top)
                top->close();
        }
    });
    timer->start(20);
}

// The action of a menu whose text starts with the given text.
inline QAction *menuAction(QMenu *menu, const QString &start)
{
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->text().startsWith(start))
            return action;
    return nullptr;
}
