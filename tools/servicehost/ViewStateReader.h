#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Path.h"
#include "tex/core/view/View.h"

// A view state as the engine writes it, read back into boxes that draw
// themselves: the engine's own box classes, with outline boxes for
// characters and texts.
struct ReadViewState
{
    float textSize = 0;
    uint32_t foreground = 0xFF000000u;
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    std::shared_ptr<view::View> root;  // null for a render without a box
    std::shared_ptr<std::vector<gfx::Path>> outlines;
};

// Reads the whole stream; false with a reason for data that is cut short,
// malformed, nested deeper than the reader allows, holds a number that is not
// finite or above a million in size, or is followed by extra bytes.
bool readViewState(const uint8_t *data, size_t size, ReadViewState &out, std::string &error);
