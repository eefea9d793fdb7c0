#include "templates/TemplateContainerPanel.h"

#include <QLabel>
#include <QVBoxLayout>

TemplateContainerPanel::TemplateContainerPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("templateListPanel"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("LaTeX palette"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#9ca3af;background:transparent;"));
    layout->addWidget(label);
}
