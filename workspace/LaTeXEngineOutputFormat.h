#pragma once

// Copy formats of the LaTeX engine page.
enum LaTeXEngineOutputFormat {
    LaTeXEngineOutputFormat::PNG = 0,
    LaTeXEngineOutputFormat::SVG = 1,
    LaTeXEngineOutputFormat::EMF = 2,
};
