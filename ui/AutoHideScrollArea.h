#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QString>

class AutoHideScrollChrome;

// A scroll area whose scroll-bar handles only show while the pointer is over
// it. A hidden bar keeps its place; only its handle turns transparent. A wheel
// turn scrolls horizontally when only horizontal scrolling is possible.
class AutoHideScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit AutoHideScrollArea(QWidget *parent = nullptr);
    ~AutoHideScrollArea() override;

    void setBackgroundColor(const QString &color);
    void setBackgroundFilled(bool filled);
    void setAutoHideEnabled(bool enabled);
    void setHorizontalScrollEnabled(bool enabled);
    // Call after every setting or replacing of the content widget.
    void watchContentWidget();

    bool scrollBarsShown() const;
    bool autoHideEnabled() const;

public slots:
    void hideScrollBarsIfPointerOutside();

signals:
    void horizontalScrollNeededChanged(bool needed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateHorizontalScrollBar();
    void installFilterTree(QObject *root);
    void removeFilterTree(QObject *root);
    bool concernsArea(QObject *watched) const;
    bool scrollHorizontallyByWheel(QEvent *event);

    // Shows and hides the handles and paints the background.
    AutoHideScrollChrome *chrome;
    QPointer<QObject> watchedContent;
    bool horizontalScrollEnabled = true;
    bool horizontalNeedKnown = false;
    bool horizontalNeeded = false;
};
