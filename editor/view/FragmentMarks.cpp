/*
 * Reads a document text into fragments and splits the marked ones in place, keeping reading order.
 */
#include "editor/view/Fragment.h"

void splitMarkedFragments(std::list<Fragment>& fragments) {
  for (auto it = fragments.begin(); it != fragments.end(); ++it) {
    const size_t n = it->text.count();
    if (it->embellishments.empty() || n < 2)
      continue;
    // Each insert lands directly after the current fragment, so characters go in last to first:
    // "abc" inserts c, then b before it.
    for (size_t j = 1; j < n; ++j)
      fragments.insert(std::next(it), Fragment{GraphemeString(it->text.cluster(n - j)), it->attribute,
                                              it->embellishments, false});
    it->text = GraphemeString(it->text.cluster(0));
    // Steps over the pieces just inserted.
    std::advance(it, n - 1);
  }
}

std::list<Fragment> textFragmentsFromModel(const EquationModel::Text& text) {
  std::list<Fragment> fragments = fragmentsFromModel(text);
  splitMarkedFragments(fragments);
  return fragments;
}
