#pragma once

#include <QToolButton>

// A 48 x 48 icon button for one palette snippet, outlined in blue while the
// pointer is over it or it has the keyboard focus. Its creator sets the icon,
// sizes, tool tip and click handling. Enter and Return click it as Space
// does; arrow keys are left to the parent, which knows the button's neighbours.
class LatexTemplateButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool hovered READ isHovered WRITE setHovered NOTIFY hoveredChanged)
public:
    explicit LatexTemplateButton(QWidget *parent = nullptr);

    bool isHovered() const { return hovered; }
    void setHovered(bool value);

signals:
    void hoveredChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool hovered = false;
};
