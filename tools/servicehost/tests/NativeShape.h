/*
 * Turns native data into one string, so that a test can compare whole trees and show the
 * difference when they disagree. A root is opened as lines or as a phrase, its children are
 * written in order, and each construct found by the way has its slots written by the same
 * functions, down to the innermost text.
 */
#pragma once
// A readable outline of native data for comparisons: texts as their content
// (with "*" after bold, "/" after upright and "#RRGGBB" after coloured
// fragments), constructs as " Kind[slot][slot] ".

#include <cstdio>
#include <string>

#include "proto/NativeDataPacking.h"
#include "tools/servicehost/FormulaTextWriter.h"

namespace fixtures {

inline std::string shape(const google::protobuf::RepeatedPtrField<EquationModel::View> &children);

inline std::string shapeOfMessage(const google::protobuf::Message &m)
{
    std::string out;
    const auto *d = m.GetDescriptor();
    const auto *r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const auto *f = d->field(i);
        // Only slots are followed. Other fields of a construct, and a padding's width, do not
        // appear, so two trees that differ only there have the same outline.
        if (f->message_type() != EquationModel::SubPhrase::descriptor())
            continue;
        // Each element of a repeated slot field gets its own brackets. An unset single slot is
        // left out, which tells it from an empty one, written "[]".
        if (f->is_repeated()) {
            for (int j = 0; j < r->FieldSize(m, f); ++j)
                out += "[" + shape(static_cast<const EquationModel::SubPhrase &>(r->GetRepeatedMessage(m, f, j)).child()) + "]";
        } else if (r->HasField(m, f)) {
            out += "[" + shape(static_cast<const EquationModel::SubPhrase &>(r->GetMessage(m, f)).child()) + "]";
        }
    }
    return out;
}

inline std::string shape(const google::protobuf::RepeatedPtrField<EquationModel::View> &children)
{
    std::string out;
    for (const EquationModel::View &v : children) {
        if (v.view_type() == EquationModel::ViewType_Text) {
            EquationModel::Text t;
            NativeData::unpack(v, &t);
            for (const auto &f : t.fragmentlist()) {
                const FragmentStyle s = fragmentStyleOf(f.attribute());
                out += f.content();
                if (s.bold)
                    out += "*";
                if (!s.italic)
                    out += "/";
                if (s.coloured) {
                    char hex[10];
                    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", s.red, s.green, s.blue);
                    out += hex;
                }
            }
            continue;
        }
        // The nine characters of "ViewType_" are cut off. A view whose content cannot be unpacked
        // still shows its kind.
        out += " " + EquationModel::ViewType_Name(v.view_type()).substr(9);
        if (auto m = NativeData::unpack(v))
            out += shapeOfMessage(*m);
        out += " ";
    }
    return out;
}

// Lines in braces for a document, the phrase itself for a phrase.
inline std::string shapeOfRoot(const EquationModel::View &root)
{
    if (root.view_type() == EquationModel::ViewType_LineList) {
        EquationModel::LineList lines;
        NativeData::unpack(root, &lines);
        // A single line goes without braces, so a document of one line compares equal to a phrase
        // with the same children. Two lines read "{a}{b}", and no lines at all give an empty
        // string.
        if (lines.line_size() == 1)
            return shape(lines.line(0).child());
        std::string out;
        for (const auto &l : lines.line())
            out += "{" + shape(l.child()) + "}";
        return out;
    }
    EquationModel::SubPhrase phrase;
    NativeData::unpack(root, &phrase);
    return shape(phrase.child());
}

}  // namespace fixtures
