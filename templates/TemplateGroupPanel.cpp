/*
 * Shows a set of template items as a two-row grid of icon buttons and reports a click as the
 * item's LaTeX text. setSection and setItems both clear the panel, point items at the data and
 * call buildGrid. The same pointer and count serve later to renew the tool tips when the language
 * changes, so the data must stay in place while it is shown.
 */
#include "templates/TemplateGroupPanel.h"

#include "templates/LatexTemplateButton.h"
#include "templates/LatexTemplateIconCache.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>

namespace {

QString toolTipOf(const LatexTemplateItem &item)
{
    return item.name ? QCoreApplication::translate("LatexTemplate", item.name) : QString();
}

// Half the count, rounded up: 5 items take 2 + 1 = 3 columns, which leaves the second row one
// short.
int columnsFor(int itemCount)
{
    return itemCount / 2 + itemCount % 2;
}

} // namespace

TemplateGroupPanel::TemplateGroupPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("templateGroupPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#templateGroupPanel {"
                                 "  background-color: rgb(255, 255, 255);"
                                 "  border: none;"
                                 "  border-radius: 15px;"
                                 "}"));
}

void TemplateGroupPanel::clear()
{
    items = nullptr;
    itemCount = 0;
    ownedItems.clear();
    // A widget accepts no second layout, so the old grid is deleted at once for buildGrid to
    // install another. The buttons go later, from the event loop.
    if (QLayout *grid = layout()) {
        while (QLayoutItem *cell = grid->takeAt(0)) {
            if (QWidget *widget = cell->widget())
                widget->deleteLater();
            delete cell;
        }
        delete grid;
    }
}

void TemplateGroupPanel::setSection(const LatexTemplateSection *section)
{
    clear();
    if (!section)
        return;
    // The section's items are borrowed, not copied: they must outlive their use here.
    items = section->items;
    itemCount = static_cast<int>(section->count);
    buildGrid();
}

void TemplateGroupPanel::setItems(const QList<LatexTemplateItem> &list)
{
    clear();
    // The copy comes first because items points into ownedItems' own storage; that list must not
    // change until the next clear.
    ownedItems = list;
    items = ownedItems.isEmpty() ? nullptr : ownedItems.constData();
    itemCount = static_cast<int>(ownedItems.size());
    buildGrid();
}

void TemplateGroupPanel::buildGrid()
{
    if (itemCount <= 0 || !items)
        return;
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    setAttribute(Qt::WA_MouseTracking);

    const int columns = columnsFor(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        const LatexTemplateItem &item = items[i];
        auto *button = new LatexTemplateButton(this);
        button->setIcon(cachedLatexTemplateIcon(item.iconId, this));
        button->setIconSize(QSize(48, 48));
        button->setFixedSize(48, 48);
        button->setToolTip(toolTipOf(item));
        // Filled row by row: with 5 items in 3 columns, item 3 goes to row 1, column 0.
        grid->addWidget(button, i / columns, i % columns);
        const QString latex = item.latex;
        connect(button, &LatexTemplateButton::clicked, this, [this, latex] { emit templateClicked(latex); });
    }
    // Each column is 48 px plus a 6 px gap, with 6 px more for the last margin: 3 columns make
    // 168. The height holds two rows, 3 * 6 + 2 * 48 = 114, even when there is one.
    setFixedSize(54 * columns + 6, 114);
}

int TemplateGroupPanel::columnCount() const
{
    return itemCount > 0 ? columnsFor(itemCount) : 0;
}

LatexTemplateButton *TemplateGroupPanel::buttonAt(int row, int column) const
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (!grid || row < 0 || column < 0 || row >= grid->rowCount() || column >= grid->columnCount())
        return nullptr;
    QLayoutItem *cell = grid->itemAtPosition(row, column);
    return cell ? qobject_cast<LatexTemplateButton *>(cell->widget()) : nullptr;
}

void TemplateGroupPanel::changeEvent(QEvent *event)
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (event->type() == QEvent::LanguageChange && items && itemCount > 0 && grid) {
        int index = 0;
        // Goes through the cells in the order buildGrid filled them, so that index matches each
        // button to its item.
        for (int row = 0; row < grid->rowCount() && index < itemCount; ++row) {
            for (int column = 0; column < grid->columnCount() && index < itemCount; ++column) {
                QLayoutItem *cell = grid->itemAtPosition(row, column);
                if (!cell)
                    continue;
                if (auto *button = qobject_cast<LatexTemplateButton *>(cell->widget()))
                    button->setToolTip(toolTipOf(items[index]));
                ++index;
            }
        }
    }
    QFrame::changeEvent(event);
}
