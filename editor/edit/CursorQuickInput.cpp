// Quick input: a backslash word, or a backslash keyword with braced
// arguments, followed by a typed space becomes a symbol or a construct.
#include <algorithm>

#include "editor/edit/Cursor.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace UI {

namespace {

// The characters of a run as the caret counts them (one per grapheme
// cluster), with their UTF-16 text.
class RunCharacters {
public:
  explicit RunCharacters(const Text& run) {
    for (const Fragment& f : run.fragmentList()) {
      const size_t base = units.size();
      units += f.text.text();
      for (size_t start : f.text.clusterStarts())
        starts.push_back(base + start);
    }
    starts.push_back(units.size());
  }

  size_t count() const { return starts.size() - 1; }
  // The first code unit of character k.
  char16_t at(size_t k) const { return units[starts[k]]; }
  // Characters [from, to).
  std::u16string between(size_t from, size_t to) const {
    return from < to ? units.substr(starts[from], starts[to] - starts[from]) : std::u16string();
  }

private:
  std::u16string units;
  std::vector<size_t> starts;
};

// Puts text in front of the tokens gathered so far, which are kept in reverse
// document order: into a leading text token, or as a new one.
void addTextInFront(TokenVector& reversed, const std::u16string& text) {
  if (text.empty())
    return;
  if (!reversed.empty() && reversed.back().kind == TokenKind::PlainText)
    reversed.back().text.insert(0, text);
  else
    reversed.push_back({TokenKind::PlainText, text});
}

}  // namespace

void Cursor::checkQuickInput(const std::u16string& inserted) {
  if (inserted != u" " || hasSelection() || active.position <= 1)
    return;
  quickInputConvert();
}

void Cursor::quickInputConvert() {
  auto s = scene();
  auto run = active.lockText();
  if (!s || !run)
    return;
  const RunCharacters chars(*run);
  const size_t caret = active.position;
  if (caret < 2 || caret > chars.count())
    return;
  if (chars.at(caret - 2) == u'}') {
    quickInputGroup();
    return;
  }
  const TextAttribute attribute = active.attributeAtCursor();
  const size_t wordEnd = caret - 1;  // before the typed space
  size_t w = wordEnd;
  size_t backslash = 0;
  for (;;) {
    const size_t k = w - 1;
    const char16_t c = chars.at(k);
    if (c == u' ')
      return;
    if (c == u'\\') {
      backslash = k;
      break;
    }
    w = k;
    if (w == 0)
      return;
  }
  const std::u16string word = chars.between(backslash + 1, wordEnd);
  TextCursor start = active;
  start.setPosition(static_cast<uint32_t>(backslash));
  if (std::u16string symbol = parser.symbolTextForName(word); !symbol.empty()) {
    setAnchor(start);
    insertString(symbol);
    return;
  }
  if (!parser.isKeyword(word))
    return;
  const TokenVector tokens{{TokenKind::OpenGroup, {}}, {TokenKind::Command, word}, {TokenKind::CloseGroup, {}}};
  if (!parser.validate(tokens))
    return;
  setAnchor(start);
  if (!insertModel(parser.build(*s, tokens, attribute)))
    collapse();
}

void Cursor::quickInputGroup() {
  auto s = scene();
  auto run = active.lockText();
  if (!s || !run)
    return;
  const RunCharacters chars(*run);
  const size_t caret = active.position;
  if (caret < 1 || caret > chars.count())
    return;
  size_t w = caret - 1;  // before the typed space
  const TextAttribute attribute = run->attributeAt(static_cast<int>(w));
  TokenVector reversed;
  int depth = 0;
  size_t chunkEnd = w;
  bool complete = false;
  // The scan stays inside the caret's run: reaching its start, also where a
  // construct stands before it, converts nothing, so no construct is ever
  // inside the replaced range.
  while (w > 0 && !complete) {
    const size_t k = w - 1;
    const char16_t c = chars.at(k);
    if (c == u' ') {
      if (depth == 0)
        return;
      addTextInFront(reversed, chars.between(k + 1, chunkEnd));
      chunkEnd = k;
    } else if (c == u'{') {
      if (depth == 0)
        return;
      addTextInFront(reversed, chars.between(k + 1, chunkEnd));
      reversed.push_back({TokenKind::OpenGroup, {}});
      --depth;
      chunkEnd = k;
    } else if (c == u'}') {
      addTextInFront(reversed, chars.between(k + 1, chunkEnd));
      reversed.push_back({TokenKind::CloseGroup, {}});
      ++depth;
      chunkEnd = k;
    } else if (c == u'\\') {
      const std::u16string word = chars.between(k + 1, chunkEnd);
      if (std::u16string symbol = parser.symbolTextForName(word); !symbol.empty())
        addTextInFront(reversed, symbol);
      else if (parser.isKeyword(word))
        reversed.push_back({TokenKind::Command, word});
      else
        addTextInFront(reversed, word);
      chunkEnd = k;
      complete = depth == 0;
    }
    w = k;
  }
  if (!complete)
    return;
  TokenVector tokens;
  tokens.reserve(reversed.size() + 2);
  tokens.push_back({TokenKind::OpenGroup, {}});
  tokens.insert(tokens.end(), reversed.rbegin(), reversed.rend());
  tokens.push_back({TokenKind::CloseGroup, {}});
  if (!parser.validate(tokens))
    return;
  TextCursor start = active;
  start.setPosition(static_cast<uint32_t>(w));
  setAnchor(start);
  if (!insertModel(parser.build(*s, tokens, attribute)))
    collapse();
}

}  // namespace UI
