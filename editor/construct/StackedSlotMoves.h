#pragma once
// Up and down in a two-slot construct whose first slot stands above (or,
// for the skewed fraction, before) the second: Down from the first slot goes
// into the second, Up from the second back; from the other slot the move
// leaves the construct (Up to the Text before it, Down to the Text after it).

#include <memory>

class View;

namespace EquationConstruct {

class BinaryConstruct;

std::shared_ptr<View> stackedPositionAboveSlot(const BinaryConstruct& construct, const View& child, double x);
std::shared_ptr<View> stackedPositionBelowSlot(const BinaryConstruct& construct, const View& child, double x);

// The same for a construct whose second slot stands above its first: Up
// from the first slot goes into the second, Down from the second back.
std::shared_ptr<View> raisedPositionAboveSlot(const BinaryConstruct& construct, const View& child, double x);
std::shared_ptr<View> raisedPositionBelowSlot(const BinaryConstruct& construct, const View& child, double x);

}  // namespace EquationConstruct
