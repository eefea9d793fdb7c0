#pragma once
// Pieces shared by the phrase loaders (a construct's slot, an inserted line):
// building the constructs that a phrase reader accepts, and the phrase's
// children from what it read.

#include <memory>
#include <vector>

#include "editor/view/TextAttribute.h"
#include "proto/PhraseReader.h"

class Text;
class TypesetScene;
class View;

// A filter for the phrase readers that builds each accepted construct through
// the reader table and keeps it in `built`, in reading order. A construct
// whose reader fails counts as one that cannot be made.
NativeData::ConstructFilter constructBuilder(const std::shared_ptr<TypesetScene>& scene,
                                            std::vector<std::shared_ptr<View>>& built);

// A run from a read text entry: an empty entry takes the attribute at the
// caret (the phrase's when the scene has no caret yet).
std::shared_ptr<Text> textFromPhraseEntry(const std::shared_ptr<TypesetScene>& scene, const EquationModel::Text& text,
                                          const TextAttribute& attribute);

// Text, construct, ..., Text from a read phrase and the constructs built for
// it; empty when a run cannot be made.
std::vector<std::shared_ptr<View>> phraseChildren(const std::shared_ptr<TypesetScene>& scene,
                                                  const NativeData::Phrase& phrase,
                                                  std::vector<std::shared_ptr<View>>& built,
                                                  const TextAttribute& attribute);
