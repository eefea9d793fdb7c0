#include "tex/parser/ElementHooks.h"

ParserElementKinds& parserElementKinds() {
  static ParserElementKinds kinds;
  return kinds;
}
