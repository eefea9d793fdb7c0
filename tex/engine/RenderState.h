#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tex {

// Engine state that a formula may change (definitions, colours, column types,
// size factors, …). Every piece is registered once; a render saves it when it
// starts and puts it back when it ends, so every render starts from the same
// state whatever the previous one defined.
class RenderState {
public:
  using Restore = std::function<void()>;
  // Captures the current state and returns what puts it back.
  using Snapshot = std::function<Restore()>;

  // Saved at the start of every render.
  void add(const void* key, Snapshot snapshot);
  // Saved at the first willChange(key) of a render: for large tables that
  // formulas rarely change. Their owners must call willChange before changing them.
  void addOnChange(const void* key, Snapshot snapshot);

  // A value or table restored by copy-assignment. Its saved copy lives from
  // render to render and is taken again only when the value has changed.
  template <class T>
  void addValue(T& value) {
    always_.push_back(std::make_unique<ValueSlot<T>>(value));
  }
  template <class T>
  void addValueOnChange(T& value) {
    addOnChange(&value, copying(value));
  }

  // Saves an on-change entry once per render; ignored outside a render or for
  // a key that was not registered that way.
  void willChange(const void* key);

  // Renders may nest (a formula that typesets another); only the outermost
  // saves and restores.
  void begin();
  void end();
  bool inRender() const { return depth_ > 0; }

  // Saves on construction, restores on destruction (also when unwinding).
  class Scope {
  public:
    explicit Scope(RenderState& state) : state_(state) { state_.begin(); }
    ~Scope() { state_.end(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    RenderState& state_;
  };

private:
  // Saved at the start of every render and put back at its end.
  class Slot {
  public:
    virtual ~Slot() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
  };
  class SnapshotSlot;
  template <class T>
  class ValueSlot : public Slot {
  public:
    explicit ValueSlot(T& value) : value_(value) {}
    void save() override {
      if constexpr (std::equality_comparable<T>) {
        if (saved_ && *saved_ == value_) return;
      }
      if (saved_) {
        *saved_ = value_;
      } else {
        saved_ = std::make_unique<T>(value_);
      }
    }
    void restore() override {
      if (!saved_) return;  // registered during a render: nothing was saved
      if constexpr (std::equality_comparable<T>) {
        if (value_ == *saved_) return;
      }
      value_ = *saved_;
    }

  private:
    T& value_;
    std::unique_ptr<T> saved_;
  };

  template <class T>
  static Snapshot copying(T& value) {
    return [&value]() -> Restore { return [&value, saved = value]() mutable { value = std::move(saved); }; };
  }

  struct Entry {
    const void* key;
    Snapshot snapshot;
    bool onChange;
    bool saved;
  };

  std::vector<std::unique_ptr<Slot>> always_;
  std::vector<Entry> entries_;     // saved on change
  std::vector<Restore> restores_;  // of the current render, in the order taken
  int depth_ = 0;
};

}  // namespace tex
