#pragma once

// Copy formats of the LaTeX mode's preview.
enum LatexInstantOutputFormat {
    LatexInstantOutputPng = 0,
    LatexInstantOutputSvg = 1,
    LatexInstantOutputEmf = 2,
};
