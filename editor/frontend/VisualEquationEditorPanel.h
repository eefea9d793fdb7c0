#pragma once

#include <QByteArray>
#include <QFrame>

#include <functional>

namespace OvexIM::Node {
class Equation;
}
struct EquationTemplateEntry;

// The visual editor page.
// Stand-in until the visual editor lands: a labelled panel with an empty document.
class VisualEquationEditorPanel : public QFrame
{
    Q_OBJECT
public:
    explicit VisualEquationEditorPanel(QWidget *parent = nullptr);

    void focusEditor();
    bool isEmpty() const { return true; }
    // The native document bytes; empty without an engine.
    QByteArray exportDocument() const { return {}; }
    // The document's office record (version 4); empty without an engine.
    QByteArray equationRecordData() const { return {}; }
    // Hands the document's view state to done, or calls failed.
    void exportViewState(std::function<void(const QByteArray &)> done, std::function<void()> failed) const;
    void loadOfficeEquation(const OvexIM::Node::Equation &equation);
    void loadEquationRecordData(const EquationTemplateEntry &entry);
    void performVisualAction(int action);

signals:
    void cursorSelectionChanged();
};
