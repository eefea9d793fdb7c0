#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/Path.h"
#include "tex/core/graphics/Graphics2D.h"

// One drawn shape in device coordinates.
struct RecordedShape
{
    gfx::Path path;
    uint32_t argb = 0xFF000000u;
    bool stroke = false;
    double strokeWidth = 0;  // device units
};

// A drawing interface that keeps every shape as a path in device coordinates,
// for writers of vector formats that have no Cairo surface (EMF).
class PathRecordingGraphics : public Graphics2D
{
public:
    void setColor(int argb) override { color_ = argb; }
    int getColor() const override { return color_; }
    void setStroke(const Stroke &stroke) override { stroke_ = stroke; }
    Stroke getStroke() const override { return stroke_; }
    void setStrokeWidth(double width) override { stroke_.width = width; }
    std::shared_ptr<Font> getFont() const override { return font_; }
    void setFont(std::shared_ptr<Font> font) override { font_ = std::move(font); }
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void rotate(double theta, double px, double py) override;
    void rotate(double theta) override;
    void reset() override;
    double sx() const override { return sx_; }
    double sy() const override { return sy_; }
    // The view state carries outlines only: text drawing has nothing to draw.
    void drawChar(wchar_t, double, double) override {}
    void drawText(const std::wstring &, double, double) override {}
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawRect(double x, double y, double w, double h) override;
    void fillRect(double x, double y, double w, double h) override;
    void drawRoundRect(double x, double y, double w, double h, double rx, double ry) override;
    void fillRoundRect(double x, double y, double w, double h, double rx, double ry) override;

    void fillPath(const gfx::Path &path);

    const std::vector<RecordedShape> &shapes() const { return shapes_; }

private:
    void add(gfx::Path path, bool stroke);

    gfx::Matrix matrix_;
    double sx_ = 1;
    double sy_ = 1;
    int color_ = kDefaultColor;
    Stroke stroke_;
    std::shared_ptr<Font> font_;
    std::vector<RecordedShape> shapes_;
};
