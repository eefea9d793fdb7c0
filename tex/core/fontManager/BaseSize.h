#pragma once

namespace tex {
class TeXContext;
}

namespace fontManager {

// The engine context's base size multiplies every length of the TeX font and is
// the size drawing fonts are made at. The context module installs the reader;
// without one (or for a null context) the base size is 1.
using BaseSizeReader = float (*)(const tex::TeXContext* context);
void setBaseSizeReader(BaseSizeReader reader);
float baseSizeOf(const tex::TeXContext* context);

}  // namespace fontManager
