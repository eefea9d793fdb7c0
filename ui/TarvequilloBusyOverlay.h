#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

// A transparent cover with a spinner over a whole window while a long
// operation runs. The overlay lives as long as its handle: it goes with the
// last copy of the shared pointer, or earlier through dismiss(). Main thread only.
class TarvequilloBusyOverlay
{
public:
    class OverlayWidget : public QWidget
    {
    public:
        explicit OverlayWidget(QWidget *host);

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override;
    };

    // An empty pointer when there is no window to cover.
    static std::shared_ptr<TarvequilloBusyOverlay> show(QWidget *widget);

    ~TarvequilloBusyOverlay();
    TarvequilloBusyOverlay(const TarvequilloBusyOverlay &) = delete;
    TarvequilloBusyOverlay &operator=(const TarvequilloBusyOverlay &) = delete;

    void dismiss();

    QWidget *hostWidget() const { return host; }
    OverlayWidget *overlayWidget() const { return overlay; }

private:
    TarvequilloBusyOverlay(QWidget *host, OverlayWidget *overlay);

    // Guarded: the window may be closed and destroyed before the work ends.
    QPointer<QWidget> host;
    QPointer<OverlayWidget> overlay;
};
