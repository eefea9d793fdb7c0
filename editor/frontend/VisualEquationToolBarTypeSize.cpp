// The size label of the tool bar's second row and its type-size menu.

#include "editor/frontend/VisualEquationCustomPointSizeDialog.h"
#include "editor/frontend/VisualEquationFontSizeNames.h"
#include "editor/frontend/VisualEquationToolBar.h"

#include "ui/StyleSheets.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <array>

namespace {

// Shows the current type size in the tool bar's label and offers the size commands in a popup menu
// opened by a left-button release on that label. showSizeInfo stores the latest info in
// shownSizeInfo and turns it into label text; the menu is built anew for each opening and takes
// its check marks and annotations from the same stored info. The entries change no size
// themselves: they emit typeSizeActionRequested or typeSizeDefineRequested and leave the work to
// the receiver. A custom size is asked for in a dialog once the menu has closed.
QString typeSizeName(int typeSize)
{
    switch (typeSize) {
    case 0: return VisualEquationToolBar::tr("Full");
    case 1: return VisualEquationToolBar::tr("Subscript");
    case 2: return VisualEquationToolBar::tr("Sub-Subscript");
    case 3: return VisualEquationToolBar::tr("Symbol");
    case 4: return VisualEquationToolBar::tr("Sub-Symbol");
    case 5: return VisualEquationToolBar::tr("User 1");
    case 6: return VisualEquationToolBar::tr("User 2");
    default: return {};
    }
}

// NaN counts as an adjustment, as the editor cannot tell it from one.
bool isAdjusted(double delta)
{
    return !(delta == 0);
}

QString sizeLabelText(const VisualEquationSizeInfo &info)
{
    // The cases are tried in order: no valid info gives an empty label, an explicit point size
    // wins over any named size, and a type size without a name also gives an empty label.
    if (!info.valid)
        return {};
    if (info.usePointSize)
        return QStringLiteral("%1 pt").arg(formatSizeNumber(info.pointSize));
    const QString name = typeSizeName(info.typeSize);
    if (name.isEmpty())
        return {};
    // Type size 0 with a delta of 2 and a point size of 14 reads "Full +2 = 14 pt". The second
    // format has no sign of its own, as a negative number brings its minus along.
    if (isAdjusted(info.deltaSize))
        return (info.deltaSize > 0 ? QStringLiteral("%1 +%2 = %3 pt") : QStringLiteral("%1 %2 = %3 pt"))
            .arg(name, formatSizeNumber(info.deltaSize), formatSizeNumber(info.pointSize));
    return QStringLiteral("%1 = %2 pt").arg(name, formatSizeNumber(info.pointSize));
}

} // namespace

void VisualEquationToolBar::showSizeInfo(const VisualEquationSizeInfo &info)
{
    // Stored before the label is checked, so that the info is kept even while there is no label to
    // show it.
    shownSizeInfo = info;
    if (!typeSizeLabel)
        return;
    typeSizeLabel->setText(sizeLabelText(info));
    // The new text may need another width, so the row is laid out again.
    relayoutRow2();
}

