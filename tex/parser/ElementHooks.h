#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tex/element/Element.h"

namespace core {
class ArrayFormula;
}

// The element kinds the parser's main loop builds for scripts, primes, "_" in
// text and array rules. They come with later element families; each family
// installs its makers here; a construct whose maker is missing fails.
struct ParserElementKinds {
  using Ptr = std::shared_ptr<element::Element>;

  // (base or null, subscript, superscript) -> scripted element.
  std::function<Ptr(Ptr, Ptr, Ptr)> scripts;
  // A big operator carrying its limits.
  std::function<Ptr(Ptr, Ptr, Ptr)> bigOperator;
  // Accumulating scripts, merged by later primes and Unicode scripts.
  std::function<Ptr(Ptr, Ptr, Ptr)> cumulativeScripts;
  // Appends to an accumulating scripts element; false when `e` is none.
  std::function<bool(element::Element& e, Ptr sub, Ptr sup)> appendCumulative;
  // The nucleus of an element that carries scripts (`x` of x^a, the operator
  // of a big operator), or null: a third script wraps the element again, so
  // chains like x^2^2^2 deepen the tree one level per script.
  std::function<element::Element*(element::Element& e)> scriptedBase;
  // 1 when `e` is a horizontal delimiter drawn over its content, 2 under, 0 otherwise.
  std::function<int(const element::Element& e)> overUnderSide;
  std::function<void(element::Element& delimiter, Ptr script)> setDelimiterScript;
  // "_" in text mode.
  std::function<Ptr()> underscore;
  // A horizontal rule of an array (closes its row).
  std::function<bool(const element::Element& e)> isHline;
  // The cells of a finished array stacked as lines (a formula broken by \\).
  std::function<Ptr(core::ArrayFormula& lines)> stackLines;
};

// Sets the error "The element of <what> is not available" and returns false
// when `maker` is not installed.
template <class F>
bool elementKindAvailable(const F& maker, const char* what, bool& error, std::string& message) {
  if (maker) return true;
  error = true;
  message = std::string("The element of ") + what + " is not available";
  return false;
}

ParserElementKinds& parserElementKinds();
