#pragma once
// The PNG answer of both view-state routes: a raster of the picture's size,
// drawn by the caller at the given scale and encoded with its resolution.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gfx { class Canvas; }

// False with a reason when the picture is too large or no surface can be made.
bool drawPngPicture(double width, double height, double scale, const std::function<void(gfx::Canvas &)> &draw,
                    std::vector<uint8_t> &png, std::string &error);
