#pragma once

#include <QString>

// `text` as it goes in between `before` and `after`: with a space where a
// control word would otherwise run into a letter across the seam (\alpha then
// x made the unknown \alphax). Nothing else is changed.
QString insertionKeepingCommandsApart(const QString &before, const QString &text, const QString &after);

// Whether `text` ends in a control word: a backslash that is not itself
// escaped, then letters up to the end.
bool endsInControlWord(const QString &text);
