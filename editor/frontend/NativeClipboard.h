#pragma once

#include <QByteArray>
#include <QString>

class TypesetScene;

// The visual editor's clipboard: copy writes the selection as native data
// only; paste prefers native data and hands plain text to the scene's
// LaTeX parse hook (plain text without one).
inline constexpr char nativeDataMimeType[] = "application/x-tarvequillo-data";

// The selection's native data; empty without a selection that can be copied.
QByteArray selectionNativeData(TypesetScene &scene);
bool copySelectionToClipboard(TypesetScene &scene);
bool cutSelectionToClipboard(TypesetScene &scene);
void pasteFromClipboard(TypesetScene &scene);

// Native data from outside: checked before anything is built; false (and
// the document unchanged) for data that is malformed, too deep or too large.
bool pasteNativeData(TypesetScene &scene, const QByteArray &bytes);
// Text goes through the parse hook when there is one; its answer is
// inserted when the scene is still alive, the text itself when the answer fails.
void pasteText(TypesetScene &scene, const QString &text);
