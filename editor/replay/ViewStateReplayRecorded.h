#pragma once
// What the builders of the constructs that lay glyph runs out over their
// slots share: numbers read from a record's own bytes, and the construct
// built with its recorded runs and numbers standing in for the font.

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "editor/replay/ViewStateReplayKinds.h"
#include "editor/replay/ViewStateReplayValues.h"
#include "editor/view/ViewStateConstructKinds.h"

// The value of type T at `offset` of the record's bytes, checked finite.
template <class T>
T recordedNumber(const ReplayInput& in, size_t offset) {
  const std::vector<uint8_t>& p = in.record.payload;
  if (offset + sizeof(T) > p.size())
    throw ReplayFailure{"construct kind " + std::to_string(in.record.kind) + " has too few bytes"};
  T v;
  std::memcpy(&v, p.data() + offset, sizeof(T));
  checkReplayNumbers({double(v)});
  return v;
}

// Documents made by hand may hold other slot counts than a stream read
// gives; the kind's count is required.
inline void requireSlots(const ReplayInput& in) {
  const ViewStateConstructKind* kind = viewStateConstructKind(in.record.kind);
  if (!kind || in.slots.size() != kind->slotCount)
    throw ReplayFailure{"construct kind " + std::to_string(in.record.kind) + " has the wrong number of slots"};
}

// Builds the construct with the record's runs (exactly `runs` of them) and
// `numbers` answered in place of the font.
inline std::shared_ptr<View> buildWithRecordedValues(ReplayInput& in, size_t runs, std::vector<double> numbers,
                                                     const std::function<std::shared_ptr<View>()>& build) {
  requireSlots(in);
  if (in.values.pending.size() != runs)
    throw ReplayFailure{"construct kind " + std::to_string(in.record.kind) + " has " +
                        std::to_string(in.values.pending.size()) + " glyph runs, not " + std::to_string(runs)};
  in.values.pendingConstruct = RecordedConstructValues{in.values.pending, std::move(numbers)};
  std::shared_ptr<View> v = build();
  in.values.pendingConstruct.reset();
  return v;
}
