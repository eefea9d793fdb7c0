/*
 * Draws a fixed-size popup with a square in the middle and a spin box on each side of it, and
 * reports the four values together whenever one of them changes. The owner fills the fields
 * silently with setMargins, then opens the popup under an anchor widget. The anchor is remembered
 * for placing the popup and for telling whether an outside press fell on it.
 */
#include "workspace/EquationMarginDialog.h"

#include "ui/AssetIcons.h"
#include "ui/StyleSheets.h"
#include "ui/PreviewControls.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int popoverWidth = 300;
constexpr int popoverHeight = 200;

// Margins run from 0 to 500 in steps of 1 with one decimal. The start value is set before the
// constructor connects the signal, so building the popup reports nothing.
EquationPreviewDoubleSpinBox *createMarginSpin(QWidget *content, int x, int y)
{
    EquationPreviewDoubleSpinBox *spin = createPreviewDoubleSpinBox(content, 26);
    spin->setRange(0, 500);
    spin->setDecimals(1);
    spin->setSingleStep(1);
    spin->setFixedSize(68, 26);
    spin->setValue(0);
    spin->move(x, y);
    return spin;
}

void addArrow(QWidget *content, const QString &asset, int x, int y)
{
    auto *label = new QLabel(content);
    label->setFixedSize(18, 18);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->move(x, y);
    // The picture is scaled in device pixels and then marked with its ratio: at ratio 2 it fits 36
    // by 36 pixels but still covers 18 by 18 on the label. Without a picture the label stays
    // blank.
    const QPixmap pixmap = assetPixmap(asset, content->devicePixelRatioF());
    if (pixmap.isNull())
        return;
    const qreal ratio = pixmap.devicePixelRatio();
    QPixmap scaled = pixmap.scaled(QSize(18, 18) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    label->setPixmap(scaled);
}

} // namespace

EquationMarginDialog::EquationMarginDialog(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setFixedSize(popoverWidth, popoverHeight);
    setObjectName(QStringLiteral("equationMarginPopover"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "QWidget#equationMarginPopover {  background-color: #ffffff;  border: 1px solid #e5e7eb;  border-radius: 6px;}"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(this);
    content->setFixedSize(popoverWidth, popoverHeight);
    content->setAttribute(Qt::WA_StyledBackground);
    content->setAutoFillBackground(true);
    content->setStyleSheet(QStringLiteral("background-color: #ffffff;"));
    layout->addWidget(content);

    // Positions are fixed numbers worked out for 300 by 200: (300 - 32) / 2 = 134 and (200 - 32) /
    // 2 = 84 centre the square. A new popup size needs new positions for the fields and arrows as
    // well.
    auto *formula = new QFrame(content);
    formula->setGeometry(134, 84, 32, 32);
    formula->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #000000; background: transparent; }"));

    topSpin = createMarginSpin(content, 116, 35);
    bottomSpin = createMarginSpin(content, 116, 136);
    leftSpin = createMarginSpin(content, 46, 87);
    rightSpin = createMarginSpin(content, 186, 87);

    addArrow(content, QStringLiteral("marginHor"), 115, 91);
    addArrow(content, QStringLiteral("marginHor"), 167, 91);
    addArrow(content, QStringLiteral("marginVer"), 141, 65);
    addArrow(content, QStringLiteral("marginVer"), 141, 117);

    for (EquationPreviewDoubleSpinBox *spin : {leftSpin, topSpin, rightSpin, bottomSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &EquationMarginDialog::emitMargins);
}

void EquationMarginDialog::emitMargins()
{
    emit marginsChanged(marginLeft(), marginTop(), marginRight(), marginBottom());
}

void EquationMarginDialog::setMargins(float left, float top, float right, float bottom)
{
    // Each setValue would otherwise emit a mix of new and old margins. The earlier blocking state
    // is put back, so a caller that had blocked a field finds it still blocked.
    const bool leftBlocked = leftSpin->blockSignals(true);
    const bool topBlocked = topSpin->blockSignals(true);
    const bool rightBlocked = rightSpin->blockSignals(true);
    const bool bottomBlocked = bottomSpin->blockSignals(true);
    leftSpin->setValue(left);
    topSpin->setValue(top);
    rightSpin->setValue(right);
    bottomSpin->setValue(bottom);
    leftSpin->blockSignals(leftBlocked);
    topSpin->blockSignals(topBlocked);
    rightSpin->blockSignals(rightBlocked);
    bottomSpin->blockSignals(bottomBlocked);
}

float EquationMarginDialog::marginLeft() const
{
    return float(leftSpin->value());
}

float EquationMarginDialog::marginTop() const
{
    return float(topSpin->value());
}

float EquationMarginDialog::marginRight() const
{
    return float(rightSpin->value());
}

float EquationMarginDialog::marginBottom() const
{
    return float(bottomSpin->value());
}

void EquationMarginDialog::showBelow(QWidget *anchorWidget)
{
    if (!anchorWidget)
        return;
    anchor = anchorWidget;
    reposition();
    show();
    raise();
    // Placed once more from the event loop, in case the anchor's geometry changes while the popup
    // is being shown.
    QTimer::singleShot(0, this, &EquationMarginDialog::reposition);
}

void EquationMarginDialog::reposition()
{
    if (!anchor)
        return;
    // Centred on the anchor's lower edge in global coordinates: a centre at x = 500 puts the left
    // edge at 350. The guarded anchor may have been destroyed since the popup opened, and then the
    // popup stays where it is.
    const QRect r = anchor->rect();
    const QPoint below = anchor->mapToGlobal(QPoint(r.center().x(), r.bottom()));
    move(below.x() - popoverWidth / 2, below.y() + 4);
    applyRoundedMask(this, 6);
}

void EquationMarginDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reposition();
}

void EquationMarginDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Sent from the hide event, so the owner hears of a close by an outside press as well as of
    // one by code.
    emit popoverClosed();
}

void EquationMarginDialog::mousePressEvent(QMouseEvent *event)
{
    // A press on the anchor closes the popover; replayed, it would reach the
    // anchor's button and open it again at once.
    if (anchor && !rect().contains(event->position().toPoint())) {
        // Set either way on an outside press, so a press elsewhere clears what an earlier press on
        // the anchor left behind.
        const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        setAttribute(Qt::WA_NoMouseReplay, anchorRect.contains(event->globalPosition().toPoint()));
    }
    QWidget::mousePressEvent(event);
}
