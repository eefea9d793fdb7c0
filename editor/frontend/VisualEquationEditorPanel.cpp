#include "editor/frontend/VisualEquationEditorPanel.h"

#include <QLabel>
#include <QVBoxLayout>

VisualEquationEditorPanel::VisualEquationEditorPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("whitePanel"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Visual editor"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#9ca3af;background:transparent;border:none;"));
    layout->addWidget(label);
}

void VisualEquationEditorPanel::focusEditor()
{
    if (isVisible() && isEnabled())
        setFocus();
}

void VisualEquationEditorPanel::loadOfficeEquation(const OvexIM::Node::Equation &)
{
}

void VisualEquationEditorPanel::loadEquationRecordData(const EquationTemplateEntry &)
{
}

void VisualEquationEditorPanel::performVisualAction(int)
{
}

void VisualEquationEditorPanel::exportViewState(std::function<void(const QByteArray &)>, std::function<void()> failed) const
{
    // No engine in the stand-in.
    if (failed)
        failed();
}
