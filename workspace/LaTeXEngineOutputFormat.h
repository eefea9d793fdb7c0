#pragma once

// Copy formats of the LaTeX engine page.
enum class LaTeXEngineOutputFormat { PNG = 0, SVG = 1, EMF = 2 };
