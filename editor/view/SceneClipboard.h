#pragma once

#include <string>

// The system clipboard as the scene's copy and paste reach it, over standard
// strings: the scene knows nothing of Qt, so its host provides this. Each
// answers false when it cannot act and then leaves its argument untouched.
class SceneClipboard {
public:
  virtual ~SceneClipboard() = default;
  // Replaces the clipboard with the bytes under the native data type only.
  virtual bool setNativeData(const std::string& bytes) = 0;
  // The native data on the clipboard; false when there is none or it is empty.
  virtual bool nativeData(std::string& bytes) = 0;
  // The clipboard's plain text; false when it is empty.
  virtual bool text(std::u16string& text) = 0;
};
