#pragma once

#include <functional>

namespace tex {

// Binary search over indices 0..n-1 with `compare(i)` < 0 when the sought value
// lies before entry i, > 0 after it, 0 on a match. Not found: -1, or with
// nearestBelow the nearest entry below (0 at least).
int binarySearch(int n, const std::function<int(int)>& compare, bool nearestBelow);

}  // namespace tex
