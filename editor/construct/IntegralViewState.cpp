// The view-state records of the integrals: the state records (the size as
// the point size the sign is drawn at), the sign's glyph-name record for the
// kinds with integrand, 'P', the kind's own bytes, the sign's metrics and
// outline, then the slots.
#include "editor/construct/Integral.h"
#include "editor/construct/IntegralLayout.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SceneFontValues.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

constexpr uint8_t kIntegralKind = 44;
constexpr uint8_t kIntegralWithMainSlotKind = 18;
constexpr uint8_t kIntegral_SKind = 43;
constexpr uint8_t kIntegral_SNKind = 78;
constexpr uint8_t kIntegral_SWithMainSlotKind = 10;
constexpr uint8_t kIntegral_SNWithMainSlotKind = 53;

// What a kind writes between 'P' and the sign's metrics.
enum class Own { ZeroByte, Nothing, NameAndStyle };

struct Record {
  uint8_t kind;
  Own own;
  const std::string* glyphName = nullptr;
  bool useSumStyle = false;
  const float* italicCorrection = nullptr;
};

bool writeIntegral(ViewStateWriter& writer, const View& integral, const IntegralSign& sign, const Record& r,
                   std::initializer_list<std::shared_ptr<SubPhrase>> slots) {
  auto s = integral.scene();
  if (!s)
    return false;
  // The sign is drawn at its own size, not at its text's: the record says so.
  writeConstructState(writer, r.kind, integral, pointSizeRecord(sign.pointSize));
  if (r.own == Own::NameAndStyle && !r.glyphName->empty() && s->mathFontTables())
    writer.writeGlyphName(*r.glyphName, *s->mathFontTables());
  writer.writeByte('P');
  switch (r.own) {
  case Own::ZeroByte:
    writer.writeByte(0);
    break;
  case Own::Nothing:
    break;
  case Own::NameAndStyle:
    writer.writeString(*r.glyphName);
    writer.writeByte(r.useSumStyle ? 1 : 0);
    break;
  }
  for (float v : {sign.advance, sign.inkTop, sign.inkBottom, sign.inkLeft, sign.inkRight})
    writer.writeFloat(v);
  if (r.italicCorrection)
    writer.writeFloat(*r.italicCorrection);
  uint32_t outline = 0;
  if (!writer.glyphOutlineId(mathGlyphFont(*s, sign.pointSize), sign.glyph, outline) || !writer.flushOutlines())
    return false;
  writer.writeCompactUInt(outline);
  for (const auto& slot : slots)
    if (!writeSlotRecord(writer, slot.get()))
      return false;
  return true;
}

}  // namespace

bool Integral::viewState(ViewStateWriter& writer) {
  return writeIntegral(writer, *this, sign, {kIntegralKind, Own::ZeroByte}, {});
}

bool IntegralWithMainSlot::viewState(ViewStateWriter& writer) {
  return writeIntegral(writer, *this, sign, {kIntegralWithMainSlotKind, Own::Nothing}, {slot});
}

bool Integral_S::viewState(ViewStateWriter& writer) {
  return writeIntegral(writer, *this, sign, {kIntegral_SKind, Own::ZeroByte, nullptr, false, &italicCorrection},
                       {slot});
}

bool Integral_SN::viewState(ViewStateWriter& writer) {
  return writeIntegral(writer, *this, sign, {kIntegral_SNKind, Own::ZeroByte, nullptr, false, &italicCorrection},
                       {first, second});
}

bool Integral_SWithMainSlot::viewState(ViewStateWriter& writer) {
  return writeIntegral(writer, *this, sign, {kIntegral_SWithMainSlotKind, Own::NameAndStyle, &glyphName, useSumStyle},
                       {first, second});
}

bool Integral_SNWithMainSlot::viewState(ViewStateWriter& writer) {
  return writeIntegral(writer, *this, sign,
                       {kIntegral_SNWithMainSlotKind, Own::NameAndStyle, &glyphName, useSumStyle},
                       {integrand(), lowerLimit(), upperLimit()});
}

}  // namespace EquationConstruct
