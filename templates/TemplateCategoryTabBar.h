#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class AutoHideScrollArea;
class QButtonGroup;
class QFrame;
class QIcon;
class QToolButton;
class TarvequilloSearchField;
class TemplateGroupListView;

// The LaTeX palette's body: a rounded tool bar with a search field and the 12
// category tabs, over a horizontally scrolling row of group panels. While the
// search text (trimmed) is empty the checked tab's category shows; otherwise
// the matching symbols of all categories.
//
// Keyboard: Tab goes from the search field to the checked tab and on to the
// buttons; arrows on a tab move to its neighbour and show that category, as
// in an exclusive group; Down in the search field goes to the first result.
class TemplateCategoryTabBar : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateCategoryTabBar(QWidget *parent = nullptr);

    int preferredHeight() const;

signals:
    void currentIndexChanged(int index);
    void latexInsertRequested(const QString &latex);
    void preferredHeightChanged(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTabAppearance(QToolButton *button, const QIcon &icon, const QString &label);
    void updateTabStripSize();
    // Narrow bars wrap long labels onto two lines so that every tab shows.
    void fitTabsToWidth();
    void applyAllTabAppearances();
    void updateTabStyles();
    void refreshContent();
    void fitListView();
    void onTabClicked(int id);
    void onSearchTextChanged(const QString &text);
    void onHorizontalScrollNeeded(bool needed);
    bool moveTabByKey(int key);

    QString searchText;
    TarvequilloSearchField *searchField = nullptr;
    QButtonGroup *tabGroup = nullptr;
    QFrame *toolBar = nullptr;
    AutoHideScrollArea *tabArea = nullptr;
    AutoHideScrollArea *contentArea = nullptr;
    TemplateGroupListView *listView = nullptr;
    QList<QToolButton *> tabButtons;
    bool compactTabs = false;
};
