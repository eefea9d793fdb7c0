#pragma once

#include <QPushButton>

// The round "+" button beside the template search field.
class TemplateAddButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TemplateAddButton(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyIcon();
};
