#pragma once

#include <memory>
#include <vector>

class SceneCursor;
class SelectionMask;
class Text;
class TextCursor;

// Hands the caret to the Text of the active end and rebuilds the
// highlight masks after every change of the cursor.
class SelectionTracker {
public:
  void sync(SceneCursor& cursor);
  const std::vector<std::shared_ptr<SelectionMask>>& currentMasks() const { return masks; }

private:
  void addMasks(const TextCursor& first, const TextCursor& last);

  std::weak_ptr<Text> lastCaretText;
  std::vector<std::shared_ptr<SelectionMask>> masks;
};
