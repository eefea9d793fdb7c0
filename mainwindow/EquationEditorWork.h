#pragma once

#include "export/EquationEditorMode.h"

#include <QByteArray>
#include <QString>

// What the user has put into a main window: the mode and the content of each
// page that was built. A new main window takes it over when the last one was
// closed to the tray, so that closing the window loses nothing.
struct EquationEditorWork
{
    EquationEditorMode mode = EquationEditorMode::LaTeX;
    bool hasLatex = false;
    QString latex;
    bool hasEngine = false;
    QString enginePreamble;
    QString engineBody;
    QByteArray engineRecord; // settings and the last compiled result; empty before a compile
    QByteArray visualRecord; // empty for an empty visual editor
};
