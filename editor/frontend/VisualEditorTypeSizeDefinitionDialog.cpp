/*
 * Lets the user edit eight size definitions, each a number and a unit, in a grid of spin boxes and
 * combo boxes. Strings come in through setDefinitions or restoreDefaults, and both pass them to
 * applyDefinitions, which parses them into the row widgets. The widgets hold the only copy of the
 * values; definitions() builds the strings anew from them through formatSizeDefinition. The
 * constructor loads the built-in values and fixes the dialog's size, and showEvent enlarges it if
 * the content turns out to need more height.
 */
#include "editor/frontend/VisualEditorTypeSizeDefinitionDialog.h"

#include "editor/frontend/VisualEquationDialogParts.h"
#include "ui/PreviewControls.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int rowHeight = 36;
constexpr int gridSpacing = 10;
constexpr int gridTopMargin = 4;
constexpr int gridBottomMargin = 8;

// One entry per row, in the order of rowLabel. The unit word must be a key that fillUnitCombo
// stores for that row, or applyDefinitions would show points instead.
const char *const builtIns[VisualEditorTypeSizeDefinitionDialog::rowCount] = {
    "12 points", "58 percentage", "42 percentage", "150 percentage",
    "100 percentage", "75 percentage", "150 percentage", "1 points",
};

QString rowLabel(int row)
{
    switch (row) {
    case 0: return VisualEditorTypeSizeDefinitionDialog::tr("Full\n(Full)");
    case 1: return VisualEditorTypeSizeDefinitionDialog::tr("Subscript\n(Subscript/Superscript)");
    case 2: return VisualEditorTypeSizeDefinitionDialog::tr("Sub-Subscript\n(Sub-Subscript/Superscript)");
    case 3: return VisualEditorTypeSizeDefinitionDialog::tr("Symbol\n(Symbol)");
    case 4: return VisualEditorTypeSizeDefinitionDialog::tr("Sub-Symbol\n(Sub-Symbol)");
    case 5: return VisualEditorTypeSizeDefinitionDialog::tr("User 1");
    case 6: return VisualEditorTypeSizeDefinitionDialog::tr("User 2");
    default: return VisualEditorTypeSizeDefinitionDialog::tr("Smaller/Larger Increment");
    }
}

// The unit keys are stored in documents, so the shown texts stay untranslated.
void fillUnitCombo(QComboBox *combo, bool percentOffered)
{
    combo->clear();
    combo->addItem(QStringLiteral("inches"), QStringLiteral("inches"));
    combo->addItem(QStringLiteral("centimeters"), QStringLiteral("centimeters"));
    combo->addItem(QStringLiteral("points"), QStringLiteral("points"));
    combo->addItem(QStringLiteral("picas"), QStringLiteral("picas"));
    // Row 0 is the full size that the percentages refer to, so it goes without this entry and
    // takes absolute units only.
    if (percentOffered)
        combo->addItem(QStringLiteral("% of Full size"), QStringLiteral("percentage"));
}

} // namespace

