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
    m_preview = new EquationPreviewPanel(splitter);
    m_editor = new QPlainTextEdit(splitter);
    m_editor->setObjectName(QStringLiteral("latexEditor"));
    splitter->addWidget(m_preview);
    splitter->addWidget(m_editor);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    // Every change reaches the preview, which renders after the typing pause
    // and then reads the newest text itself.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_preview->setLatex(m_editor->toPlainText()); });
    m_preview->setTextSource([editor = m_editor] { return editor->toPlainText(); });
}

void EditAndPreviewPanel::insertText(const QString &text)
{
    m_editor->insertPlainText(text);
}

bool EditAndPreviewPanel::isEmpty() const
{
    return m_editor->toPlainText().trimmed().isEmpty();
}
