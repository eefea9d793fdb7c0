#include "editor/frontend/VisualEquationToolBar.h"

#include <QLabel>
#include <QVBoxLayout>

VisualEquationToolBar::VisualEquationToolBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("visualEquationToolBar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "QFrame#visualEquationToolBar { background: rgb(246, 248, 254); border: none; border-radius: 8px; }"));
    setFixedHeight(40);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Visual tool bar"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#9ca3af;background:transparent;"));
    layout->addWidget(label);
}

void VisualEquationToolBar::retranslateUi()
{
}
