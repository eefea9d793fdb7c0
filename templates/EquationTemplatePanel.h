#pragma once

#include "templates/EquationEditorMode.h"
#include "templates/EquationTemplateEntry.h"
#include "templates/EquationTemplateGroupInfo.h"

#include <QFrame>

// The user's template library of the main window's left column.
// Stand-in until the template library lands: a labelled panel that keeps the
// mode and the selected group.
class EquationTemplatePanel : public QFrame
{
    Q_OBJECT
public:
    explicit EquationTemplatePanel(QWidget *parent = nullptr);

    // Stores the mode, clears the selected group and reloads that mode's groups.
    void setEditorMode(EquationEditorMode mode);
    EquationEditorMode editorMode() const { return m_mode; }

    void reloadGroups();
    // Selects the group (none when below 1).
    void selectGroup(qint64 groupId);
    qint64 selectedGroupId() const { return m_selectedGroupId; }

    int reloadCount() const { return m_reloads; }

signals:
    void templateInsertRequested(const EquationTemplateEntry &entry);
    void addTemplateRequested();
    void modifyTemplateRequested(const EquationTemplateEntry &entry);
    void deleteTemplateRequested(const EquationTemplateEntry &entry);
    void addGroupRequested();
    void modifyGroupRequested(const EquationTemplateGroupInfo &group);
    void deleteGroupRequested(const EquationTemplateGroupInfo &group);

private:
    EquationEditorMode m_mode = EquationEditorMode::LaTeX;
    qint64 m_selectedGroupId = 0;
    int m_reloads = 0;
};
