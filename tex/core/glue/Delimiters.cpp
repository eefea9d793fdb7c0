/*
 * Builds the boxes of symbols and of delimiters that must reach a size, using the environment's
 * symbol font. Both sizing functions start at the symbol's base glyph and climb its chain of
 * larger glyphs; the one that takes a size number hands over to the one that takes a height when
 * the chain gives out. If no glyph is tall enough, a vertical column is stacked from extension
 * pieces. A failed lookup sets `error` and returns null.
 */
#include "tex/core/glue/Delimiters.h"

#include <vector>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/VerticalView.h"

namespace tex {

namespace {

// A glyph without metrics counts as 0 tall, so any positive height asks for a larger one.
float totalHeight(const fontManager::Char& ch) {
  return ch.metrics ? ch.metrics->height + ch.metrics->depth : 0.0f;
}

bool hasNextLarger(const fontManager::TeXFont& font, const fontManager::Char& ch) {
  return ch.charFont && font.hasNextLarger(*ch.charFont);
}

// The column of an extensible recipe grown past `height`. The repeat piece is
// shared by every position it fills.
std::shared_ptr<view::View> buildExtensible(const fontManager::Extension& ext, float height) {
  auto column = std::make_shared<view::VerticalView>();
  std::shared_ptr<view::View> top, mid, bot, rep;
  if (ext.top) top = std::make_shared<view::CharView>(*ext.top);
  if (ext.mid) mid = std::make_shared<view::CharView>(*ext.mid);
  if (ext.bot) bot = std::make_shared<view::CharView>(*ext.bot);
  if (ext.rep) rep = std::make_shared<view::CharView>(*ext.rep);

  // Count the repeats first: the loop of TeX's rule, bounded so that a missing
  // or flat repeat piece or an absurd height cannot run away.
  float total = 0;
  // The fixed pieces count first; absent ones add nothing.
  for (const auto& piece : {top, mid, bot}) {
    if (piece) total += piece->height + piece->depth;
  }
  const bool symmetric = top && bot;
  // With a middle piece each step adds one repeat above and one below it, which keeps the middle
  // centred.
  const int perStep = symmetric && mid ? 2 : 1;
  const float step = rep ? (rep->height + rep->depth) * static_cast<float>(perStep) : 0.0f;
  int steps = 0;
  if (step > 0) {
    // With fixed pieces 3 tall, a repeat of 1 and a middle piece, step is 2; for height 6 the
    // total goes 3, 5, 7, giving 2 steps and 4 repeats. The test is >=, so an exact fit still
    // grows by one step. The cap counts pieces, not steps.
    while (height >= total && steps * perStep < kMaxExtensibleRepeats) {
      total += step;
      ++steps;
    }
  }

  // Without a repeat piece steps stays 0, so the null `rep` is never added.
  auto repeat = [&](int n) {
    for (int i = 0; i < n; ++i) column->add(rep);
  };
  if (symmetric) {
    // [top, rep.., mid, rep.., bot] or [top, rep.., bot]
    column->add(top);
    repeat(steps);
    if (mid) {
      column->add(mid);
      repeat(steps);
    }
    column->add(bot);
  } else if (bot) {
    // Repeats go on top: [rep.., mid, bot]
    repeat(steps);
    column->add(mid);
    column->add(bot);
  } else {
    // Repeats go below: [top, mid, rep..]
    column->add(top);
    column->add(mid);
    repeat(steps);
  }
  return column;
}

}  // namespace

// A missing symbol font sets `error` but leaves `message` as it was.
std::shared_ptr<view::View> createSymbolView(const TeXContext*, const std::string& symbolName,
                                             core::Environment& env, bool& error, std::string& message) {
  const auto& symbols = env.fontOfSymbols();
  if (!symbols) {
    error = true;
    return nullptr;
  }
  fontManager::Char ch;
  symbols->getNamedChar(ch, symbolName, static_cast<int8_t>(env.style), error, message);
  if (error) return nullptr;
  return std::make_shared<view::CharView>(ch);
}

std::shared_ptr<view::View> createDelimiterOfSize(const TeXContext* context, const std::string& symbolName,
                                                  int size, core::Environment& env, bool& error,
                                                  std::string& message) {
  if (size >= 5) return createSymbolView(context, symbolName, env, error, message);
  if (!env.fontOfSymbols()) {
    error = true;
    return nullptr;
  }
  const auto style = static_cast<int8_t>(env.style);
  const fontManager::TeXFont& font = *env.fontOfSymbols();
  fontManager::Char ch;
  font.getNamedChar(ch, symbolName, style, error, message);
  if (error) return nullptr;
  // Size 2 moves two glyphs up the chain; a shorter chain stops at its last glyph. A negative size
  // skips the loop and keeps the base glyph.
  for (int i = 1; i <= size; ++i) {
    if (!hasNextLarger(font, ch)) break;
    fontManager::Char next;
    font.getNextLarger(next, ch, style);
    ch = std::move(next);
  }
  if (size < 0 || hasNextLarger(font, ch)) return std::make_shared<view::CharView>(ch);

  // The target height is measured in capital A's of the current style: with an A 0.7 tall, size 3
  // asks for 2.1.
  fontManager::Char capitalA;
  font.getChar(capitalA, u'A', "mathnormal", style, error, message);
  if (error) return nullptr;
  return createExtensibleDelimiter(context, symbolName, static_cast<float>(size) * totalHeight(capitalA), env,
                                   error, message);
}

std::shared_ptr<view::View> createExtensibleDelimiter(const TeXContext*, const std::string& symbolName, float height,
                                                      core::Environment& env, bool& error, std::string& message) {
  if (!env.fontOfSymbols()) {
    error = true;
    return nullptr;
  }
  const auto style = static_cast<int8_t>(env.style);
  const fontManager::TeXFont& font = *env.fontOfSymbols();
  fontManager::Char ch;
  font.getNamedChar(ch, symbolName, style, error, message);
  if (error) return nullptr;
  float total = totalHeight(ch);
  // A next-larger chain is short; the bound only guards against a cyclic one.
  for (int guard = 0; height > total && hasNextLarger(font, ch) && guard < 64; ++guard) {
    fontManager::Char next;
    font.getNextLarger(next, ch, style);
    ch = std::move(next);
    total = totalHeight(ch);
  }
  // Extension pieces are looked up on the last glyph reached. If that glyph has none, it is
  // returned even though it is shorter than `height`.
  if (height <= total || !ch.charFont || !font.isExtensionChar(*ch.charFont)) {
    return std::make_shared<view::CharView>(ch);
  }
  fontManager::Extension ext;
  font.getExtension(ext, ch, style);
  return buildExtensible(ext, height);
}

}  // namespace tex
