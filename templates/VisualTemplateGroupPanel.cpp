/*
 * Fills one pop-up page with a button per item of a group and turns a click on a button into
 * actionTriggered() with that item's id. setGroup() can run again on the same page, as it clears
 * the old grid first.
 */
#include "templates/VisualTemplateGroupPanel.h"

#include "ui/AssetIcons.h"
#include "templates/LatexTemplateButton.h"
#include "templates/VisualTemplateTables.h"

#include <QGridLayout>

namespace {

constexpr int kColumns = 4;
constexpr int kItemSize = 48;
constexpr int kMargin = 8;
constexpr int kSpacing = 4;

} // namespace

VisualTemplateGroupPanel::VisualTemplateGroupPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("visualTemplateGroupPanel"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
}

VisualTemplateGroupPanel::~VisualTemplateGroupPanel() = default;

void VisualTemplateGroupPanel::setGroup(const VisualTemplateGroup &group)
{
    // A widget holds one layout at a time, and deleting a layout leaves its widgets alive, so both
    // are removed here.
    if (QLayout *old = layout()) {
        while (QLayoutItem *item = old->takeAt(0)) {
            // Deferred, so a button whose click is still being delivered outlives it.
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        delete old;
    }
    if (group.count <= 0 || !group.items)
        return;

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setHorizontalSpacing(kSpacing);
    grid->setVerticalSpacing(kSpacing);
    for (int i = 0; i < group.count; ++i) {
        const VisualTemplateItem &item = group.items[i];
        auto *button = new LatexTemplateButton(this);
        button->setIcon(visualGroupIcon(item.name, this));
        button->setIconSize(QSize(kItemSize, kItemSize));
        button->setFixedSize(kItemSize, kItemSize);
        const int action = item.action;
        connect(button, &QToolButton::clicked, this, [this, action] { emit actionTriggered(action); });
        // Fills row by row: item 5 lands in row 1, column 1.
        grid->addWidget(button, i / kColumns, i % kColumns);
    }
}
