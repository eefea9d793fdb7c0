#pragma once

#include <QCheckBox>

// The letter and number style check boxes of the preview: an accent-filled
// rounded indicator with a white check mark, a grey border when unchecked
// that darkens under the mouse.
class EquationPreviewStyleCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
