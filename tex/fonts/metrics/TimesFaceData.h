#pragma once

#include <span>

namespace fontManager::metrics {

// Metrics of one Times New Roman face: 478 records of code, width, height,
// depth and italic correction, sorted by code, in em.
struct TimesFaceData {
    const char* name;  // the name the face registers under
    float xHeight;
    float space;
    float quad;
    std::span<const float> metrics;
};

extern const TimesFaceData kTimesNewRoman;
extern const TimesFaceData kTimesNewRomanBold;
extern const TimesFaceData kTimesNewRomanItalic;
extern const TimesFaceData kTimesNewRomanItalicBold;

}  // namespace fontManager::metrics
