#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QStackedWidget;
class QTimer;
class VisualTemplateGroupPanel;

// The visual palette above the visual editor: two rows of group buttons and a
// row of quick buttons. Hovering a group button opens, without a click and
// without taking the keyboard focus, a pop-up under it with the group's items;
// a click on an item or a quick button emits the item's action id.
class VisualTemplateContainerPanel : public QWidget
{
    Q_OBJECT
public:
    explicit VisualTemplateContainerPanel(QWidget *parent = nullptr);
    ~VisualTemplateContainerPanel() override;

    // Opens the pop-up under `anchor` on the page of `groupIndex`, or moves it there.
    void showGroupPopup(int groupIndex, QWidget *anchor);
    // The page of a group, built on first use; null for an index without a group.
    VisualTemplateGroupPanel *groupPage(int groupIndex);
    // The first visible group button under a global point, or null.
    QWidget *groupButtonAt(const QPoint &globalPos) const;
    void hideGroupPopup();

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void visualActionTriggered(int action);

private:
    void onHideTimeout();
    void buildGroupRow(QBoxLayout *row, int first, int end);
    // Where the pop-up of `size` stands under `anchor`: 4 px below its lower
    // left corner, moved back inside the available area of the anchor's screen.
    static QPoint popupPosition(const QWidget *anchor, const QSize &size);

    QFrame *popup = nullptr;
    QStackedWidget *popupStack = nullptr;
    QTimer *hideTimer = nullptr;
    QWidget *popupAnchor = nullptr;
    int currentGroupIndex = -1;
    QList<QWidget *> groupButtons;
    QList<int> groupButtonIndexes;
    QHash<int, int> groupPages;
};
