#pragma once

#include "export/PictureFormat.h"

class LaTeXEnginePanel;
class QWidget;

// Copies the LaTeX engine page's compiled PDF: PNG rasterised here on the
// thread pool, SVG and EMF through the PDF rendering service.
class LaTeXEngineFormulaCopy
{
public:
    static void copyToClipboard(const LaTeXEnginePanel *panel, PictureFormat format, QWidget *parent);
};
