#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/servicehost/ViewStateRenderer.h"

// Draws the visual editor's view state: the stream is read, replayed through
// the editor's own layout and drawing, and painted as PNG, SVG or EMF with
// the sizes and baseline of the LaTeX view-state pictures. False with a
// reason for a stream that cannot be read or replayed, or a picture too large.
bool renderVisualViewState(const uint8_t *data, size_t size, const PictureOptions &options, RenderedPicture &out,
                           std::string &error);
