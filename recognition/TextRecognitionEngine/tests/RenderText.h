#pragma once

#include <cairo.h>
#include <opencv2/core.hpp>
#include <opencv2/core/mat.hpp>

#include <cmath>

#include <string>
#include <vector>

// Printed text for the tests, drawn with Cairo (fontconfig picks the faces).
struct TextLine {
    std::string text;
    std::string family;
    double size;
    double x;
    double baseline;
    bool upsideDown = false;
};

// A white image with the lines in black, as an 8-bit RGB matrix.
inline cv::Mat renderLines(int width, int height, const std::vector<TextLine>& lines) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const TextLine& line : lines) {
        cairo_save(cr);
        cairo_select_font_face(cr, line.family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, line.size);
        cairo_translate(cr, line.x, line.baseline);
        if (line.upsideDown)
            cairo_rotate(cr, 3.14159265358979);
        cairo_move_to(cr, 0, 0);
        cairo_show_text(cr, line.text.c_str());
        cairo_restore(cr);
    }
    cairo_surface_flush(surface);
    const cv::Mat bgra(height, width, CV_8UC4, cairo_image_surface_get_data(surface),
                       size_t(cairo_image_surface_get_stride(surface)));
    cv::Mat rgb(height, width, CV_8UC3);
    const int fromTo[] = {2, 0, 1, 1, 0, 2};
    cv::mixChannels(&bgra, 1, &rgb, 1, fromTo, 3);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return rgb;
}

// Width of a text in a face and size, in pixels.
inline double textWidth(const std::string& text, const std::string& family, double size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return extents.x_advance;
}

// One line cut as close as a user's capture of it: a margin of about half
// the font size around the text.
inline cv::Mat renderTightLine(const std::string& text, const std::string& family, double size,
                               bool upsideDown = false) {
    const int margin = int(std::lround(size * 0.6));
    const int width = int(std::ceil(textWidth(text, family, size))) + 2 * margin;
    const int height = int(std::lround(size * 1.5)) + 2 * margin / 2;
    cv::Mat rgb = renderLines(width, height, {{text, family, size, double(margin), height * 0.5 + size * 0.35}});
    if (upsideDown)
        cv::flip(rgb, rgb, -1);
    return rgb;
}
