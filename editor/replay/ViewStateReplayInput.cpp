// Reading a record's own bytes for the replay's builders.
#include <cstring>
#include <string>

#include "editor/replay/ViewStateReplayKinds.h"
#include "editor/replay/ViewStateReplayValues.h"

namespace {

// Reads one number out of the payload and widens it to double; floatAt and doubleAt differ only in
// the type they pass.
template <class Number>
double numberAt(const ViewStateRecord& record, size_t offset) {
  Number v{};
  // The offset is compared first so that the unsigned subtraction cannot wrap. With 6 payload
  // bytes, a float at offset 4 fails because only 2 bytes remain.
  if (offset > record.payload.size() || record.payload.size() - offset < sizeof v)
    throw ReplayFailure{"a record shorter than its kind's values"};
  // Copied rather than cast, since an offset such as the integrals' 1 need not be aligned for the
  // type.
  std::memcpy(&v, record.payload.data() + offset, sizeof v);
  checkReplayNumbers({double(v)});
  return double(v);
}

}  // namespace

double ReplayInput::floatAt(size_t offset) const { return numberAt<float>(record, offset); }

double ReplayInput::doubleAt(size_t offset) const { return numberAt<double>(record, offset); }

void ReplayInput::requireSlots(size_t count) const {
  if (slots.size() != count)
    throw ReplayFailure{"construct kind " + std::to_string(record.kind) + " needs " + std::to_string(count) +
                        " slots"};
}

// Floats are packed 4 bytes apart: offset 1 and count 5 read bytes 1 to 20.
std::vector<double> ReplayInput::floatsAt(size_t offset, size_t count) const {
  std::vector<double> out;
  for (size_t i = 0; i < count; ++i)
    out.push_back(floatAt(offset + 4 * i));
  return out;
}

void ReplayInput::pendMeasures(std::vector<double> measured, float pointSize) const {
  RecordedMeasures m;
  m.glyph = uint16_t(record.glyphOutlineId);
  m.pointSize = pointSize;
  m.values = std::move(measured);
  m.glyphName = record.glyphName;
  // Without a glyph name the correction keeps its default; if a name is listed twice, the last
  // entry wins.
  if (!m.glyphName.empty())
    for (const auto& [name, correction] : values.document->glyphNames)
      if (name == m.glyphName)
        m.italicsCorrection = correction;
  values.pendingMeasures = std::move(m);
}
