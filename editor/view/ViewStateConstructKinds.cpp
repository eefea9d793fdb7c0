#include "editor/view/ViewStateConstructKinds.h"

#include <array>

namespace {

// kind byte, payload bytes, slots
constexpr std::array kKinds{
    ViewStateConstructKind{3, 0, 1},   // Placeholder
    ViewStateConstructKind{12, 1, 2},  // Fraction: piece flag; numerator, denominator
    ViewStateConstructKind{13, 2, 2},  // SkewedFraction: piece and baseline flags
};

}  // namespace

const ViewStateConstructKind* viewStateConstructKind(uint8_t kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind)
      return &k;
  return nullptr;
}
