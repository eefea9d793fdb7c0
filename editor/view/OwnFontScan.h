#pragma once
// How the editor's own fonts read a text: a function name is set upright,
// every other cluster by its character class. Shared by the layout and by
// pasted faces that keep only where those fonts would differ.

#include "editor/view/CharacterClass.h"
#include "editor/view/GraphemeString.h"
#include "editor/view/Trie.h"

#include <algorithm>
#include <string>

// The length of the longest function name at cluster `i` of `text` (0 for
// none), of at most `longest` clusters; `prefixes`, when given, ends the search
// where no name goes on.
template <class IsName>
int functionNameLengthAt(const GraphemeString& text, int i, int longest, IsName isName,
                         const Trie* prefixes = nullptr) {
  const int n = static_cast<int>(text.count());
  int matched = 0;
  for (int len = 1; len <= std::min(n - i, longest); ++len) {
    const std::u16string candidate = text.substring(i, len);
    if (prefixes && !prefixes->find(candidate))
      break;
    if (isName(candidate))
      matched = len;
  }
  return matched;
}

// The class the own fonts choose a cluster's font by: a space goes with the
// letters.
inline uint32_t ownFontClass(const std::u16string& cluster) {
  const char16_t first = cluster.empty() ? u'\0' : cluster[0];
  return first == u' ' ? 2u : characterClass(first);
}
