// Marked characters in a Text's paragraph: each stands as one inline object
// that owns its stack of decoration boxes.
#include "editor/view/AttributeString.h"

#include "editor/view/EmbellishmentPlaceholder.h"
#include "editor/view/ItalicCorrection.h"
#include "editor/view/TypesetScene.h"

#include "gfx/Font.h"

namespace {

bool italicFont(const TextAttribute& a) { return a.font && fontIsItalic(*a.font); }

}  // namespace

// Every character of the fragment gets its own stack, so that a fragment
// read with marks on several characters keeps one paragraph unit per
// character and the caret maps stay right.
void AttributeString::addEmbellishedFragment(gfx::para::ParagraphBuilder& builder, const TypesetScene& scene,
                                             size_t index) {
  const Fragment& f = fragments_[index];
  placedAsMarks_[index] = true;
  const size_t count = f.text.count();
  const bool lastFragment = index + 1 == fragments_.size();
  for (size_t j = 0; j < count; ++j) {
    auto placeholder = std::make_shared<EmbellishmentPlaceholder>(scene, f.text.cluster(j), f.attribute,
                                                                  f.embellishments, renderMode_ != 0);
    const auto r = placeholder->frame();
    const double k = placeholder->italicCorrection();
    const double a = placeholder->ascent();
    const bool last = lastFragment && j + 1 == count;
    const bool italicFollows = j + 1 < count ? italicFont(f.attribute)
                                             : !lastFragment && italicFont(fragments_[index + 1].attribute);
    double width = r.width;
    double height = r.height;
    if (k > 0 && !italicFollows) {
      width = k + r.width;
      if (last)
        trailingItalicCorrection_ = float(k);
    } else if (k <= 0) {
      height = placeholder->ascent() + placeholder->descent();
    }
    builder.addPlaceholder(gfx::para::PlaceholderStyle(float(width), float(height),
                                                       gfx::para::PlaceholderAlignment::kBaseline,
                                                       gfx::para::TextBaseline::kAlphabetic, float(a)));
    placeholders_.push_back(std::move(placeholder));
  }
}
