#pragma once

#include <QPointer>
#include <QWidget>

class EquationPreviewDoubleSpinBox;

// The popover of the LaTeX engine page that edits the four margins around
// the rendered formula: a square for the formula with a field on each side.
class EquationMarginDialog : public QWidget
{
    Q_OBJECT
public:
    explicit EquationMarginDialog(QWidget *parent = nullptr);

    // Sets all four fields without emitting marginsChanged.
    void setMargins(float left, float top, float right, float bottom);
    float marginLeft() const;
    float marginTop() const;
    float marginRight() const;
    float marginBottom() const;

    // Opens centred 4 pixels below the anchor; a null anchor does nothing.
    void showBelow(QWidget *anchorWidget);

signals:
    void marginsChanged(float left, float top, float right, float bottom);
    void popoverClosed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void reposition();
    void emitMargins();

    QPointer<QWidget> anchor;
    EquationPreviewDoubleSpinBox *leftSpin = nullptr;
    EquationPreviewDoubleSpinBox *topSpin = nullptr;
    EquationPreviewDoubleSpinBox *rightSpin = nullptr;
    EquationPreviewDoubleSpinBox *bottomSpin = nullptr;
};
