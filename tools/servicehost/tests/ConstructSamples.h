/*
 * Builds test messages through protobuf reflection instead of one hand-written builder per kind.
 * The kinds are walked in numeric order; each construct kind gets a fresh message, then its slots
 * are filled, then general values are set wherever a field of that name exists, and last come the
 * values that only some kinds need. The order matters, since the later values overwrite the
 * general ones.
 */
#pragma once
// One filled sample of every construct kind: each slot holds its own letter
// (a, b, c... in field order), values are the usual ones of the kind.

#include <memory>
#include <vector>

#include "NativeFixtures.h"
#include "proto/NativeDataKinds.h"

namespace fixtures {

// The message is held by its base class; `kind` tells which concrete type it may be cast to.
struct ConstructSample
{
    ViewType kind;
    std::unique_ptr<google::protobuf::Message> message;
};

inline int repeatedSlotCount(ViewType kind)
{
    // Matrix and Cases need four cells to agree with the row and column counts of 2 that
    // constructSamples sets.
    switch (kind) {
    case ViewType_Matrix:
    case ViewType_Cases: return 4;
    default: return 2;
    }
}

inline void fillSlots(google::protobuf::Message &m, ViewType kind)
{
    const auto *d = m.GetDescriptor();
    const auto *r = m.GetReflection();
    char letter = 'a';
    for (int i = 0; i < d->field_count(); ++i) {
        const auto *f = d->field(i);
        // Fields that are not messages have a null message type, so this comparison skips them as
        // well.
        if (f->message_type() != SubPhrase::descriptor())
            continue;
        if (f->is_repeated()) {
            for (int j = 0; j < repeatedSlotCount(kind); ++j)
                r->AddMessage(&m, f)->CopyFrom(slot(std::string(1, letter++)));
        } else if (kind != ViewType_Placeholder) {
            // A Placeholder keeps its single slots unset. Letters run on across fields, so no two
            // slots of a message share one.
            r->MutableMessage(&m, f)->CopyFrom(slot(std::string(1, letter++)));
        }
    }
}

inline std::vector<ConstructSample> constructSamples()
{
    std::vector<ConstructSample> samples;
    for (int k = 0; k < NativeData::kKindCount; ++k) {
        if (!NativeData::isConstructKind(k))
            continue;
        const auto kind = static_cast<ViewType>(k);
        std::unique_ptr<google::protobuf::Message> m(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(NativeData::messageOfKind(k))->New());
        fillSlots(*m, kind);
        const auto *d = m->GetDescriptor();
        const auto *r = m->GetReflection();
        // The setters pass over a name the message does not have, which lets one list of values
        // serve all kinds. Where the name exists, its type must match, because reflection aborts
        // on a wrong type.
        auto setUint = [&](const char *name, uint32_t v) {
            if (const auto *f = d->FindFieldByName(name))
                r->SetUInt32(m.get(), f, v);
        };
        auto setString = [&](const char *name, const char *v) {
            if (const auto *f = d->FindFieldByName(name))
                r->SetString(m.get(), f, v);
        };
        auto setBool = [&](const char *name, bool v) {
            if (const auto *f = d->FindFieldByName(name))
                r->SetBool(m.get(), f, v);
        };
        // This relies on the integral kinds being consecutive in ViewType. They get U+222B, the
        // integral sign, and other kinds with this field get U+2211, the summation sign.
        const bool integral = kind >= ViewType_Integral && kind <= ViewType_IntegralWithSubAndSuper;
        setUint("code_point", integral ? 0x222B : kind >= ViewType_BigOperator ? 0x2211 : 0x2211);
        setUint("symbol_code_point", 0x2192);
        setUint("accent_char", 770);
        setUint("row_count", 2);
        setUint("column_count", 2);
        setString("left_glyph_name", kind == ViewType_Cases ? "braceleft" : "parenleft");
        setString("right_glyph_name", "parenright");
        setString("word", "lim");
        setBool("hasLeftSide", true);
        setBool("hasRightSide", true);
        setBool("hasTopSide", true);
        setBool("hasBottomSide", true);
        setBool("hasRightArrow", true);
        setBool("slashUp", true);
        setBool("smallSlotIsOnTop", true);
        // From here on single kinds replace the general glyphs: an Interval ends up as a
        // parenthesis on the left and a square bracket on the right.
        if (kind == ViewType_Interval)
            setString("right_glyph_name", "bracketright");
        if (kind == ViewType_LeftSingleGroup)
            setString("left_glyph_name", "bracketleft");
        if (kind == ViewType_RightSingleGroup)
            setString("right_glyph_name", "uni27E9");
        // No null check on the field here: the kind is known, so its message is expected to have
        // it.
        if (kind == ViewType_Matrix)
            r->SetEnumValue(m.get(), d->FindFieldByName("style"), Bracket);
        if (kind == ViewType_Pile)
            r->SetEnumValue(m.get(), d->FindFieldByName("horizontalAlignment"), Centered);
        if (kind == ViewType_SingleArrowWithUpSlot || kind == ViewType_SingleArrowWithBottomSlot ||
            kind == ViewType_SingleArrowWithUpAndBottomSlot)
            r->SetEnumValue(m.get(), d->FindFieldByName("arrowType"), SingleArrowTypeRight);
        if (kind == ViewType_Padding)
            static_cast<Padding &>(*m).set_length(6);
        samples.push_back({kind, std::move(m)});
    }
    return samples;
}

}  // namespace fixtures
