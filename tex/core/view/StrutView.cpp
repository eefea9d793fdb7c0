/*
 * Sets the dimensions of invisible spacing boxes; glue takes its natural space as its width.
 */
#include "tex/core/view/StrutView.h"

namespace view {

StrutView::StrutView(float w, float h, float d, float s) {
  width = w;
  height = h;
  depth = d;
  shift = s;
}

GlueView::GlueView(float space, float shrinkBy, float stretchBy) : shrink(shrinkBy), stretch(stretchBy) {
  width = space;
}

}  // namespace view
