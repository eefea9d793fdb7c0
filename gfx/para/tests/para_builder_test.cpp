/*
 * Checks how the builder turns pushes, pops and placeholders into style blocks over UTF-16 text,
 * with text added both as UTF-16 and as UTF-8.
 */
#include <gtest/gtest.h>

#include "gfx/para/ParagraphBuilder.h"

namespace gfx::para {
namespace {

TEST(ParagraphBuilder, BlocksFollowTheStyleStack) {
  ParagraphStyle style;
  auto builder = ParagraphBuilder::make(style, FontCollection::systemCollection());
  TextStyle red;
  red.setColor(0xffff0000u);
  builder->addText(u"ab");
  builder->pushStyle(red);
  builder->addText("c\xF0\x9D\x91\x8E");  // c, U+1D44E as a surrogate pair
  builder->addPlaceholder(PlaceholderStyle(10, 5, PlaceholderAlignment::kBaseline, TextBaseline::kAlphabetic, 5));
  builder->addText(u"d");
  builder->pop();
  // This pop finds no pushed style left; the text after it still gets the default black.
  builder->pop();
  builder->addText(u"e");
  auto paragraph = builder->Build();
  auto* impl = static_cast<ParagraphImpl*>(paragraph.get());
  EXPECT_EQ(impl->text(), u"abc\U0001D44E\uFFFCde");
  // The blocks are "ab" 0..2, "c" with the surrogate pair 2..5, the placeholder 5..6, "d" 6..7 and
  // "e" 7..8.
  ASSERT_EQ(impl->styles().size(), 5u);
  EXPECT_EQ(impl->styles()[1].fRange, (TextRange{2, 5}));
  EXPECT_EQ(impl->styles()[1].fStyle.getColor(), 0xffff0000u);
  EXPECT_TRUE(impl->styles()[2].fStyle.isPlaceholder());
  EXPECT_EQ(impl->styles()[3].fRange, (TextRange{6, 7}));
  EXPECT_EQ(impl->styles()[4].fStyle.getColor(), 0xff000000u);
  ASSERT_EQ(impl->placeholders().size(), 1u);
  EXPECT_EQ(impl->placeholders()[0].fRange, (TextRange{5, 6}));
  EXPECT_EQ(impl->placeholders()[0].fStyle.fWidth, 10);
}

}  // namespace
}  // namespace gfx::para
