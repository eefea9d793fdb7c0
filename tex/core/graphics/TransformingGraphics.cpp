/*
 * Tracks accumulated scale factors beside the matrix: scale() must update both and reset() clears
 * both, while rotation touches the matrix alone.
 */
#include "tex/core/graphics/TransformingGraphics.h"

void TransformingGraphics::scale(double sx, double sy) {
  sx_ *= sx;
  sy_ *= sy;
  matrix_ = matrix_ * gfx::Matrix::scale(sx, sy);
}

void TransformingGraphics::rotate(double theta, double px, double py) {
  translate(px, py);
  rotate(theta);
  translate(-px, -py);
}

void TransformingGraphics::reset() {
  matrix_ = gfx::Matrix{};
  sx_ = sy_ = 1;
}
