#pragma once

#include <QByteArray>
#include <QFrame>

#include <functional>

#include "workspace/LatexInstantOutputFormat.h"

namespace OvexIM::Node {
class Equation;
}

// The live preview under the LaTeX editor.
// Stand-in until the preview lands: a labelled panel that lays nothing out.
class EquationPreviewPanel : public QFrame
{
    Q_OBJECT
public:
    explicit EquationPreviewPanel(QWidget *parent = nullptr);

    // Applies the record's fonts, colour, size and render mode to the preview.
    void applyEquationStyle(const OvexIM::Node::Equation &equation);
    // True when the current text is laid out; never for the stand-in.
    bool hasRenderableContent() const { return false; }
    QString latexText() const { return {}; }
    LatexInstantOutputFormat outputFormat() const { return LatexInstantOutputPng; }
    // Hands the laid-out formula's view state to onBytes, or calls onFailure.
    void exportViewState(std::function<void(const QByteArray &)> onBytes, std::function<void()> onFailure) const;
};
