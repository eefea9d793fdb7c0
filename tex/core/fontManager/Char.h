#pragma once

#include <cstdint>
#include <memory>

class Font;

namespace fontManager {

// A character code in one font; boldFontId is the font used when the TeX font is bold.
struct CharFont {
    uint16_t c = 0;
    int32_t fontId = 0;
    int32_t boldFontId = 0;

    CharFont() = default;
    CharFont(uint16_t code, int32_t font) : c(code), fontId(font), boldFontId(font) {}
    CharFont(uint16_t code, int32_t font, int32_t boldFont) : c(code), fontId(font), boldFontId(boldFont) {}

    bool operator==(const CharFont&) const = default;
};

// Box of one character, already scaled for `size` by the font that made it.
struct Metrics {
    float width = 0;
    float height = 0;
    float depth = 0;
    float italic = 0;
    float size = 0;
};

// One character of one font, ready for layout. The default value is the empty
// character that failed lookups return.
struct Char {
    uint16_t c = 0;
    int32_t fontId = 0;
    std::shared_ptr<Font> font;
    std::shared_ptr<CharFont> charFont;
    std::shared_ptr<Metrics> metrics;

    Char() = default;
    Char(uint16_t code, std::shared_ptr<Font> drawingFont, int32_t id, std::shared_ptr<Metrics> m)
        : c(code), fontId(id), font(std::move(drawingFont)),
          charFont(std::make_shared<CharFont>(code, id, id)), metrics(std::move(m)) {}
    // The code and metrics of a character in one allocation, which Chars of
    // the same character, font and size may share (neither is ever changed).
    struct CharAndMetrics {
        CharFont charFont;
        Metrics metrics;
        bool measured = false;  // false: no metrics
    };
    explicit Char(std::shared_ptr<Font> drawingFont, const std::shared_ptr<CharAndMetrics>& both)
        : c(both->charFont.c), fontId(both->charFont.fontId), font(std::move(drawingFont)),
          charFont(both, &both->charFont) {
        if (both->measured) metrics = std::shared_ptr<Metrics>(both, &both->metrics);
    }
};

// The pieces of an extensible character; a piece the recipe lacks is empty.
struct Extension {
    std::shared_ptr<Char> top;
    std::shared_ptr<Char> mid;
    std::shared_ptr<Char> rep;
    std::shared_ptr<Char> bot;

    Extension() = default;
    Extension(std::shared_ptr<Char> t, std::shared_ptr<Char> m, std::shared_ptr<Char> r, std::shared_ptr<Char> b)
        : top(std::move(t)), mid(std::move(m)), rep(std::move(r)), bot(std::move(b)) {}
};

}  // namespace fontManager
