#include "workspace/EquationPreviewPanel.h"

#include <QLabel>
#include <QVBoxLayout>

EquationPreviewPanel::EquationPreviewPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("whitePanel"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Preview"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#9ca3af;background:transparent;border:none;"));
    layout->addWidget(label);
}

void EquationPreviewPanel::applyEquationStyle(const OvexIM::Node::Equation &)
{
}

void EquationPreviewPanel::exportViewState(std::function<void(const QByteArray &)>, std::function<void()> onFailure) const
{
    // No preview widget in the stand-in: nothing to export.
    if (onFailure)
        onFailure();
}
