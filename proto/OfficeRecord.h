#pragma once
// Reading the office equation record (OvexIM::Node::Equation): which editor
// its version selects, and its packed 0xAARRGGBB colour.
// (Includes the generated schemas: see Schemas.h about X11 headers.)

#include "proto/Schemas.h"

#include <cstdint>

namespace OfficeRecord {

enum class Editor { LaTeX, Visual, LaTeXEngine };

// 4 and 6 open in the visual editor, 5 in the LaTeX engine mode, anything
// else (3 included) in the LaTeX mode.
constexpr Editor editorOfVersion(std::int32_t version) {
  if (version == 4 || version == 6)
    return Editor::Visual;
  if (version == 5)
    return Editor::LaTeXEngine;
  return Editor::LaTeX;
}

inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

struct Rgba {
  std::uint8_t red, green, blue, alpha;
  friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

constexpr std::uint32_t packForeground(Rgba c) {
  return (std::uint32_t(c.alpha) << 24) | (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue;
}

constexpr Rgba unpackForeground(std::uint32_t argb) {
  return {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb), std::uint8_t(argb >> 24)};
}

}  // namespace OfficeRecord
