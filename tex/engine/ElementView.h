#pragma once

#include <memory>
#include <string>

#include "tex/core/element/Element.h"

namespace core {
class Environment;
}
namespace view {
class View;
}

namespace tex {

class TeXContext;

// An element that builds its boxes from the engine context alone: the empty
// element, and elements made in code by tools and tests.
class ContextElement : public element::Element {
public:
  virtual std::shared_ptr<view::View> createView(TeXContext& context, core::Environment& env, bool& error,
                                                 std::string& message) = 0;
  virtual std::shared_ptr<element::Element> clone() const = 0;
};

// The box tree of an element for the environment; empty, with the error flag
// set, when the element cannot be laid out.
std::shared_ptr<view::View> createElementView(element::Element& e, TeXContext& context, core::Environment& env,
                                              bool& error, std::string& message);

}  // namespace tex
