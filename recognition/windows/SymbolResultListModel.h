/*
 * A one-level string list model for views, replaced as a whole through setCandidates or clear and
 * never edited row by row.
 */
#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The LaTeX candidates of one drawing, best first.
class SymbolResultListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setCandidates(const QStringList &candidates);
    void clear();

private:
    QStringList m_candidates;
};
