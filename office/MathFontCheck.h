#pragma once

#include <QString>

// Whether a math font file can be found (the first success is kept for the
// run). Also the point where the template store is first opened. On failure
// `message`, when given, says where the Fonts folder is looked for.
bool checkMathFontFiles(QString *message = nullptr);
