#pragma once

#include <QtGlobal>

// The three ways of editing an equation. Template groups belong to one mode.
enum class EquationEditorMode : qint32 {
    LaTeX = 0,       // LaTeX beside a live preview
    LaTeXEngine = 1, // compiled by a full TeX distribution
    Visual = 2,      // the visual editor
};
