#pragma once

#include "templates/LatexTemplateTables.h"

#include <QFrame>
#include <QList>

class LatexTemplateButton;

// A white rounded panel with the buttons of one section or of one search
// result, in at most two rows.
class TemplateGroupPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TemplateGroupPanel(QWidget *parent = nullptr);

    void setSection(const LatexTemplateSection *section);
    void setItems(const QList<LatexTemplateItem> &list);
    void clear();

    // The grid's shape, for keyboard moves between buttons.
    int columnCount() const;
    LatexTemplateButton *buttonAt(int row, int column) const;

signals:
    void templateClicked(const QString &latex);

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildGrid();

    const LatexTemplateItem *items = nullptr;
    int itemCount = 0;
    QList<LatexTemplateItem> ownedItems;
};
