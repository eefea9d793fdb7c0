#pragma once

#include <QIcon>
#include <QPushButton>

// A flat 32-pixel icon button that shows its hover icon while the mouse is
// over it. Without a hover icon it keeps the normal one.
class EquationEditorToolBarButton : public QPushButton
{
    Q_OBJECT
public:
    explicit EquationEditorToolBarButton(QWidget *parent = nullptr);
    ~EquationEditorToolBarButton() override;

    // Stores the icon and shows it.
    void setNormalIcon(const QIcon &icon);
    void setHoverIcon(const QIcon &icon);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QIcon m_normalIcon;
    QIcon m_hoverIcon;
};
