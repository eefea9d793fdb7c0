#pragma once

// The output formats of the visual mode, in the order of its format box.
enum VisualEquationOutputFormat {
    VisualEquationOutputPng = 0,
    VisualEquationOutputSvg = 1,
    VisualEquationOutputEmf = 2,
    VisualEquationOutputLatex = 3,
    VisualEquationOutputOfficeMathML = 4,
};
