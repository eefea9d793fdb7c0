#pragma once

// The values the visual tool bar and the editor page exchange.

#include "editor/frontend/FontStyleAvailability.h"

#include <QString>

#include <cstdint>

enum class VisualEquationLayoutMode : std::uint8_t {
    Inline = 0,
    Display = 1,
};

// Font: text drawn with font glyphs; Path: text drawn as outlines.
enum class VisualEquationTextRenderSchema : std::uint8_t {
    Font = 0,
    Path = 1,
};

// 0..6 apply one of the seven type sizes; the rest step, reset or set points.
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

// The size at the caret or of the selection as the tool bar shows it:
// typeSize 0 Full .. 6 User 2; pointSize is the resulting size in points.
struct VisualEquationSizeInfo {
    bool valid = false;
    bool usePointSize = false;
    std::uint8_t typeSize = 0;
    double deltaSize = 0;
    double pointSize = 0;
};

// The font of the selection.
struct VisualEquationFontInfo {
    QString family;
    bool regular = false;
    bool bold = false;
    bool italic = false;
    bool boldItalic = false;
    bool valid = false;
};
