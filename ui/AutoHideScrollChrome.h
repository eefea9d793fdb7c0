#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractScrollArea;
class QEvent;
class QTimer;

// Gives an existing item view the auto-hiding scroll bars and background of
// AutoHideScrollArea. It never consumes an event of the view.
class AutoHideScrollChrome : public QObject
{
    Q_OBJECT
public:
    explicit AutoHideScrollChrome(QAbstractScrollArea *view, QObject *parent = nullptr);
    ~AutoHideScrollChrome() override;

    void setBackgroundColor(const QString &color);
    void setBackgroundFilled(bool filled);
    void setAutoHideEnabled(bool enabled);

    bool scrollBarsShown() const { return barsShown; }
    bool autoHideEnabled() const { return autoHide; }
    // Shows the handles for a while (nothing when auto-hide is off).
    void reveal();
    // An event of a widget the owner watches on the view's behalf.
    void noticeEvent(const QEvent *event);

public slots:
    void hideScrollBarsIfPointerOutside();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle();

    QPointer<QAbstractScrollArea> view;
    // The area, its viewport and its two scroll bars, as the filter was installed.
    QList<QPointer<QObject>> watched;
    QTimer *hideTimer;
    QString backgroundColor;
    bool backgroundFilled = true;
    bool autoHide = true;
    bool barsShown = false;
};
