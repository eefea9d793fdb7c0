#pragma once
// A prefix tree over UTF-16 code units: which typed text may still grow into
// a function name.

#include <memory>
#include <string>
#include <unordered_map>

class Trie : public std::enable_shared_from_this<Trie> {
public:
  static std::shared_ptr<Trie> create() { return std::shared_ptr<Trie>(new Trie()); }

  void insert(std::u16string word);
  // The node reached by the prefix, or null as soon as a unit has no child;
  // the empty prefix gives this node.
  std::shared_ptr<Trie> find(std::u16string prefix);
  std::shared_ptr<const Trie> find(std::u16string prefix) const;

  const std::unordered_map<char16_t, std::shared_ptr<Trie>>& children() const { return children_; }

private:
  Trie() = default;
  std::unordered_map<char16_t, std::shared_ptr<Trie>> children_;
};
