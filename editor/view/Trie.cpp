/*
 * Stores words as paths of shared nodes, without marking where a word ends.
 */
#include "editor/view/Trie.h"

void Trie::insert(std::u16string word) {
  Trie* node = this;
  for (char16_t c : word) {
    auto& child = node->children_[c];
    if (!child)
      child = create();
    node = child.get();
  }
}

std::shared_ptr<Trie> Trie::find(std::u16string prefix) {
  std::shared_ptr<Trie> node = shared_from_this();
  for (char16_t c : prefix) {
    const auto it = node->children_.find(c);
    if (it == node->children_.end())
      return nullptr;
    node = it->second;
  }
  return node;
}

// The cast is harmless because the walk looks children up with find, which adds no nodes.
std::shared_ptr<const Trie> Trie::find(std::u16string prefix) const {
  return const_cast<Trie*>(this)->find(std::move(prefix));
}
