#pragma once

#include <QByteArray>
#include <QWidget>

#include "workspace/LaTeXEngineOutputFormat.h"

namespace OvexIM::Node {
class Equation;
}
class QPlainTextEdit;

// The LaTeX engine page: a source compiled by a full TeX distribution.
// Stand-in until the engine page lands: a plain source editor that compiles nothing.
class LaTeXEnginePanel : public QWidget
{
    Q_OBJECT
public:
    explicit LaTeXEnginePanel(QWidget *parent = nullptr);

    // Appends the text at the end of the source and focuses the editor.
    void insertLatex(const QString &latex);
    // Restores the settings in the data into an empty editor, else inserts the LaTeX.
    void insertTemplate(const QByteArray &data, const QString &latex);
    void loadOfficeEquation(const OvexIM::Node::Equation &equation);

    QString latexSource() const;
    bool hasRenderedOutput() const;
    QByteArray renderedOutput() const { return m_renderedOutput; }
    double renderedBaseline() const { return m_renderedBaseline; }
    // Keeps a compiled result (the PDF) and its baseline.
    void setRenderedOutput(const QByteArray &bytes, double baseline);
    LaTeXEngineOutputFormat outputFormat() const { return LaTeXEngineOutputPng; }
    void retranslate();

private:
    QPlainTextEdit *m_editor = nullptr;
    QByteArray m_renderedOutput;
    double m_renderedBaseline = 0;
};
