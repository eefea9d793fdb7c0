#pragma once

#include <cstdint>

// The style of one render, copied into every request.
struct LatexRenderStyle
{
    int32_t renderMode = 0;       // 0 glyphs, 1 outlines ("path"), 2 both ("mixed"); others count as 0
    int32_t numberFontStyle = 0;  // 0 normal, 1 bold, 2 italic, 3 bold italic; others count as 0
    int32_t letterFontStyle = 0;
    int32_t greekFontStyle = 0;
    float fontSize = 12.0f;       // points
    int32_t textWidth = 720;      // line width in pixels
    double insetLeft = 0;         // pixels at zoom 1; also the draw position
    double insetRight = 0;
    double insetTop = 0;
    double insetBottom = 0;
    uint32_t foreground = 0;      // 0xAARRGGBB

    friend bool operator==(const LatexRenderStyle &, const LatexRenderStyle &) = default;
};
