#pragma once
// The editor's four text fonts (upright, italic, CJK, math), the math font's
// path and the function names that are set upright.

#include "editor/view/Trie.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace gfx {
class Font;
}

// The family the editor's upright and italic text fonts are chosen from.
inline constexpr const char* kEditorTextFamily = "Times New Roman";

class EditorFontSet {
public:
  // Each path is a font file; one that does not load gives a font without
  // typeface. Copies share the trie and the fonts.
  EditorFontSet(std::string uprightPath, std::string italicPath, std::string cjkPath, std::string mathFontPath);

  // Gives this copy a new math font; other copies keep theirs.
  void setMathFontPath(std::string path);

  // 0 upright; 1, 2, 3 italic; 4, 6 math; 5 and above 6 CJK.
  const std::shared_ptr<const gfx::Font>& fontForClass(uint32_t characterClass) const;

  std::shared_ptr<Trie> functionNameTrie() const { return functionNameTrie_; }
  const std::unordered_set<std::u16string>& functionNames() const { return functionNames_; }
  bool isFunctionName(const std::u16string& s) const { return functionNames_.count(s) != 0; }
  // In UTF-16 units; 0 without names.
  int32_t longestFunctionNameLength() const;

  const std::string& mathFontPath() const { return mathFontPath_; }
  const std::shared_ptr<const gfx::Font>& uprightFont() const { return uprightFont_; }
  const std::shared_ptr<const gfx::Font>& italicFont() const { return italicFont_; }
  const std::shared_ptr<const gfx::Font>& cjkFont() const { return cjkFont_; }
  const std::shared_ptr<const gfx::Font>& mathFont() const { return mathFont_; }

private:
  std::unordered_set<std::u16string> functionNames_;
  std::shared_ptr<Trie> functionNameTrie_;
  std::shared_ptr<const gfx::Font> uprightFont_;
  std::shared_ptr<const gfx::Font> italicFont_;
  std::shared_ptr<const gfx::Font> cjkFont_;
  std::shared_ptr<const gfx::Font> mathFont_;
  std::string mathFontPath_;
};
