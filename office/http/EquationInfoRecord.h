#pragma once
// The "equationInfo" of a plug-in edit: base64 of a serialised equation
// record. What cannot be read opens as a new, empty LaTeX equation.

#include "proto/Schemas.h"

#include <QString>

// The record the text holds, or the new-equation record when the text is
// empty, not strict base64, or not a complete record.
OvexIM::Node::Equation equationRecordFromInfo(const QString &equationInfo);

// Version 3, empty LaTeX, black, italic letters, the default math font.
OvexIM::Node::Equation newEquationRecord();
