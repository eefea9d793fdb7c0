/*
 * Asks for one point size in a spin box with one decimal. The constructor brings the caller's
 * initial size into the range and freezes the dialog at its laid-out size. Once the dialog is
 * accepted, the caller reads the result from pointSize(). Each time the dialog is shown, the spin
 * box takes the focus with its text selected, so that typing replaces the number.
 */
#include "editor/frontend/VisualEquationCustomPointSizeDialog.h"

#include "editor/frontend/VisualEquationDialogParts.h"
#include "ui/PreviewControls.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>

VisualEquationCustomPointSizeDialog::VisualEquationCustomPointSizeDialog(QWidget *parent, double initialPointSize)
    : QDialog(parent)
{
    setWindowTitle(tr("Please Input Point Size"));
    QVBoxLayout *layout = prepareDialog(this, 360);

    auto *valueRow = new QHBoxLayout;
    valueRow->setContentsMargins(0, 4, 0, 0);
    spinBox = createPreviewDoubleSpinBox(this, 26);
    spinBox->setRange(1, 1000);
    spinBox->setDecimals(1);
    spinBox->setFixedSize(80, 26);
    // A non-finite size from outside falls back to the lower end of the range.
    const double start = std::isfinite(initialPointSize) ? initialPointSize : 1.0;
    // Rounds to the one decimal the box shows: 10.46 becomes 104.6, then 105, then 10.5. Clamping
    // alone would not catch a NaN, which passes through std::clamp unchanged.
    spinBox->setValue(std::round(std::clamp(start, 1.0, 1000.0) * 10) / 10);
    valueRow->addStretch();
    valueRow->addWidget(spinBox);
    valueRow->addStretch();

    auto *buttonRow = new QWidget(this);
    buttonRow->setFixedHeight(36);
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    QPushButton *cancel = makeAlertButton(buttonRow, tr("Cancel"), false);
    ok = makeAlertButton(buttonRow, tr("OK"), true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Connected only after ok has been created, because the lambda uses the button without a null
    // check; the setValue above therefore does not reach it.
    connect(spinBox, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { ok->setEnabled(v >= 1 && v <= 1000); });

    layout->addWidget(makeDialogTitle(this, tr("Please Input Point Size")));
    layout->addWidget(makeDialogDescription(this, tr("The Point Size will be used to the selection content")));
    layout->addLayout(valueRow);
    layout->addSpacing(18);
    layout->addWidget(buttonRow);
    adjustSize();
    setFixedSize(size());
}

double VisualEquationCustomPointSizeDialog::pointSize() const
{
    return spinBox ? spinBox->value() : 0.0;
}

void VisualEquationCustomPointSizeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    spinBox->setFocus(Qt::OtherFocusReason);
    spinBox->selectAll();
}