bool VisualEquationToolBar::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed: it still goes on to the base class below.
    if (family && watched == family->parentWidget() && event->type() == QEvent::Resize)
        fitFamilyWidth();
    if (watched == typeSizeLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        buildTypeSizeMenu();
        // The tool bar may have been destroyed while the menu was open, so nothing of this object
        // may be used between that call and this return.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VisualEquationToolBar::buildTypeSizeMenu()
{
    // On the heap and watched: the tool bar (and with it the menu) may go
    // while the menu's modal loop runs.
    QPointer<VisualEquationToolBar> self(this);
    QPointer<QMenu> menuGuard = new QMenu(this);
    QMenu &menu = *menuGuard;
    stylePopupMenu(&menu);

    std::array<QAction *, 7> typeSizes{};
    for (int i = 0; i < 7; ++i) {
        QAction *entry = menu.addAction(typeSizeName(i));
        entry->setCheckable(true);
        // The index serves both as type size for the name and as action value, so the first seven
        // actions must keep the order of typeSizeName.
        const auto action = VisualEquationTypeSizeAction(i);
        connect(entry, &QAction::triggered, this, [this, action] { emit typeSizeActionRequested(action, 0); });
        typeSizes[size_t(i)] = entry;
    }
    const QString customText = tr("Custom Point Size…");
    QAction *custom = menu.addAction(customText);
    custom->setCheckable(true);
    menu.addSeparator();
    QAction *zoomOut = menu.addAction(tr("Zoom Out"));
    zoomOut->setCheckable(true);
    connect(zoomOut, &QAction::triggered, this,
            [this] { emit typeSizeActionRequested(VisualEquationTypeSizeAction::ZoomOut, 0); });
    QAction *zoomIn = menu.addAction(tr("Zoom In"));
    zoomIn->setCheckable(true);
    connect(zoomIn, &QAction::triggered, this,
            [this] { emit typeSizeActionRequested(VisualEquationTypeSizeAction::ZoomIn, 0); });
    QAction *reset = menu.addAction(tr("Reset Size Adjustments"));
    // Enabled below only when the shown size carries an adjustment to reset.
    reset->setEnabled(false);
    connect(reset, &QAction::triggered, this,
            [this] { emit typeSizeActionRequested(VisualEquationTypeSizeAction::ResetSizeAdjustments, 0); });
    menu.addSeparator();
    QAction *define = menu.addAction(tr("Define..."));
    connect(define, &QAction::triggered, this, &VisualEquationToolBar::typeSizeDefineRequested);

    // A copy, since showSizeInfo may replace the member while the menu or the dialog runs its own
    // event loop.
    const VisualEquationSizeInfo info = shownSizeInfo;
    if (info.valid) {
        const QString pts = formatSizeNumber(info.pointSize);
        if (info.usePointSize) {
            custom->setText(QStringLiteral("%1(%2)").arg(customText, pts));
            custom->setChecked(true);
        } else if (isAdjusted(info.deltaSize)) {
            reset->setEnabled(true);
            const QString name = typeSizeName(info.typeSize);
            // The sign picks the entry that gets the text: "Full" with a delta of 2 and 14 points
            // gives "Zoom In(Full+2 = 14)". The entry is annotated, not checked.
            if (info.deltaSize < 0)
                zoomOut->setText(QStringLiteral("%1(%2%3 = %4)")
                                     .arg(tr("Zoom Out"), name, formatSizeNumber(info.deltaSize), pts));
            else
                zoomIn->setText(QStringLiteral("%1(%2+%3 = %4)")
                                    .arg(tr("Zoom In"), name, formatSizeNumber(info.deltaSize), pts));
        } else if (info.typeSize < typeSizes.size()) {
            typeSizes[info.typeSize]->setChecked(true);
        }
    }

    // The dialog opens after the menu has closed, so the menu's modal loop has ended.
    bool customChosen = false;
    // Capturing the local by reference holds because the entry is triggered during exec and is
    // deleted with the menu before this function returns.
    connect(custom, &QAction::triggered, this, [&customChosen] { customChosen = true; });
    menu.exec(typeSizeLabel->mapToGlobal(QPoint(0, typeSizeLabel->height())));
    if (!self)
        return;
    delete menuGuard;
    if (!customChosen)
        return;
    const double initial = info.valid ? info.pointSize : 12.0;
    QPointer<VisualEquationCustomPointSizeDialog> dialog = new VisualEquationCustomPointSizeDialog(this, initial);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // Gone when the tool bar was destroyed while the dialog ran.
    if (!dialog)
        return;
    // Read before the delete; the emit comes last, when neither popup exists any more.
    const double pointSize = dialog->pointSize();
    delete dialog;
    if (accepted)
        emit typeSizeActionRequested(VisualEquationTypeSizeAction::CustomPointSize, pointSize);
}
