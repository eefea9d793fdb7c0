#pragma once

// The picture formats of every copy and export path. The values are what the
// render services' clients take as their `format`.
enum class PictureFormat : int { Png = 0, Svg = 1, Emf = 2 };
