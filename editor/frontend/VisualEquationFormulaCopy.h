#pragma once

#include "services/VisualEquationOutputFormat.h"

class VisualEquationEditorPanel;
class QWidget;

// Copies the visual editor's equation: pictures through the visual view-state
// rendering service, LaTeX and Office MathML through the conversion service.
class VisualEquationFormulaCopy
{
public:
    static void copyToClipboard(VisualEquationEditorPanel *panel, VisualEquationOutputFormat format, QWidget *parent);
};
