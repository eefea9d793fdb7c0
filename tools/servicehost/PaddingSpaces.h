#pragma once
// The LaTeX spacing commands the visual editor keeps as paddings: their
// widths in ems of the slot's type size, and the points of that em, which
// the LaTeX reader and writer share so a space comes back as it went in.

#include <cmath>
#include <string_view>

#include "proto/NativeDataKinds.h"
#include "proto/TypographicDefaults.h"

struct PaddingSpace
{
    std::string_view latex;
    double ems;
};

inline constexpr PaddingSpace kPaddingSpaces[] = {
    {"\\,", NativeData::defaults::kThinSpacePercent / 100},
    {"\\:", NativeData::defaults::kMediumSpacePercent / 100},
    {"\\;", NativeData::defaults::kThickSpacePercent / 100},
    {"\\quad ", 1.0},
    {"\\qquad ", 2.0},
};

// The points of an em at the attribute's type size, its font size being Full
// (the editor's default when it has none).
inline double paddingEm(const EquationModel::TextAttribute &attribute)
{
    using namespace NativeData::defaults;
    const double full = attribute.fontsize() > 0 && std::isfinite(attribute.fontsize()) ? attribute.fontsize()
                                                                                         : kFullSizePoints;
    if (!attribute.has_style() || !attribute.style().has_size())
        return full;
    const EquationModel::SizeInfo &size = attribute.style().size();
    if (size.usepointsize())
        return size.pointsize() > 0 && std::isfinite(size.pointsize()) ? size.pointsize() : full;
    const int type = int(size.typesize());
    return type >= 1 && type <= 6 ? full * kTypeSizePercent[size_t(type - 1)] / 100 : full;
}

// The command a padding of `points` stands for, empty for none.
inline std::string_view paddingSpaceLatex(double points, const EquationModel::TextAttribute &attribute)
{
    const double em = paddingEm(attribute);
    for (const PaddingSpace &space : kPaddingSpaces) {
        if (std::abs(points - space.ems * em) < 1e-6 * std::max(1.0, em))
            return space.latex;
    }
    return {};
}
