#include "templates/VisualTemplateContainerPanel.h"

#include <QLabel>
#include <QVBoxLayout>

VisualTemplateContainerPanel::VisualTemplateContainerPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("templateListPanel"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Visual palette"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#9ca3af;background:transparent;"));
    layout->addWidget(label);
}
