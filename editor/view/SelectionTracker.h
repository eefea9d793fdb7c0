#pragma once

#include <memory>
#include <vector>

class SelectionMask;
class Text;
class TextCursor;

namespace UI {
class Cursor;
}

// Hands the caret to the Text of the active end and rebuilds the
// highlight masks after every change of the cursor.
class SelectionTracker {
public:
  void sync(UI::Cursor& cursor);
  const std::vector<std::shared_ptr<SelectionMask>>& currentMasks() const { return masks; }

private:
  void addMasks(const TextCursor& first, const TextCursor& last);

  std::weak_ptr<Text> lastCaretText;
  std::vector<std::shared_ptr<SelectionMask>> masks;
};
