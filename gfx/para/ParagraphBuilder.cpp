/*
 * Gathers UTF-16 text together with style blocks and placeholders that index into it, then moves
 * the three into a ParagraphImpl. Additions go at the end of the text, so the blocks stay sorted
 * and adjoining, which the paragraph's binary search for a style depends on. Build resets the
 * builder, so pushed styles do not carry over to the next paragraph, while the paragraph style and
 * font collection do.
 */
#include "gfx/para/ParagraphBuilder.h"

#include "gfx/Utf8.h"

namespace gfx::para {

ParagraphBuilder::ParagraphBuilder(const ParagraphStyle& style, std::shared_ptr<FontCollection> fontCollection)
    : fParagraphStyle(style),
      fFontCollection(fontCollection ? std::move(fontCollection) : FontCollection::systemCollection()) {}

std::unique_ptr<ParagraphBuilder> ParagraphBuilder::make(const ParagraphStyle& style,
                                                         std::shared_ptr<FontCollection> fontCollection) {
  return std::make_unique<ParagraphBuilder>(style, std::move(fontCollection));
}

void ParagraphBuilder::pushStyle(const TextStyle& style) { fTextStyles.push_back(style); }

void ParagraphBuilder::pop() {
  if (!fTextStyles.empty())
    fTextStyles.pop_back();
}

TextStyle ParagraphBuilder::peekStyle() const {
  return fTextStyles.empty() ? fParagraphStyle.getTextStyle() : fTextStyles.back();
}

// Skips empty ranges and extends the last block when the style is equal: "ab" then "cd" in one
// style gives a single block {0, 4}.
void ParagraphBuilder::appendBlock(size_t start, size_t end, const TextStyle& style) {
  if (start >= end)
    return;
  if (!fStyledBlocks.empty() && fStyledBlocks.back().fRange.end == start && fStyledBlocks.back().fStyle == style) {
    fStyledBlocks.back().fRange.end = end;
    return;
  }
  fStyledBlocks.push_back({{start, end}, style});
}

void ParagraphBuilder::addText(const std::u16string& text) {
  const size_t start = fUtf16.size();
  fUtf16 += text;
  appendBlock(start, fUtf16.size(), peekStyle());
}

void ParagraphBuilder::addText(std::string_view utf8) {
  std::u16string units;
  for (char32_t c : decodeUtf8(utf8)) {
    if (c > 0xFFFF) {
      // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  addText(units);
}

void ParagraphBuilder::addPlaceholder(const PlaceholderStyle& placeholderStyle) {
  const size_t start = fUtf16.size();
  // The one unit gives the placeholder its own offset in the text.
  fUtf16.push_back(u'\uFFFC');
  TextStyle style = peekStyle();
  style.setPlaceholder();
  // A placeholder never merges with its neighbours' blocks.
  fStyledBlocks.push_back({{start, start + 1}, style});
  fPlaceholders.push_back({{start, start + 1}, placeholderStyle, peekStyle()});
}

std::unique_ptr<Paragraph> ParagraphBuilder::Build() {
  // An empty paragraph keeps the style in force for its line's height.
  if (fUtf16.empty())
    fStyledBlocks.push_back({{0, 0}, peekStyle()});
  auto paragraph = std::make_unique<ParagraphImpl>(std::move(fUtf16), fParagraphStyle, std::move(fStyledBlocks),
                                                   std::move(fPlaceholders), fFontCollection);
  // Moved-from containers hold unspecified contents, so they are cleared before reuse.
  Reset();
  return paragraph;
}

void ParagraphBuilder::Reset() {
  fUtf16.clear();
  fTextStyles.clear();
  fStyledBlocks.clear();
  fPlaceholders.clear();
}

}  // namespace gfx::para
