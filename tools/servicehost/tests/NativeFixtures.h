/*
 * Builds native documents from the inside out: an attribute styles a text, texts and constructs
 * fill a slot or phrase, and lines of them make a document. Texts and documents are returned
 * packed as views, so they can be put straight into a parent's list of children, while slots and
 * phrases stay plain messages to be set as fields of a construct.
 */
#pragma once
// Small native documents for the conversion tests, fuzz seeds and benches.

#include <string>
#include <vector>

#include "proto/NativeDataPacking.h"
#include "proto/PhraseBuilding.h"

namespace fixtures {

using namespace EquationModel;

inline TextAttribute attribute(bool bold = false, bool italic = true, uint32_t rgb = 0)
{
    TextAttribute a;
    a.set_fontsize(12);
    a.mutable_font()->set_familyname("Latin Modern Math");
    a.mutable_font()->set_stylename(bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Normal"));
    // 0 means no colour is set, so an explicit black cannot be asked for. Otherwise the value is
    // 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0.
    if (rgb) {
        a.mutable_forcegroundcolor()->set_alpha(255);
        a.mutable_forcegroundcolor()->set_red((rgb >> 16) & 0xFF);
        a.mutable_forcegroundcolor()->set_green((rgb >> 8) & 0xFF);
        a.mutable_forcegroundcolor()->set_blue(rgb & 0xFF);
    }
    return a;
}

inline View text(const std::string &utf8, const TextAttribute &a)
{
    return utf8.empty() ? NativeData::textView() : NativeData::textNode(utf8, a);
}

// As the editor types it: Latin letters italic, everything else upright.
inline View text(const std::string &utf8)
{
    Text t;
    for (char c : utf8) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Works on bytes. Those with the high bit set count as italic like the letters, so all
        // bytes of a multi-byte character share one attribute and are never split between
        // fragments.
        const TextAttribute a = attribute(false, letter || (c & 0x80));
        // A new fragment starts only where the attribute changes: "ab2" becomes "ab" and "2".
        if (t.fragmentlist_size() == 0 ||
            t.fragmentlist(t.fragmentlist_size() - 1).attribute().SerializeAsString() != a.SerializeAsString())
            *t.add_fragmentlist()->mutable_attribute() = a;
        t.mutable_fragmentlist(t.fragmentlist_size() - 1)->mutable_content()->push_back(c);
    }
    return NativeData::packed(t);
}

inline SubPhrase slot(const std::string &utf8)
{
    SubPhrase s;
    *s.add_child() = text(utf8);
    return s;
}

// A phrase of texts and constructs, which must alternate starting with a text.
inline SubPhrase phrase(const std::vector<View> &children)
{
    SubPhrase s;
    for (const View &v : children)
        *s.add_child() = v;
    return s;
}

inline View document(const std::vector<std::vector<View>> &lines, HorizontalAlignment alignment = Centered)
{
    LineList list;
    list.set_horizontalalignment(alignment);
    for (const auto &children : lines) {
        Line *line = list.add_line();
        // Numbered after the line is added, hence the minus one: the first line is 0.
        line->set_line_number(uint32_t(list.line_size() - 1));
        for (const View &v : children)
            *line->add_child() = v;
    }
    return NativeData::packed(list);
}

// One line: "x", the construct, "y".
inline View documentOf(const google::protobuf::Message &construct)
{
    return document({{text("x"), NativeData::packed(construct), text("y")}});
}

}  // namespace fixtures
