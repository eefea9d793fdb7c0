#pragma once

#include <array>
#include <string>
#include <vector>

// Four corners (x, y) in image pixels: top-left, top-right, bottom-right, bottom-left.
using TextBox = std::array<std::array<int, 2>, 4>;

struct TextOcrResult {
    TextBox box{};
    std::string text;
    float score = -1.0f;
    float clsScore = 0.0f;
    int clsLabel = -1;
};
