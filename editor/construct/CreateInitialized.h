#pragma once
// Making a construct: one shared allocation, initialised, or null when it
// cannot be (no scene, no slot).

#include <memory>
#include <utility>

#include "editor/view/Construct.h"

namespace EquationConstruct {

template <class Kind, class... Args>
std::shared_ptr<Kind> createInitialized(Args&&... args) {
  auto c = std::make_shared<Kind>(std::forward<Args>(args)...);
  return c->initialize() ? c : nullptr;
}

// The one-slot start of initialize: the base's (an empty slot when there is
// none), then the construct's own layout.
inline bool initializeUnaryAndLayOut(UnaryConstruct& c) {
  if (!c.UnaryConstruct::initialize() || !c.slot)
    return false;
  c.updateLayout();
  return true;
}

}  // namespace EquationConstruct
