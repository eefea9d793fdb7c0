#pragma once
// Copying the LaTeX engine page's compiled result to the clipboard as an
// image. Stand-in until the copy paths land: it says that copying is not
// available yet.
class LaTeXEnginePanel;
class QWidget;

enum class LaTeXEngineOutputFormat { PNG = 0, SVG = 1, EMF = 2 };

namespace LaTeXEngineFormulaCopy {
void copyToClipboard(const LaTeXEnginePanel *panel, LaTeXEngineOutputFormat format, QWidget *parent);
}
