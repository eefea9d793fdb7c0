#pragma once

#include "workspace/LatexRenderStyle.h"

#include <QByteArray>
#include <QFrame>
#include <QString>

#include <functional>

class EquationPreviewStyleCheckBox;
class LatexPreviewOpenGLWidget;
class QLabel;
class QTimer;

namespace OvexIM::Node {
class Equation;
}

// The live preview of the LaTeX page: the typeset formula with the letter
// and number style check boxes beside it. Typing is debounced by 50 ms; a
// change of a check box renders at once.
// Stand-in until the full preview panel lands: no control bar, zoom bar,
// colour, size or copy controls yet.
class EquationPreviewPanel : public QFrame
{
    Q_OBJECT
public:
    explicit EquationPreviewPanel(QWidget *parent = nullptr);
    ~EquationPreviewPanel() override;

    // Stores the text and restarts the typing pause; nothing else.
    void setLatex(const QString &latex);
    // Supplies the newest text at render time (the editor's).
    void setTextSource(std::function<QString()> source);
    QString latexText() const;
    LatexRenderStyle renderStyle() const;
    // True when non-blank text is laid out without error and no pass runs.
    bool hasRenderableContent() const;
    void exportViewState(std::function<void(QByteArray)> onSuccess, std::function<void()> onFailure);

    // Applies the record's fonts, colour, size and render mode to the preview.
    void applyEquationStyle(const OvexIM::Node::Equation &equation);

    LatexPreviewOpenGLWidget *previewWidget() const { return preview; }
    EquationPreviewStyleCheckBox *letterItalicCheckBox() const { return letterItalicCheck; }
    EquationPreviewStyleCheckBox *letterBoldCheckBox() const { return letterBoldCheck; }
    EquationPreviewStyleCheckBox *numberItalicCheckBox() const { return numberItalicCheck; }
    EquationPreviewStyleCheckBox *numberBoldCheckBox() const { return numberBoldCheck; }

private:
    void refreshPreview();
    void initializePreviewEngine();
    void onEngineReady(bool ready);
    EquationPreviewStyleCheckBox *createStyleCheckBox(const QString &text, QWidget *rail);

    LatexPreviewOpenGLWidget *preview = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *letterGroupLabel = nullptr;
    EquationPreviewStyleCheckBox *letterItalicCheck = nullptr;
    EquationPreviewStyleCheckBox *letterBoldCheck = nullptr;
    QLabel *numberGroupLabel = nullptr;
    EquationPreviewStyleCheckBox *numberItalicCheck = nullptr;
    EquationPreviewStyleCheckBox *numberBoldCheck = nullptr;
    QTimer *debounceTimer = nullptr;
    QString latex;
    std::function<QString()> textSource;
};
