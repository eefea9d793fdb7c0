#pragma once

#include "workspace/LatexInstantOutputFormat.h"

class EquationPreviewPanel;
class QWidget;

// Copies the LaTeX preview's formula as PNG, SVG or EMF through the view-state
// rendering service.
class LatexInstantFormulaCopy
{
public:
    static void copyToClipboard(const EquationPreviewPanel *panel, LatexInstantOutputFormat format, QWidget *parent);
};
