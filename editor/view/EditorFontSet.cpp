/*
 * The constructor loads four fonts and fills the function-name set and its trie; afterwards a
 * character class number picks one of the fonts. Only the math font can be replaced later,
 * together with its path.
 */
#include "editor/view/EditorFontSet.h"

#include "editor/view/FunctionNames.h"

#include "gfx/Font.h"

#include <algorithm>

namespace {

// A file that does not load gives a font without typeface.
std::shared_ptr<const gfx::Font> fontFromFile(const std::string& path) {
  return std::make_shared<const gfx::Font>(path.empty() ? nullptr : gfx::Typeface::makeFromFile(path, 0));
}

}  // namespace

// The math font is loaded from mathFontPath before that string is moved away, because
// mathFontPath_ is declared last in the class.
EditorFontSet::EditorFontSet(std::string uprightPath, std::string italicPath, std::string cjkPath,
                             std::string mathFontPath)
    : functionNameTrie_(Trie::create()),
      uprightFont_(fontFromFile(uprightPath)),
      italicFont_(fontFromFile(italicPath)),
      cjkFont_(fontFromFile(cjkPath)),
      mathFont_(fontFromFile(mathFontPath)),
      mathFontPath_(std::move(mathFontPath)) {
  for (std::u16string_view name : kFunctionNames)
    functionNames_.emplace(name);
  // Going through the set inserts each distinct name once, in no particular order.
  for (const auto& name : functionNames_)
    functionNameTrie_->insert(name);
}

void EditorFontSet::setMathFontPath(std::string path) {
  mathFont_.reset();
  mathFontPath_ = std::move(path);
  mathFont_ = fontFromFile(mathFontPath_);
}

// The reference is to the member, so one kept for class 4 or 6 shows the new font after
// setMathFontPath.
const std::shared_ptr<const gfx::Font>& EditorFontSet::fontForClass(uint32_t characterClass) const {
  switch (characterClass) {
  case 0: return uprightFont_;
  case 1:
  case 2:
  case 3: return italicFont_;
  case 4:
  case 6: return mathFont_;
  default: return cjkFont_;
  }
}

// Scans the whole set on each call; the present names give 6, as in "arcsin" or "limsup".
int32_t EditorFontSet::longestFunctionNameLength() const {
  size_t longest = 0;
  for (const auto& name : functionNames_)
    longest = std::max(longest, name.size());
  return int32_t(longest);
}
