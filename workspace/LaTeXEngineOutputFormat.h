#pragma once

// Copy formats of the LaTeX engine page.
enum LaTeXEngineOutputFormat {
    LaTeXEngineOutputPng = 0,
    LaTeXEngineOutputSvg = 1,
    LaTeXEngineOutputEmf = 2,
};
