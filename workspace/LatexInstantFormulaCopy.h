#pragma once

#include "export/PictureFormat.h"

class EquationPreviewPanel;
class QWidget;

// Copies the LaTeX preview's formula as PNG, SVG or EMF through the view-state
// rendering service.
class LatexInstantFormulaCopy
{
public:
    static void copyToClipboard(const EquationPreviewPanel *panel, PictureFormat format, QWidget *parent);
};
