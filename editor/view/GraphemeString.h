#pragma once
// A UTF-16 string that knows where its grapheme clusters begin: every index
// and count here is in user-perceived characters.

#include <cstddef>
#include <string>
#include <vector>

class GraphemeString {
public:
  explicit GraphemeString(std::u16string text = {});

  const std::u16string& text() const { return text_; }
  // UTF-16 offset of each cluster's start, ascending; empty for an empty text.
  const std::vector<size_t>& clusterStarts() const { return starts_; }
  size_t count() const { return starts_.size(); }
  // UTF-16 length of each cluster.
  std::vector<size_t> clusterLengths() const;

  std::u16string cluster(size_t index) const;
  std::u16string substring(size_t index, size_t n) const;
  std::u16string tail(size_t index) const;

  // Before cluster index (at the end when index == count); nothing when past it.
  void insert(size_t index, std::u16string s);
  void remove(size_t index, size_t n);

  // The first (last) cluster whose text equals s; index untouched when none.
  bool find(std::u16string s, size_t& index) const;
  bool findLast(std::u16string s, size_t& index) const;

private:
  void recomputeClusters();
  // UTF-16 range of clusters [index, index + n), cut at the end.
  std::pair<size_t, size_t> unitRange(size_t index, size_t n) const;

  std::u16string text_;
  std::vector<size_t> starts_;
};
