#pragma once

#include "templates/LatexTemplateTables.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class LatexTemplateButton;
class QHBoxLayout;
class TemplateGroupPanel;

// A row of group panels: one per section of a category, or one for a search
// result ("No results" when it found nothing). Arrow keys move the focus between its buttons: along a row and on
// into the neighbouring panel, and up or down between the two rows. The row
// is one Tab stop: Tab enters it at its current button and leaves it.
class TemplateGroupListView : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateGroupListView(QWidget *parent = nullptr);

    void showCategory(const LatexTemplateCategory *category);
    // Shows "No results" for an empty list.
    void showItems(const QList<LatexTemplateItem> &items);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Every button, panel by panel and row by row.
    QList<LatexTemplateButton *> buttons() const;
    // Focuses the first button; false when there is none.
    bool focusFirstButton();

signals:
    void templateClicked(const QString &latex);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void clearPanels();
    void applySizeHint();
    void addPanel(TemplateGroupPanel *panel);
    void afterRebuild();
    QList<TemplateGroupPanel *> panels() const;
    void moveFocusTo(LatexTemplateButton *button);
    LatexTemplateButton *neighbour(LatexTemplateButton *from, int key) const;

    QHBoxLayout *row;
    // The button Tab enters the row at.
    QPointer<LatexTemplateButton> current;
};
