// Where marks over a slot are centred.
#include "editor/view/Construct.h"

#include "editor/view/MathFontTables.h"
#include "editor/view/SceneFontValues.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace EquationConstruct {

namespace {

// The code point of a single-cluster text's first character.
bool firstCodePoint(const std::u16string& s, uint32_t& out) {
  if (s.empty())
    return false;
  const char16_t a = s[0];
  // Joins a surrogate pair: D835 DC00 gives 0x10000 + 0xD400 + 0 = 0x1D400. An unpaired surrogate
  // is returned as its own value.
  if (a >= 0xD800 && a < 0xDC00 && s.size() > 1 && s[1] >= 0xDC00 && s[1] < 0xE000)
    out = 0x10000 + ((uint32_t(a) - 0xD800) << 10) + (uint32_t(s[1]) - 0xDC00);
  else
    out = a;
  return true;
}

}  // namespace

// The result is measured from the slot's left edge, so callers add the slot's x. Only a slot
// holding one text of length 1 and no construct uses the font's attachment point; otherwise the
// middle of the slot serves.
float UnaryConstruct::accentAttachmentX(const UnaryConstruct& construct) {
  auto scene = construct.scene();
  const SubPhrase* slot = construct.slot.get();
  if (!scene || !slot)
    return 0;
  // A construct drawn from a record recorded its attachment point first.
  if (const RecordedConstructValues* recorded = scene->fontValues->recordedConstruct(construct))
    return recorded->numbers.empty() ? float(slot->width * 0.5) : float(recorded->numbers.front());
  const float half = float(slot->width * 0.5);
  const auto first = slot->firstText();
  const MathFontTables* tables = scene->mathFontTables();
  if (!first || first != slot->lastText() || first->nextConstruct() || !tables || tables->unitsPerEm() == 0)
    return half;
  if (first->textLength() != 1)
    return half;
  uint32_t codePoint = 0;
  uint16_t glyph = 0;
  std::string name;
  int32_t attachment = 0;
  if (!firstCodePoint(first->plainText(), codePoint) || !tables->glyphIndex(codePoint, glyph) ||
      !tables->glyphName(glyph, name) || !tables->topAccentAttachment(name, attachment))
    return half;
  // Turns font units into points: an attachment of 500 at size 12 with 1000 units per em gives 6.
  return float(attachment) * slot->firstTextPointSize() / float(tables->unitsPerEm());
}

}  // namespace EquationConstruct
