/*
 * Recurses into the children first, then dispatches on the node's own type; children that are
 * neither phrase nor construct are passed over.
 */
#include "editor/view/ViewTreeLayout.h"

#include "editor/view/Construct.h"
#include "editor/view/SubPhrase.h"

void relayoutViewTree(View& root) {
  for (const auto& child : root.children)
    if (child && (dynamic_cast<SubPhrase*>(child.get()) || dynamic_cast<EquationConstruct::Construct*>(child.get())))
      relayoutViewTree(*child);
  if (auto* phrase = dynamic_cast<SubPhrase*>(&root)) {
    // Measuring a phrase lays out the constructs of its chain.
    phrase->arrange();
  } else if (auto* construct = dynamic_cast<EquationConstruct::Construct*>(&root)) {
    // A construct directly under a phrase waits for that phrase's arrange(), which would otherwise
    // repeat this layout.
    if (!dynamic_cast<SubPhrase*>(construct->parent().get()))
      construct->updateLayout();
  }
}
