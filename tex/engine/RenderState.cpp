/*
 * Saves registered state when the outermost render begins and puts it back when that render ends.
 * begin saves what is in always_; an item of entries_ waits for the first willChange with its key,
 * and its undo function stays in restores_ until end.
 */
#include "tex/engine/RenderState.h"

#include <utility>

namespace tex {

class RenderState::SnapshotSlot : public RenderState::Slot {
public:
  explicit SnapshotSlot(Snapshot snapshot) : snapshot_(std::move(snapshot)) {}
  void save() override { restore_ = snapshot_(); }
  void restore() override {
    // Emptying restore_ before the call makes a second restore without a new save do nothing.
    if (restore_) std::exchange(restore_, nullptr)();
  }

private:
  Snapshot snapshot_;
  Restore restore_;
};

void RenderState::add(const void*, Snapshot snapshot) {
  always_.push_back(std::make_unique<SnapshotSlot>(std::move(snapshot)));
}

void RenderState::addOnChange(const void* key, Snapshot snapshot) {
  entries_.push_back({key, std::move(snapshot), true, false});
}

void RenderState::willChange(const void* key) {
  // A change made outside a render is not saved, so it stays for later renders.
  if (depth_ == 0) return;
  for (auto& e : entries_) {
    if (e.key == key && !e.saved) {
      restores_.push_back(e.snapshot());
      e.saved = true;
    }
  }
}

void RenderState::begin() {
  if (depth_++ > 0) return;
  restores_.clear();
  for (auto& e : entries_) e.saved = false;
  for (auto& slot : always_) slot->save();
}

void RenderState::end() {
  if (depth_ == 0 || --depth_ > 0) return;
  // Reverse order, so that state saved late (on change) goes back first.
  for (auto it = restores_.rbegin(); it != restores_.rend(); ++it) (*it)();
  restores_.clear();
  for (auto it = always_.rbegin(); it != always_.rend(); ++it) (*it)->restore();
  for (auto& e : entries_) e.saved = false;
}

}  // namespace tex
