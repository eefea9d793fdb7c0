#include "workspace/EditAndPreviewPanel.h"

#include "workspace/EquationPreviewPanel.h"

#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

EditAndPreviewPanel::EditAndPreviewPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_editor = new QPlainTextEdit(splitter);
    m_editor->setObjectName(QStringLiteral("latexEditor"));
    m_preview = new EquationPreviewPanel(splitter);
    splitter->addWidget(m_editor);
    splitter->addWidget(m_preview);
    layout->addWidget(splitter);
}

void EditAndPreviewPanel::insertText(const QString &text)
{
    m_editor->insertPlainText(text);
}

bool EditAndPreviewPanel::isEmpty() const
{
    return m_editor->toPlainText().trimmed().isEmpty();
}
