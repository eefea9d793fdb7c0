#pragma once

#include <memory>
#include <string>

class SceneClipboard;

// The system clipboard for the visual editor's copy and paste, over
// standard strings so that the cursor, which has no Qt types, can use it.
// Each answers false without an application object and leaves its argument
// untouched when it answers false.
inline constexpr char nativeDataMimeType[] = "application/x-tarvequillo-data";

// Replaces the clipboard with the bytes under the native type alone (no
// text version); false for empty bytes.
bool clipboardSetNativeData(const std::string &bytes);
// The clipboard's native data; false when it has none or that is empty.
bool clipboardNativeData(std::string &bytes);
// The clipboard's plain text, line breaks as they are; false when empty.
bool clipboardText(std::u16string &text);

// The scene's clipboard over the three above.
std::shared_ptr<SceneClipboard> systemClipboard();
