#pragma once

// Plays metafile records into a DrawTarget. Both players keep a device
// context's state: mapping, world transform, objects, colours and the path.
#include "platform/gdi/DrawTarget.h"

#include "gfx/Geometry.h"

#include <cstddef>
#include <cstdint>

struct PageState {
    int mapMode = 1;  // MM_TEXT
    double wox = 0, woy = 0, wex = 1, wey = 1;
    double vox = 0, voy = 0, vex = 1, vey = 1;
    gfx::Matrix world;

    // Logical units to device units.
    gfx::Matrix page() const;
    gfx::Matrix logicalToDevice() const { return page() * world; }
};

// The EMF's device units (its reference device's pixels) go through
// deviceToTarget. False when the EMF is not valid.
bool playEmf(const uint8_t *data, size_t size, const gfx::Matrix &deviceToTarget, DrawTarget &target);
// The WMF starts from the given page state (that of the context it is played
// on) and its device units go through deviceToTarget.
bool playWmf(const uint8_t *data, size_t size, const PageState &initial, const gfx::Matrix &deviceToTarget,
             DrawTarget &target);
