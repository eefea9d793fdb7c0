#include "workspace/LaTeXEnginePanel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

LaTeXEnginePanel::LaTeXEnginePanel(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("latexEditor"));
    auto *label = new QLabel(QStringLiteral("LaTeX engine"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#9ca3af;background:transparent;"));
    layout->addWidget(m_editor, 1);
    layout->addWidget(label, 1);
}

void LaTeXEnginePanel::insertLatex(const QString &latex)
{
    if (latex.isEmpty())
        return;
    QTextCursor cursor = m_editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_editor->setTextCursor(cursor);
    m_editor->insertPlainText(latex);
    m_editor->setFocus();
}

void LaTeXEnginePanel::insertTemplate(const QByteArray &, const QString &latex)
{
    insertLatex(latex);
}

void LaTeXEnginePanel::loadOfficeEquation(const OvexIM::Node::Equation &)
{
}

QString LaTeXEnginePanel::latexSource() const
{
    return m_editor->toPlainText();
}

bool LaTeXEnginePanel::hasRenderedOutput() const
{
    return !latexSource().trimmed().isEmpty() && !m_renderedOutput.isEmpty();
}

void LaTeXEnginePanel::setRenderedOutput(const QByteArray &bytes, double baseline)
{
    m_renderedOutput = bytes;
    m_renderedBaseline = baseline;
}

void LaTeXEnginePanel::retranslate()
{
}
