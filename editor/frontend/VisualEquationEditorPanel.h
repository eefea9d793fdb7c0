#pragma once

#include <QFrame>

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
    void loadOfficeEquation(const OvexIM::Node::Equation &equation);
    void loadEquationRecordData(const EquationTemplateEntry &entry);
    void performVisualAction(int action);

signals:
    void cursorSelectionChanged();
};
