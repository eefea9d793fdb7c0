#pragma once

#include <QString>

#include <cstdint>

// Values the visual tool bar hands to the page and the page reports back.

enum class VisualEquationLayoutMode : std::uint8_t { Inline = 0, Display = 1 };

// How text is drawn: with font glyphs or as outlines.
enum class VisualEquationTextRenderSchema : std::uint8_t { Font = 0, Path = 1 };

// The entries of the type-size menu; CustomPointSize carries its size beside it.
enum class VisualEquationTypeSizeAction : std::uint8_t {
    Full = 0,
    Subscript = 1,
    SubSubscript = 2,
    Symbol = 3,
    SubSymbol = 4,
    User1 = 5,
    User2 = 6,
    ZoomOut = 7,
    ZoomIn = 8,
    ResetSizeAdjustments = 9,
    CustomPointSize = 10,
};

// The size at the caret or of the selection: a type size (0 Full to 6 User 2)
// grown or shrunk by deltaSize points, or an explicit point size.
struct VisualEquationSizeInfo {
    bool valid = false;
    bool usePointSize = false;
    std::uint8_t typeSize = 0;
    double deltaSize = 0;
    double pointSize = 0;
};

struct VisualEquationFontInfo {
    QString family;
    bool regular = false;
    bool bold = false;
    bool italic = false;
    bool boldItalic = false;
    bool valid = false;
};

// The faces an installed family offers.
struct FontStyleAvailability {
    bool regular = false;
    bool bold = false;
    bool italic = false;
    bool boldItalic = false;
};
