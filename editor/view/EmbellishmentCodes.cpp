// The mark codes (the document's embellishment type + 2) and the box each
// one stacks around a character.
#include "editor/view/EmbellishmentPlaceholder.h"

#include <array>

namespace {

using K = EmbellishmentShape::Kind;

constexpr uint8_t kFirstCode = 2;

constexpr std::array<EmbellishmentShape, 36> kShapes{{
    {K::Accent, U'\u0307', false},      // 2 over single dot
    {K::Accent, U'\u0308', false},      // 3 over double dot
    {K::Accent, U'\u20DB', false},      // 4 over triple dot
    {K::Prime, U'\u2032', false},       // 5 prime
    {K::Prime, U'\u2033', false},       // 6 double prime
    {K::BackwardsPrime, U'\u2035', false},  // 7 backwards prime
    {K::Accent, U'\u0303', false},      // 8 tilde
    {K::Accent, U'\u0302', false},      // 9 hat
    {K::Slash, 0, false},               // 10 slash through
    {K::Accent, U'\u2192', false},      // 11 right arrow over
    {K::Accent, U'\u2190', false},      // 12 left arrow over
    {K::Accent, U'\u2194', false},      // 13 both arrow over
    {K::Accent, U'\u21C0', false},      // 14 right harpoon over
    {K::Accent, U'\u21BC', false},      // 15 left harpoon over
    {K::MidBar, 0, false},              // 16 mid-height bar
    {K::Accent, U'\u0304', false},      // 17 over bar
    {K::Prime, U'\u2034', false},       // 18 triple prime
    {K::Accent, U'\u032F', false},      // 19 arc over, open downwards
    {K::Accent, U'\u032E', false},      // 20 arc over, open upwards
    {K::DoubleBars, 0, false},          // 21 both diagonals
    {K::RisingBar, 0, false},           // 22 bottom-left to top-right
    {K::FallingBar, 0, false},          // 23 top-left to bottom-right
    {K::Accent, U'\u20DC', false},      // 24 over quad dot
    {K::Accent, U'\u0307', true},       // 25 under single dot
    {K::Accent, U'\u0308', true},       // 26 under double dot
    {K::Accent, U'\u20DB', true},       // 27 under triple dot
    {K::Accent, U'\u20DC', true},       // 28 under quad dot
    {K::Accent, U'\u0304', true},       // 29 under bar
    {K::Accent, U'\u0303', true},       // 30 under tilde
    {K::Accent, U'\u032F', true},       // 31 under arc, ends down
    {K::Accent, U'\u032E', true},       // 32 under arc, ends up
    {K::Accent, U'\u2192', true},       // 33 right arrow under
    {K::Accent, U'\u2190', true},       // 34 left arrow under
    {K::Accent, U'\u2194', true},       // 35 both arrow under
    {K::Accent, U'\u21C1', true},       // 36 right harpoon under
    {K::Accent, U'\u21BD', true},       // 37 left harpoon under
}};

}  // namespace

EmbellishmentShape embellishmentShape(uint8_t code) {
  if (code < kFirstCode || code >= kFirstCode + kShapes.size())
    return {};
  return kShapes[code - kFirstCode];
}

bool isThroughCharacterMark(uint8_t code) {
  return code == 10 || code == 16 || code == 21 || code == 22 || code == 23;
}
