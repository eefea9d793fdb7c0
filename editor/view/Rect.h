#pragma once


// A rectangle in points: top-left corner, width and height.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  Rect() = default;
  Rect(double x_, double y_, double width_, double height_) : x(x_), y(y_), width(width_), height(height_) {}
};
