/*
 * Serves a flat list of LaTeX strings to Qt views; new contents arrive as one whole-model reset,
 * so views drop the indexes they held.
 */
#include "recognition/windows/SymbolResultListModel.h"

int SymbolResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_candidates.size());
}

QVariant SymbolResultListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_candidates.size() || role != Qt::DisplayRole)
        return {};
    return m_candidates.at(index.row());
}

void SymbolResultListModel::setCandidates(const QStringList &candidates)
{
    beginResetModel();
    m_candidates = candidates;
    endResetModel();
}

void SymbolResultListModel::clear()
{
    // An already empty list sends no reset, so attached views keep still.
    if (m_candidates.isEmpty())
        return;
    setCandidates({});
}
