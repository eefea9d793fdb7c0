#pragma once

#include "templates/EquationTemplateGroupInfo.h"

#include <QFrame>
#include <QList>
#include <QString>

class AutoHideScrollArea;
class FlowLayout;
class QPushButton;

// The strip of group buttons above the template list. Group ids travel as
// decimal strings; the highlighted group is `currentGroupId`. It is as tall
// as whole rows of buttons: all of them, at least three, and no more than fit
// in the height limit; beyond that it scrolls a row at a time, and a group
// selected from outside (one just added) is scrolled into view.
class TemplateGroupCollectionView : public QFrame
{
    Q_OBJECT
public:
    explicit TemplateGroupCollectionView(QWidget *parent = nullptr);

    void setGroups(const QList<EquationTemplateGroupInfo> &groups);
    void setSelectedGroupId(const QString &groupId);
    void setHeightLimit(int limit);
    QString currentGroupId() const { return m_currentGroupId; }
    const QList<QPushButton *> &buttons() const { return m_buttons; }

    static QString groupButtonStyleSheet(bool selected);

signals:
    void groupSelected(const QString &groupId);
    void addGroupRequested();
    void modifyGroupRequested(const QString &groupId);
    void deleteGroupRequested(const QString &groupId);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildButtons();
    void updateButtonStyles();
    void fitNamesToWidth();
    void fitHeightToRows();
    void scrollToSelected();

    QList<EquationTemplateGroupInfo> m_groups;
    QString m_currentGroupId;
    QWidget *m_content = nullptr;
    FlowLayout *m_flowLayout = nullptr;
    AutoHideScrollArea *m_scrollArea = nullptr;
    QList<QPushButton *> m_buttons;
    int m_heightLimit = QWIDGETSIZE_MAX;
};
