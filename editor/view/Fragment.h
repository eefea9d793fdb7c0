#pragma once
// Runs of characters with one attribute and their marks, and how a Text's
// runs are read from the document.

#include "editor/view/GraphemeString.h"
#include "editor/view/TextAttribute.h"

#include <cstdint>
#include <list>
#include <vector>

namespace EquationModel {
class Embellishment;
class Text;
}  // namespace EquationModel

// A mark on the characters of a fragment; code = EmbellishmentType + 2.
struct Embellishment {
  int16_t nudgeX = 0;
  int16_t nudgeY = 0;
  uint8_t code = 2;

  bool operator==(const Embellishment&) const = default;
};

struct Fragment {
  GraphemeString text;
  TextAttribute attribute;
  std::vector<Embellishment> embellishments;
  bool italicCorrectionAdded = false;
};

Embellishment embellishmentFromModel(const EquationModel::Embellishment& message);
EquationModel::Embellishment embellishmentToModel(const Embellishment& embellishment);

// One fragment per TextFragment, in order; none merged or dropped. A face
// that names no family is split where the editor's own fonts set its
// characters alike and where they do not; only the latter keep the face.
std::list<Fragment> fragmentsFromModel(const EquationModel::Text& text);

// Splits every marked fragment of more than one character into fragments of
// one character, each with a copy of the marks (same meaning: the marks
// belong to every character). The editing operations keep this invariant.
void splitMarkedFragments(std::list<Fragment>& fragments);
// The fragments of a document text as a Text holds them.
std::list<Fragment> textFragmentsFromModel(const EquationModel::Text& text);
