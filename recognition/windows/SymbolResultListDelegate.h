#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QListView;

// One candidate: a light card with the typeset LaTeX in a white disc and the
// LaTeX text beside it.
class SymbolResultListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SymbolResultListDelegate(QListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPointer<QListView> m_view;
};
