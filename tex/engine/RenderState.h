#pragma once

#include <functional>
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

  // A value or table restored by copy-assignment.
  template <class T>
  void addValue(T& value) {
    add(&value, copying(value));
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

  std::vector<Entry> entries_;
  std::vector<Restore> restores_;  // of the current render, in the order taken
  int depth_ = 0;
};

}  // namespace tex
