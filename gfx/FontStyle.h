/*
 * Describes a face's style as a small value whose ordering lets it serve in map keys.
 */
#pragma once

namespace gfx {

// The order matters: closestStyle uses these values as indices into its preference table.
enum class Slant { Upright, Italic, Oblique };

// Weight 100..1000 (400 normal, 700 bold), width 1..9 (5 normal), slant.
struct FontStyle {
  int weight = 400;
  int width = 5;
  Slant slant = Slant::Upright;

  static FontStyle normal() { return {}; }
  static FontStyle bold() { return {700, 5, Slant::Upright}; }
  static FontStyle italic() { return {400, 5, Slant::Italic}; }
  static FontStyle boldItalic() { return {700, 5, Slant::Italic}; }
  bool operator==(const FontStyle&) const = default;
  auto operator<=>(const FontStyle&) const = default;
};

}  // namespace gfx
