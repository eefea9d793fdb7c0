#pragma once

// Which faces an installed font family offers.
struct FontStyleAvailability {
    bool regular = false;
    bool bold = false;
    bool italic = false;
    bool boldItalic = false;

    bool operator==(const FontStyleAvailability &) const = default;
};
