#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _cairo_surface;

namespace gfx {

// A drawing target: a raster image (ARGB32 premultiplied, the layout of
// QImage::Format_ARGB32_Premultiplied), a PDF or an SVG file.
class Surface {
public:
  // A transparent raster image; nullptr for sizes Cairo cannot make.
  static std::unique_ptr<Surface> makeRaster(int width, int height);
  // A raster image over pixels the caller owns (ARGB32 premultiplied, rows of
  // `stride` bytes); the pixels must outlive the surface.
  static std::unique_ptr<Surface> makeRasterDirect(uint8_t* pixels, int width, int height, int stride);
  // Vector surfaces written to a file when the surface is finished or destroyed.
  static std::unique_ptr<Surface> makePdf(const std::string& path, double widthPt, double heightPt);
  static std::unique_ptr<Surface> makeSvg(const std::string& path, double widthPt, double heightPt);

  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  _cairo_surface* cairo() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool isRaster() const { return raster_; }

  // Raster access (after drawing, pixels are flushed first).
  uint8_t* pixels();
  int stride() const;
  // Premultiplied ARGB of one pixel; 0 outside the image.
  uint32_t pixel(int x, int y);

  bool writePng(const std::string& path);
  std::vector<uint8_t> encodePng();
  // Completes a vector surface (writes the file).
  void finish();

private:
  static std::unique_ptr<Surface> wrap(_cairo_surface* s, int w, int h, bool raster);
  Surface(_cairo_surface* s, int w, int h, bool raster) : surface_(s), width_(w), height_(h), raster_(raster) {}
  _cairo_surface* surface_;
  int width_;
  int height_;
  bool raster_;
};

}  // namespace gfx
