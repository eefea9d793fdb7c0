#include "tex/engine/RenderState.h"

#include <utility>

namespace tex {

void RenderState::add(const void* key, Snapshot snapshot) {
  entries_.push_back({key, std::move(snapshot), false, false});
}

void RenderState::addOnChange(const void* key, Snapshot snapshot) {
  entries_.push_back({key, std::move(snapshot), true, false});
}

void RenderState::willChange(const void* key) {
  if (depth_ == 0) return;
  for (auto& e : entries_) {
    if (e.key == key && e.onChange && !e.saved) {
      restores_.push_back(e.snapshot());
      e.saved = true;
    }
  }
}

void RenderState::begin() {
  if (depth_++ > 0) return;
  restores_.clear();
  for (auto& e : entries_) {
    e.saved = !e.onChange;
    if (!e.onChange) restores_.push_back(e.snapshot());
  }
}

void RenderState::end() {
  if (depth_ == 0 || --depth_ > 0) return;
  // Reverse order, so that state saved late (on change) goes back first.
  for (auto it = restores_.rbegin(); it != restores_.rend(); ++it) (*it)();
  restores_.clear();
  for (auto& e : entries_) e.saved = false;
}

}  // namespace tex
