#pragma once

#include <QLineEdit>

// The rounded search box of the template panels.
class TarvequilloSearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit TarvequilloSearchField(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
};
