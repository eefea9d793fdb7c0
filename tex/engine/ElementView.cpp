/*
 * Lays out an element by casting it at run time to ContextElement; another kind of element yields
 * null, the error flag and a message.
 */
#include "tex/engine/ElementView.h"

namespace tex {

std::shared_ptr<view::View> createElementView(element::Element& e, TeXContext& context, core::Environment& env,
                                              bool& error, std::string& message) {
  if (auto* own = dynamic_cast<ContextElement*>(&e)) return own->createView(context, env, error, message);
  error = true;
  message = "The formula holds an element that cannot be laid out";
  return nullptr;
}

}  // namespace tex
