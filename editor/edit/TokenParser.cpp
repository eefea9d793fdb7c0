/*
 * Checks a token sequence and builds a phrase model from it. Rules map each keyword to a predicate
 * that checks a command and a builder that makes its view. Checking and building walk the tokens
 * alike, with one index passed by reference through groups and commands; a walk starts before the
 * outer opening brace and ends at its closing brace.
 */
#include "editor/edit/TokenParser.h"

#include <algorithm>

#include "editor/edit/SymbolNameTable.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace {

// The index before the first token: the first advance makes it 0.
constexpr size_t beforeFirst = static_cast<size_t>(-1);

// Whether the braces of the outer group (from the first token until it is
// closed) nest no deeper than the bound, the outer group itself not counted.
bool nestingWithinBound(const TokenVector& tokens) {
  int depth = 0;
  for (const TokenNode& t : tokens) {
    if (t.kind == TokenKind::OpenGroup) {
      // The outer group counts as depth 1: with a bound of 2, three open braces pass and a fourth
      // fails.
      if (++depth > TokenParser::maxNesting + 1)
        return false;
    } else if (t.kind == TokenKind::CloseGroup) {
      if (--depth <= 0)
        return true;
    }
  }
  return true;
}

}  // namespace

TokenParser::TokenParser() { registerRules(); }

// All or nothing: a keyword that is already taken turns the rule down before any of its keywords
// is stored.
bool TokenParser::addRule(TokenRule rule) {
  for (const auto& k : rule.keywords)
    if (keywordSet.count(k))
      return false;
  for (const auto& k : rule.keywords) {
    predicates[k] = rule.predicate;
    builders[k] = rule.builder;
    keywordSet.insert(k);
  }
  return true;
}

bool TokenParser::isKeyword(std::u16string keyword) const { return keywordSet.count(keyword) != 0; }

std::u16string TokenParser::symbolTextForName(std::u16string_view name) const {
  const auto table = symbolNameTable();
  // The binary search relies on the table's order. It stops at the first row not less than the
  // name, hence the equality check; an unknown name gives an empty string.
  auto it = std::lower_bound(table.begin(), table.end(), name,
                             [](const SymbolName& row, std::u16string_view n) { return row.name < n; });
  if (it == table.end() || it->name != name)
    return {};
  return std::u16string(it->text);
}

bool TokenParser::groupFollows(const TokenVector& tokens, size_t index) {
  return index + 1 < tokens.size() && tokens[index + 1].kind == TokenKind::OpenGroup;
}

// True means failure, as it does for the predicates. On entry index is on the token before the
// group, on success on the closing brace. For an open brace, a text and a close brace it goes from
// beforeFirst through 0 and 1 to 2, and the result is false.
bool TokenParser::skipGroup(const TokenVector& tokens, size_t& index) const {
  const size_t n = tokens.size();
  ++index;
  if (index >= n || tokens[index].kind != TokenKind::OpenGroup)
    return true;
  ++index;
  if (index >= n)
    return true;
  for (;;) {
    const TokenNode& t = tokens[index];
    switch (t.kind) {
    case TokenKind::OpenGroup:
      // Braces nest only as a command's arguments, never bare.
      return true;
    case TokenKind::CloseGroup:
      return false;
    case TokenKind::PlainText:
      break;
    default: {
      // The predicate has to leave index on the command's last token, because the loop advances
      // once more.
      auto p = predicates.find(t.text);
      if (p == predicates.end() || p->second(tokens, index))
        return true;
      break;
    }
    }
    ++index;
    if (index >= n)
      return true;
  }
}

bool TokenParser::validate(const TokenVector& tokens) const {
  if (!nestingWithinBound(tokens))
    return false;
  size_t index = beforeFirst;
  return !skipGroup(tokens, index);
}

EquationModel::SubPhrase TokenParser::parseGroup(const TypesetScene& scene, const TokenVector& tokens, size_t& index,
                                                 const TextAttribute& attribute) const {
  EquationModel::SubPhrase phrase;
  const size_t n = tokens.size();
  ++index;
  if (index >= n) {
    *phrase.add_child() = makeTextModel(scene, u"", attribute);
    return phrase;
  }
  // Adjacent text gathers into one run, which goes into the phrase before the
  // next construct or at the group's end; every construct has a run before it.
  std::u16string text;
  bool textOpen = false;
  auto closeText = [&] {
    if (textOpen)
      *phrase.add_child() = makeTextModel(scene, text, attribute);
    text.clear();
    textOpen = false;
  };
  for (;;) {
    ++index;
    if (index >= n) {
      closeText();
      return phrase;
    }
    const TokenNode& t = tokens[index];
    switch (t.kind) {
    case TokenKind::CloseGroup:
      // Forces a run even without text, so a closed group ends in one: an empty group gives one
      // empty run, and text followed by a command gives text, construct, empty run.
      textOpen = true;
      closeText();
      return phrase;
    case TokenKind::PlainText:
      text += t.text;
      textOpen = true;
      break;
    default:
      textOpen = true;
      closeText();
      *phrase.add_child() = buildCommand(scene, tokens, index, attribute);
      break;
    }
  }
}

EquationModel::View TokenParser::buildCommand(const TypesetScene& scene, const TokenVector& tokens, size_t& index,
                                              const TextAttribute& attribute) const {
  auto b = builders.find(tokens[index].text);
  // A command without a builder becomes a null view, and index stays on it.
  if (b == builders.end()) {
    EquationModel::View none;
    none.set_view_type(EquationModel::ViewType_Null);
    return none;
  }
  return b->second(scene, tokens, index, attribute);
}

EquationModel::View TokenParser::build(const TypesetScene& scene, const TokenVector& tokens,
                                       const TextAttribute& attribute) const {
  EquationModel::SubPhrase phrase;
  // Asked here too because build can be called without validate; nesting that is too deep gives a
  // phrase with one empty run.
  if (nestingWithinBound(tokens)) {
    size_t index = beforeFirst;
    phrase = parseGroup(scene, tokens, index, attribute);
  } else {
    *phrase.add_child() = makeTextModel(scene, u"", attribute);
  }
  EquationModel::View out;
  out.set_view_type(EquationModel::ViewType_SubPhrase);
  out.mutable_content()->PackFrom(phrase);
  return out;
}
