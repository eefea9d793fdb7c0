#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QPushButton;

// Asks for an explicit point size (1 to 1000) for the selected content.
class VisualEquationCustomPointSizeDialog : public QDialog
{
    Q_OBJECT
public:
    VisualEquationCustomPointSizeDialog(QWidget *parent, double initialPointSize);

    double pointSize() const;
    QDoubleSpinBox *valueSpinBox() const { return spinBox; }
    QPushButton *okButton() const { return ok; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDoubleSpinBox *spinBox = nullptr;
    QPushButton *ok = nullptr;
};
