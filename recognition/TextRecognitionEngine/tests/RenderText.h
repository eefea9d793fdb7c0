#pragma once

#include <cairo.h>
#include <opencv2/core.hpp>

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
