/*
 * Stores alphabet symbols by name, narrowing each atom type to a byte.
 */
#include "tex/element/AlphabetTables.h"

namespace tex {

void AlphabetTables::addSymbol(const std::string& name, int atomType) {
  symbols.set(name, static_cast<uint8_t>(atomType));
}

}  // namespace tex
