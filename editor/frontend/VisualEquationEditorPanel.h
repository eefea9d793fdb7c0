#pragma once

#include <QByteArray>
#include <QWidget>

#include <functional>

namespace OvexIM::Node {
class Equation;
}
struct EquationTemplateEntry;
class TypesetSceneQtWidget;
class VisualEquationEditorEngine;

// The visual editor page: hosts the editor widget and forwards the window's
// requests to the engine. Without an engine (no usable math font) it stays
// empty and every operation gives its neutral answer.
class VisualEquationEditorPanel : public QWidget
{
    Q_OBJECT
public:
    explicit VisualEquationEditorPanel(QWidget *parent = nullptr);

    // Creates the engine and places its widget; tried again while it fails.
    void ensureEngine();
    void focusEditor();
    bool isEmpty() const;
    void insertText(const QString &text);
    void setMathFont(const QString &displayName);
    QString mathFontName() const;
    TypesetSceneQtWidget *editorWidget() const { return editor; }
    VisualEquationEditorEngine *visualEngine() const { return engine; }

    // The native document bytes; empty without an engine.
    QByteArray exportDocument() const;
    // The undo button: enabled by canUndo, false without an engine.
    bool canUndo() const;
    void undo();
    // The document's office record (version 4); empty until the office record lands.
    QByteArray equationRecordData() const { return {}; }
    // Hands the document's view state to done, or calls failed: exactly one
    // of them, on the main thread, also after the panel is gone.
    void exportViewState(std::function<void(const QByteArray &)> done, std::function<void()> failed) const;
    void loadOfficeEquation(const OvexIM::Node::Equation &equation);
    void loadEquationRecordData(const EquationTemplateEntry &entry);
    // An insert-palette item picked while the visual page is shown.
    void performVisualAction(int action);
    void setLayoutMode(int mode);
    bool isDisplayLayout() const;

signals:
    void cursorSelectionChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    VisualEquationEditorEngine *engine = nullptr;
    TypesetSceneQtWidget *editor = nullptr;
};
