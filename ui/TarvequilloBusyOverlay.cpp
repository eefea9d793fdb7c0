/*
 * Covers a window with a transparent child widget that shows a spinner and follows the window's
 * size. show() picks the window, creates the overlay and returns the handle. The overlay filters
 * the window's events until dismiss(), called directly or by the destructor, hides and deletes it.
 */
#include "ui/TarvequilloBusyOverlay.h"

#include "ui/SpinningIndicator.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

TarvequilloBusyOverlay::OverlayWidget::OverlayWidget(QWidget *host) : QWidget(host)
{
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    auto *spinner = new SpinningIndicator(this);
    row->addWidget(spinner, 0, Qt::AlignCenter);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    spinner->start();

    if (host) {
        setGeometry(host->rect());
        show();
        raise();
        // Moves the focus off the widget that had it, so key presses stop reaching that widget.
        setFocus(Qt::OtherFocusReason);
        // The overlay is in no layout of the window, so it learns of size changes only through
        // this filter.
        host->installEventFilter(this);
    }
}

bool TarvequilloBusyOverlay::OverlayWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

TarvequilloBusyOverlay::TarvequilloBusyOverlay(QWidget *host, OverlayWidget *overlay)
    : host(host), overlay(overlay)
{
}

std::shared_ptr<TarvequilloBusyOverlay> TarvequilloBusyOverlay::show(QWidget *widget)
{
    QWidget *host = widget ? widget->window() : QApplication::activeWindow();
    if (!host)
        return {};
    auto *overlay = new OverlayWidget(host);
    // std::make_shared could not reach the private constructor.
    return std::shared_ptr<TarvequilloBusyOverlay>(new TarvequilloBusyOverlay(host, overlay));
}

TarvequilloBusyOverlay::~TarvequilloBusyOverlay()
{
    dismiss();
}

void TarvequilloBusyOverlay::dismiss()
{
    // Null after an earlier dismiss(), or when the window was destroyed and took its child with
    // it.
    if (overlay) {
        if (host)
            host->removeEventFilter(overlay);
        // Hidden at once so the window takes input again before the deletion runs.
        overlay->hide();
        overlay->deleteLater();
        overlay = nullptr;
    }
    host = nullptr;
}
