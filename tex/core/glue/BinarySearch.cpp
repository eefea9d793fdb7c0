/*
 * Halves the range until `compare` returns 0, so the entries must be sorted the way `compare`
 * judges them.
 */
#include "tex/core/glue/BinarySearch.h"

#include <algorithm>

namespace tex {

int binarySearch(int n, const std::function<int(int)>& compare, bool nearestBelow) {
  if (n == 0) return -1;
  int lo = 0;
  int hi = n - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int r = compare(mid);
    if (r == 0) return mid;
    if (r < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  // The loop ends with lo just past the last entry below the value.
  return nearestBelow ? std::max(lo - 1, 0) : -1;
}

}  // namespace tex
