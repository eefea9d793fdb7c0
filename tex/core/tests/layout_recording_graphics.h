/*
 * Stands in for a real drawing surface and turns drawing calls into text lines, so a test can
 * compare what a box draws without any pixels. State setters store their value as well as logging
 * it, so code that reads a colour, stroke, font or scale back gets what it set. The lines are kept
 * in call order in one public list, and most of them come from a single formatting helper.
 */
#pragma once

// A Graphics2D that records every call as text, for checking what boxes draw.

#include <cstdio>
#include <string>
#include <vector>

#include "tex/core/graphics/Graphics2D.h"

namespace layouttest {

class RecordingGraphics : public Graphics2D {
public:
  std::vector<std::string> calls;
  int color = kDefaultColor;
  Stroke stroke;
  std::shared_ptr<Font> font;
  double scaleX = 1, scaleY = 1;

  // The %g format keeps six significant digits and drops trailing zeros, so 3.0 becomes "3" and
  // 0.5 stays "0.5". Expected strings have to be written that way.
  static std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
  // Joins the name and the numbers without spaces: translate with 1 and 0.5 is recorded as
  // "translate(1,0.5)".
  void log(const std::string& op, std::initializer_list<double> args) {
    std::string s = op + "(";
    bool first = true;
    for (double a : args) {
      if (!first) s += ",";
      s += num(a);
      first = false;
    }
    calls.push_back(s + ")");
  }

  void setColor(int argb) override {
    color = argb;
    char buf[32];
    std::snprintf(buf, sizeof buf, "setColor(%08x)", static_cast<unsigned>(argb));
    calls.push_back(buf);
  }
  int getColor() const override { return color; }
  void setStroke(const Stroke& s) override {
    stroke = s;
    log("setStroke", {s.width, s.miterLimit, static_cast<double>(s.cap), static_cast<double>(s.join)});
  }
  Stroke getStroke() const override { return stroke; }
  // Changes only the width of the stored stroke; its cap, join and miter limit stay as they were.
  void setStrokeWidth(double w) override {
    stroke.width = w;
    log("setStrokeWidth", {w});
  }
  std::shared_ptr<Font> getFont() const override { return font; }
  void setFont(std::shared_ptr<Font> f) override {
    font = std::move(f);
    calls.push_back("setFont");
  }
  void translate(double dx, double dy) override { log("translate", {dx, dy}); }
  // Factors multiply up, so scaling by 2 and then by 3 reports 6, while the log keeps the two
  // separate calls.
  void scale(double a, double b) override {
    scaleX *= a;
    scaleY *= b;
    log("scale", {a, b});
  }
  void rotate(double t, double px, double py) override { log("rotate", {t, px, py}); }
  void rotate(double t) override { log("rotate", {t}); }
  // Only the tracked scale returns to 1. Colour, stroke, font and the recorded calls survive.
  void reset() override {
    scaleX = scaleY = 1;
    calls.push_back("reset");
  }
  double sx() const override { return scaleX; }
  double sy() const override { return scaleY; }
  // The character is logged as its code number, so 'a' appears as 97.
  void drawChar(wchar_t c, double x, double y) override { log("drawChar", {static_cast<double>(c), x, y}); }
  // Only the position is recorded; the text itself is left out of the line.
  void drawText(const std::wstring&, double x, double y) override { log("drawText", {x, y}); }
  void drawLine(double a, double b, double c, double d) override { log("drawLine", {a, b, c, d}); }
  void drawRect(double x, double y, double w, double h) override { log("drawRect", {x, y, w, h}); }
  void fillRect(double x, double y, double w, double h) override { log("fillRect", {x, y, w, h}); }
  void drawRoundRect(double x, double y, double w, double h, double rx, double ry) override {
    log("drawRoundRect", {x, y, w, h, rx, ry});
  }
  void fillRoundRect(double x, double y, double w, double h, double rx, double ry) override {
    log("fillRoundRect", {x, y, w, h, rx, ry});
  }
};

}  // namespace layouttest
