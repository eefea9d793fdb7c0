#include "editor/construct/LimitGaps.h"

#include <algorithm>

#include "editor/view/ConstructSupport.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// OpenType MATH constant indices.
constexpr uint8_t kUpperLimitGapMin = 18;
constexpr uint8_t kLowerLimitGapMin = 20;

// The larger of the floor and the slot's extent, then the gap rule: when
// that leaves less than gapMin between the limit and the element, the limit
// moves away by the shortfall.
double gapped(double floor, double gapMin, double extent) {
  const float reach = static_cast<float>(std::max(static_cast<double>(static_cast<float>(floor)), extent));
  const float gap = static_cast<float>(reach - extent);
  const float least = static_cast<float>(gapMin);
  if (gap >= least)
    return reach;
  return static_cast<float>(least - gap + reach);
}

}  // namespace

double limitRise(double floor, double gapMin, double upperDescent) { return gapped(floor, gapMin, upperDescent); }

double limitDrop(double floor, double gapMin, double lowerAscent) { return gapped(floor, gapMin, lowerAscent); }

double upperLimitRise(const TypesetScene& scene, double pointSize, double upperDescent) {
  return limitRise(scene.typography.spacings[kUpperLimitRiseEntry],
                   scaledMathConstant(scene, kUpperLimitGapMin, pointSize), upperDescent);
}

double lowerLimitDrop(const TypesetScene& scene, double pointSize, double lowerAscent) {
  return limitDrop(scene.typography.spacings[kLowerLimitDropEntry],
                   scaledMathConstant(scene, kLowerLimitGapMin, pointSize), lowerAscent);
}

}  // namespace EquationConstruct
