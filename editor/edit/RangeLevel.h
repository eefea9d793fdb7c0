#pragma once
// The level of the range between two carets: one run, one phrase, or rows
// of one pile; the range operations share it.

#include <memory>

#include "editor/view/TextCursor.h"

class SubPhrase;
class Text;

namespace EquationConstruct {
class Pile;
}

enum class RangeLevel { None, Run, Phrase, Rows };

struct RangeEnds {
  std::shared_ptr<Text> first;
  std::shared_ptr<Text> last;
  std::shared_ptr<SubPhrase> firstPhrase;
  std::shared_ptr<SubPhrase> lastPhrase;
  std::shared_ptr<EquationConstruct::Pile> pile;
  RangeLevel level = RangeLevel::None;
};

// None unless both ends are carets on live runs that share a run, a phrase
// or a pile; the order of the ends is not checked here.
RangeEnds rangeEnds(const TextCursor& first, const TextCursor& last);
