#pragma once
// A size record: a type size of the document's settings plus a delta, or an
// explicit size in points. Shared by attributes; replaced, never changed.

#include <cstdint>

class SizeInfo {
public:
  uint8_t typeSize = 0;  // EquationModel::TypeSize
  double deltaSize = 0;
  double pointSize = 0;
  bool usePointSize = false;

  bool operator==(const SizeInfo&) const = default;
};
