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

// Milliseconds spent in each step of one image's recognition.
struct TextOcrStageTimes {
    double detect = 0.0;   // margin, detection network, boxes
    double crop = 0.0;     // cutting the lines out
    double classify = 0.0; // angle classifier
    double read = 0.0;     // line recogniser
};
