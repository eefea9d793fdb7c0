#pragma once

#include "export/EquationEditorMode.h"
#include "proto/EquationTemplateEntry.h"
#include "templates/EquationTemplateGroupInfo.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <utility>

class QVBoxLayout;
class TarvequilloSearchField;
class TemplateAddButton;
class TemplateGroupCollectionView;

// The user's template library in the main window's left column: the group
// strip, a search field with the add button, and the selected group's
// templates. It only reads the store; every action leaves as a signal.
class EquationTemplatePanel : public QWidget
{
    Q_OBJECT
public:
    explicit EquationTemplatePanel(QWidget *parent = nullptr);
    ~EquationTemplatePanel() override;

    // Stores the mode, clears the selected group and the search, reloads.
    void setEditorMode(EquationEditorMode mode);
    EquationEditorMode editorMode() const { return m_editorMode; }

    void reloadGroups();
    // After a write to the store: every window's panel shows it.
    static void reloadEveryPanel();
    // Selects the group (none when below 1) and rebuilds the list.
    void selectGroup(qint64 id);
    qint64 selectedGroupId() const { return m_selectedGroupId; }

    QWidget *createTemplateRow(const EquationTemplateEntry &entry);

    TemplateGroupCollectionView *groupView() const { return m_groupView; }
    TarvequilloSearchField *searchField() const { return m_searchField; }
    TemplateAddButton *addButton() const { return m_addButton; }
    QVBoxLayout *listLayout() const { return m_listLayout; }

signals:
    void templateInsertRequested(const EquationTemplateEntry &entry);
    void addTemplateRequested();
    void modifyTemplateRequested(const EquationTemplateEntry &entry);
    void deleteTemplateRequested(const EquationTemplateEntry &entry);
    void addGroupRequested();
    void modifyGroupRequested(const EquationTemplateGroupInfo &group);
    void deleteGroupRequested(const EquationTemplateGroupInfo &group);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void onGroupSelected(const QString &groupId);
    void onSearchTextChanged(const QString &text);
    void rebuildTemplateList();

private:
    void addPlaceholder(const char *text);
    const EquationTemplateGroupInfo *groupById(const QString &groupId) const;

    EquationEditorMode m_editorMode = EquationEditorMode::LaTeX;
    QList<EquationTemplateGroupInfo> m_groups;
    qint64 m_selectedGroupId = 0;
    QString m_searchText;
    TemplateGroupCollectionView *m_groupView = nullptr;
    TarvequilloSearchField *m_searchField = nullptr;
    TemplateAddButton *m_addButton = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_listContent = nullptr;
    QHash<qint64, std::pair<QByteArray, QPixmap>> m_thumbnailCache; // by template id, with its bytes
};
