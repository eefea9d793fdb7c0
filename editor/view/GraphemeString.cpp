/*
 * Splits a UTF-16 text into grapheme clusters with ICU and lets callers read, cut and edit it by
 * cluster index. starts_ is the bridge between the two ways of counting: the readers translate a
 * cluster index through it into a unit offset of text_. It is rebuilt from the whole text on
 * construction and after each edit, so code that changes text_ has to call recomputeClusters
 * before anything reads an index again.
 */
#include "editor/view/GraphemeString.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <memory>

namespace {

struct BreakIteratorClose {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// One grapheme break iterator per thread, re-aimed at each text: opening one
// per string costs far more than the short texts of an equation.
UBreakIterator* graphemeBreaks() {
  // A failed open is kept as null and not retried on this thread, so the caller has to handle
  // null.
  thread_local std::unique_ptr<UBreakIterator, BreakIteratorClose> iterator([] {
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    return U_SUCCESS(status) ? it : nullptr;
  }());
  return iterator.get();
}

}  // namespace

GraphemeString::GraphemeString(std::u16string text) : text_(std::move(text)) { recomputeClusters(); }

void GraphemeString::recomputeClusters() {
  starts_.clear();
  if (text_.empty())
    return;
  UBreakIterator* it = graphemeBreaks();
  UErrorCode status = U_ZERO_ERROR;
  if (it)
    ubrk_setText(it, reinterpret_cast<const UChar*>(text_.data()), int32_t(text_.size()), &status);
  if (!it || U_FAILURE(status)) {
    // Without ICU every unit is its own cluster, which keeps indices valid.
    for (size_t i = 0; i < text_.size(); ++i)
      starts_.push_back(i);
    return;
  }
  for (int32_t p = ubrk_first(it); p != UBRK_DONE; p = ubrk_next(it))
    starts_.push_back(size_t(p));
  // ICU also reports the end of the text as a boundary, which starts no cluster. For "e", U+0301,
  // "x" the boundaries are 0, 2, 3; dropping 3 leaves the starts 0 and 2.
  if (!starts_.empty() && starts_.back() == text_.size())
    starts_.pop_back();
  // The iterator keeps a pointer into our text: leave it on an empty one.
  static const UChar empty[1] = {0};
  ubrk_setText(it, empty, 0, &status);
}

std::vector<size_t> GraphemeString::clusterLengths() const {
  std::vector<size_t> lengths;
  lengths.reserve(starts_.size());
  for (size_t i = 0; i < starts_.size(); ++i)
    lengths.push_back((i + 1 < starts_.size() ? starts_[i + 1] : text_.size()) - starts_[i]);
  return lengths;
}

std::pair<size_t, size_t> GraphemeString::unitRange(size_t index, size_t n) const {
  // Needs index < count(). n is clamped before the addition so that a huge n cannot wrap around.
  const size_t e = std::min(index + std::min(n, count()), count());
  return {starts_[index], e < count() ? starts_[e] : text_.size()};
}

std::u16string GraphemeString::cluster(size_t index) const { return substring(index, 1); }

std::u16string GraphemeString::substring(size_t index, size_t n) const {
  if (n == 0 || index >= count())
    return {};
  const auto [start, end] = unitRange(index, n);
  return text_.substr(start, end - start);
}

std::u16string GraphemeString::tail(size_t index) const {
  if (index >= count())
    return {};
  return text_.substr(starts_[index]);
}

void GraphemeString::insert(size_t index, std::u16string s) {
  if (index > count())
    return;
  text_.insert(index < count() ? starts_[index] : text_.size(), s);
  // The whole text is segmented again because an edit can merge neighbours: inserting a combining
  // mark after a letter extends that letter's cluster and adds none.
  recomputeClusters();
}

void GraphemeString::remove(size_t index, size_t n) {
  if (n == 0 || index >= count())
    return;
  const auto [start, end] = unitRange(index, n);
  text_.erase(start, end - start);
  recomputeClusters();
}

bool GraphemeString::find(std::u16string s, size_t& index) const {
  // Compares code units without normalizing. An s that is empty or spans several clusters matches
  // nothing.
  for (size_t i = 0; i < count(); ++i)
    if (cluster(i) == s) {
      index = i;
      return true;
    }
  return false;
}

bool GraphemeString::findLast(std::u16string s, size_t& index) const {
  // Testing before decrementing lets the unsigned index reach 0 without wrapping, and an empty
  // text skips the loop.
  for (size_t i = count(); i-- > 0;)
    if (cluster(i) == s) {
      index = i;
      return true;
    }
  return false;
}
