/*
 * Creates Cairo surfaces for pixels in memory or for PDF and SVG files and gives access to what
 * was drawn. Each factory hands its new Cairo surface to wrap, which turns a Cairo error into
 * nullptr. The raster flag passed there decides whether later pixel and PNG calls do any work or
 * just return null, zero, false or an empty buffer.
 */
#include "gfx/Surface.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

namespace gfx {

// Takes over the caller's reference, which is dropped here on error and by the destructor
// otherwise. Cairo reports a failed creation through the status of a non-null object, so the
// status is tested, not the pointer.
std::unique_ptr<Surface> Surface::wrap(_cairo_surface* s, int w, int h, bool raster) {
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::unique_ptr<Surface>(new Surface(s, w, h, raster));
}

std::unique_ptr<Surface> Surface::makeRaster(int width, int height) {
  if (width <= 0 || height <= 0)
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  return wrap(s, width, height, true);
}

std::unique_ptr<Surface> Surface::makeRasterDirect(uint8_t* pixels, int width, int height, int stride) {
  // A pixel takes 4 bytes, so a width of 10 needs a stride of at least 40; 42 is refused because
  // it is no multiple of 4.
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4 || stride % 4 != 0)
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
  return wrap(s, width, height, true);
}

std::unique_ptr<Surface> Surface::makePdf(const std::string& path, double widthPt, double heightPt) {
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), widthPt, heightPt);
  // Only the stored size loses its fraction: a width of 595.28 is kept as 595, while Cairo gets
  // the full value.
  return wrap(s, static_cast<int>(widthPt), static_cast<int>(heightPt), false);
}

std::unique_ptr<Surface> Surface::makeSvg(const std::string& path, double widthPt, double heightPt) {
  cairo_surface_t* s = cairo_svg_surface_create(path.c_str(), widthPt, heightPt);
  return wrap(s, static_cast<int>(widthPt), static_cast<int>(heightPt), false);
}

Surface::~Surface() { cairo_surface_destroy(surface_); }

uint8_t* Surface::pixels() {
  if (!raster_)
    return nullptr;
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

int Surface::stride() const { return raster_ ? cairo_image_surface_get_stride(surface_) : 0; }

uint32_t Surface::pixel(int x, int y) {
  uint8_t* p = pixels();
  if (p == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_)
    return 0;
  // With a stride of 40, pixel (3, 2) starts at byte 2 * 40 + 3 * 4 = 92.
  return *reinterpret_cast<const uint32_t*>(p + static_cast<size_t>(y) * stride() + static_cast<size_t>(x) * 4);
}

bool Surface::writePng(const std::string& path) {
  if (!raster_)
    return false;
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> Surface::encodePng() {
  std::vector<uint8_t> out;
  if (!raster_)
    return out;
  cairo_surface_flush(surface_);
  // Cairo delivers the PNG in pieces, so each call appends. The lambda captures nothing, as it
  // must convert to a plain function pointer; the vector travels as the closure.
  auto write = [](void* closure, const unsigned char* data, unsigned int length) -> cairo_status_t {
    auto* v = static_cast<std::vector<uint8_t>*>(closure);
    v->insert(v->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  // A failure can come after some pieces were written; clearing them makes an empty result the
  // sign of failure.
  if (cairo_surface_write_to_png_stream(surface_, write, &out) != CAIRO_STATUS_SUCCESS)
    out.clear();
  return out;
}

void Surface::finish() { cairo_surface_finish(surface_); }

}  // namespace gfx
