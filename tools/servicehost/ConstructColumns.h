#pragma once
// Each construct kind in LaTeX and in Office MathML: one row per kind with a
// column for each language. A column receives its construct's message and
// its slots already written in the same language.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "proto/NativeDataKinds.h"

struct ConstructWriting
{
    const google::protobuf::Message &message;
    // Slot field name and its text; a repeated field gives one entry per
    // element, an absent optional slot none.
    std::vector<std::pair<std::string_view, std::string>> slots;
    // OMML: a script's base, the element before it (after it for one that
    // precedes).
    std::string base;

    // The text of a slot, empty when absent.
    const std::string &slot(std::string_view field) const;
    // Every element of a repeated slot field, in order.
    std::vector<std::string> cells(std::string_view field) const;
    // One element of a repeated slot field, empty when there is none.
    std::string cell(std::string_view field, size_t index) const;
    bool has(std::string_view field) const;
};

using ConstructColumn = std::string (*)(const ConstructWriting &);

struct ConstructColumns
{
    EquationModel::ViewType kind;
    ConstructColumn latex;
    ConstructColumn omml;
};

// The row of a construct kind; null for kinds that make no construct.
const ConstructColumns *constructColumnsOf(EquationModel::ViewType kind);

// Rows of a Pile or of a document's lines in LaTeX: one row as it stands,
// several as gathered, aligned at the anchors, or array.
std::string latexPile(const std::vector<std::string> &rows, EquationModel::HorizontalAlignment alignment);
std::string ommlPile(const std::vector<std::string> &rows);
