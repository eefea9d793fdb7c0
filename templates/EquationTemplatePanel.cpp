#include "templates/EquationTemplatePanel.h"

#include <QLabel>
#include <QVBoxLayout>

EquationTemplatePanel::EquationTemplatePanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("templateListPanel"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Templates"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#9ca3af;background:transparent;"));
    layout->addWidget(label);
}

void EquationTemplatePanel::setEditorMode(EquationEditorMode mode)
{
    m_mode = mode;
    m_selectedGroupId = 0;
    reloadGroups();
}

void EquationTemplatePanel::reloadGroups()
{
    ++m_reloads;
}

void EquationTemplatePanel::selectGroup(qint64 groupId)
{
    m_selectedGroupId = groupId < 1 ? 0 : groupId;
}
