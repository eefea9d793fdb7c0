#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStyledItemDelegate>

class QAbstractSpinBox;
class QStyle;

// Small custom-painted controls of the preview bar, the margin popover, the
// LaTeX engine page and the visual editor's tool bar. Make them through the
// factory functions, which give them their object names, font, widget style
// and style sheet.

// Whether a control sets previewComboStyleSheet() itself or takes it from a
// parent that carries it for all its controls (parsed once there).
enum class PreviewSheet { Own, FromParent };

// A combo box with its own drop-down arrow (up and accent-coloured while its
// popup is open) and a white, rounded popup sized to its widest item.
class EquationPreviewComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    void hidePopup() override;
    bool isPopupOpen() const { return popupOpen; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void stylePopup();
    void sizePopup();
    bool popupOpen = false;
};

// Rows of the combo popups: accent fill when selected, a light tint when hovered.
class EquationPreviewComboItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class EquationPreviewSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class EquationPreviewDoubleSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

EquationPreviewComboBox *createPreviewComboBox(QWidget *parent, int height, PreviewSheet sheet = PreviewSheet::Own);
EquationPreviewSpinBox *createPreviewSpinBox(QWidget *parent, int height, PreviewSheet sheet = PreviewSheet::Own);
EquationPreviewDoubleSpinBox *createPreviewDoubleSpinBox(QWidget *parent, int height);
void stylePreviewSpinBox(QAbstractSpinBox *spinBox, int height, PreviewSheet sheet = PreviewSheet::Own);

// The one Fusion style of every preview combo and spin box; never destroyed.
QStyle *previewFusionStyle();

// The width a combo's popup needs for its items; 0 without items.
int popupContentWidth(const QComboBox *combo, const QAbstractItemView *view);
// Places a popup below the combo, or above it when it
// does not fit below and there is at least as much room above.
void positionPopup(const QComboBox *combo, QWidget *popup);