QString formatSizeDefinition(double value, const QString &unit)
{
    // QString::number writes a dot as the decimal separator whatever the user's locale, which the
    // C-locale parse in applyDefinitions relies on. The 'g' format gives "58" for 58.0 and "2.5"
    // for 2.5.
    QString number = QString::number(value, 'g', 10);
    // Zeros are cut only behind a decimal point, so "100" keeps its own. A number with an exponent
    // is left alone, since cutting would turn 1.5e+10 into 1.5e+1.
    if (number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return QStringLiteral("%1 %2").arg(number, unit);
}

QStringList VisualEditorTypeSizeDefinitionDialog::builtInDefinitions()
{
    QStringList list;
    for (const char *definition : builtIns)
        list << QString::fromLatin1(definition);
    return list;
}

VisualEditorTypeSizeDefinitionDialog::VisualEditorTypeSizeDefinitionDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Define Sizes"));
    QVBoxLayout *layout = prepareDialog(this, 480);

    QLabel *title = makeDialogTitle(this, tr("Define Sizes"));
    QLabel *description = makeDialogDescription(
        this, tr("Set the point size for full size, subscripts, symbols, and custom levels. "
                 "These sizes control how equations are displayed and printed."));

    auto *gridWidget = new QWidget(this);
    auto *grid = new QGridLayout(gridWidget);
    grid->setContentsMargins(0, gridTopMargin, 0, gridBottomMargin);
    grid->setHorizontalSpacing(gridSpacing);
    grid->setVerticalSpacing(gridSpacing);
    for (int i = 0; i < rowCount; ++i) {
        Row &row = rows[size_t(i)];
        row.percentOffered = i != 0;
        row.label = new QLabel(rowLabel(i), gridWidget);
        row.label->setMinimumWidth(180);
        row.label->setMinimumHeight(rowHeight);
        row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.value = createPreviewDoubleSpinBox(gridWidget, 26);
        // The range and decimals must be set before sizeHint is read below, because the hint is
        // computed from them.
        row.value->setRange(1, 1000);
        row.value->setDecimals(3);
        // 60 pixels leave three digits' room beside the arrows, less than
        // "12.000" needs; the box takes the width of the widest value its
        // range and decimals allow, so no value is ever cut.
        row.value->setFixedSize(std::max(60, row.value->sizeHint().width()), 26);
        row.unit = createPreviewComboBox(gridWidget, 26);
        row.unit->setFixedWidth(120);
        fillUnitCombo(row.unit, row.percentOffered);
        grid->addWidget(row.label, i, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(row.value, i, 1, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(row.unit, i, 2, Qt::AlignLeft | Qt::AlignVCenter);
        grid->setRowMinimumHeight(i, rowHeight);
    }
    // Eight rows of 36, seven gaps of 10 and margins of 4 and 8 make 288 + 70 + 12 = 370 pixels.
    gridWidget->setMinimumHeight(rowCount * rowHeight + (rowCount - 1) * gridSpacing + gridTopMargin +
                                 gridBottomMargin);

    auto *buttonRow = new QWidget(this);
    buttonRow->setFixedHeight(42);
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    QPushButton *defaults = makeAlertButton(buttonRow, tr("Defaults"), false);
    QPushButton *cancel = makeAlertButton(buttonRow, tr("Cancel"), false);
    QPushButton *apply = makeAlertButton(buttonRow, tr("Apply"), true);
    buttons->addWidget(defaults);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    connect(defaults, &QPushButton::clicked, this, &VisualEditorTypeSizeDefinitionDialog::restoreDefaults);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);

    layout->addWidget(title);
    layout->addWidget(description);
    layout->addWidget(gridWidget);
    layout->addSpacing(18);
    layout->addWidget(buttonRow);

    // Fills every row, so definitions() returns complete strings even if setDefinitions is never
    // called.
    restoreDefaults();
    adjustSize();
    fixToSizeHint();
}

// The width stays 480 where the content would allow a narrower dialog.
void VisualEditorTypeSizeDefinitionDialog::fixToSizeHint()
{
    // setFixedSize also replaces the fixed width set by prepareDialog, so a hint wider than 480
    // widens the dialog.
    const QSize hint = sizeHint();
    setFixedSize(std::max(hint.width(), 480), hint.height());
}

void VisualEditorTypeSizeDefinitionDialog::setDefinitions(const QStringList &definitions)
{
    // A list that is too short is dropped as a whole, so given and built-in rows are not mixed.
    if (definitions.size() < rowCount)
        restoreDefaults();
    else
        applyDefinitions(definitions.mid(0, rowCount));
}

QStringList VisualEditorTypeSizeDefinitionDialog::definitions() const
{
    QStringList list;
    // The spin box has already clamped the value to 1 to 1000 and rounded it to three decimals, so
    // a string need not come back as it was set: "0.5 points" returns as "1 points". The unit is
    // the combo's stored key, not its shown text.
    for (const Row &row : rows)
        list << formatSizeDefinition(row.value->value(), row.unit->currentData().toString());
    return list;
}

void VisualEditorTypeSizeDefinitionDialog::restoreDefaults()
{
    applyDefinitions(builtInDefinitions());
}

void VisualEditorTypeSizeDefinitionDialog::applyDefinitions(const QStringList &definitions)
{
    const QLocale c = QLocale::c();
    for (int i = 0; i < rowCount; ++i) {
        // A row whose string is missing or cannot be parsed gets 12 points, whichever row it is.
        double value = 12;
        QString unit = QStringLiteral("points");
        if (i < definitions.size()) {
            const QString s = definitions.at(i).trimmed();
            // The last blank parts the number from the unit: in "58 percentage" it is at index 2,
            // which gives "58" and "percentage". Without a blank p is -1, and the row keeps the
            // fallback.
            const qsizetype p = s.lastIndexOf(QLatin1Char(' '));
            bool ok = false;
            const double parsed = p >= 1 ? c.toDouble(s.left(p).trimmed(), &ok) : 0.0;
            // Number and unit are taken together, so a bad number discards its unit too.
            if (ok) {
                value = parsed;
                unit = s.mid(p + 1).trimmed();
            }
        }
        Row &row = rows[size_t(i)];
        // Both blockers last until the end of this pass, so filling a row emits no change signals
        // that listeners could take for user edits.
        const QSignalBlocker valueBlock(row.value);
        const QSignalBlocker unitBlock(row.unit);
        row.value->setValue(value);
        int index = row.unit->findData(unit);
        // A unit the combo does not offer becomes points while the number stays: "50 percentage"
        // in row 0 shows as 50 points.
        if (index < 0)
            index = row.unit->findData(QStringLiteral("points"));
        row.unit->setCurrentIndex(index);
    }
}

void VisualEditorTypeSizeDefinitionDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Activating the layout brings the size hint up to date before it is compared. The dialog is
    // refitted only when it is too low, so spare height is left as it is.
    if (layout())
        layout()->activate();
    if (height() < sizeHint().height())
        fixToSizeHint();
}
