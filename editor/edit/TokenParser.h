#pragma once
// Quick input's keyword parser: a backslash keyword with its argument groups,
// cut into tokens by the cursor, becomes the document model of a construct.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/view/TextAttribute.h"
#include "proto/EquationModel.pb.h"

class TypesetScene;

enum class TokenKind : int32_t {
  OpenGroup = 0,   // "{"
  CloseGroup = 1,  // "}"
  PlainText = 2,   // literal characters, symbol names already replaced
  Command = 3,     // a registered keyword, without the backslash
};

struct TokenNode {
  TokenKind kind = TokenKind::PlainText;
  std::u16string text;
};

using TokenVector = std::vector<TokenNode>;

// What one keyword family needs. The index is left on the last token consumed.
struct TokenRule {
  // True when the argument groups after the Command token at the index are malformed.
  using Predicate = std::function<bool(const TokenVector& tokens, size_t& index)>;
  using Builder = std::function<EquationModel::View(const TypesetScene& scene, const TokenVector& tokens,
                                                    size_t& index, TextAttribute attribute)>;

  std::vector<std::u16string> keywords;
  Predicate predicate;
  Builder builder;
};

class TokenParser {
public:
  // Deeper brace nesting than this is refused: parsing recurses once per level,
  // and pasted text can nest without end.
  static constexpr int maxNesting = 64;

  TokenParser();
  // The rules call back into the parser that made them.
  TokenParser(const TokenParser&) = delete;
  TokenParser& operator=(const TokenParser&) = delete;

  // False, with nothing changed, when any of the rule's keywords is registered.
  bool addRule(TokenRule rule);
  bool isKeyword(std::u16string keyword) const;
  size_t keywordCount() const { return keywordSet.size(); }
  // Whether the vector begins with one well-formed outer group; what follows
  // its closing token is not examined.
  bool validate(const TokenVector& tokens) const;
  // The outer group as a phrase node (view type 1), for a vector that
  // validate accepted.
  EquationModel::View build(const TypesetScene& scene, const TokenVector& tokens,
                            const TextAttribute& attribute) const;
  // The text of a symbol name, or empty when the name is none.
  std::u16string symbolTextForName(std::u16string_view name) const;

  // The steps the rules are made of.
  bool skipGroup(const TokenVector& tokens, size_t& index) const;
  EquationModel::SubPhrase parseGroup(const TypesetScene& scene, const TokenVector& tokens, size_t& index,
                                      const TextAttribute& attribute) const;
  EquationModel::View buildCommand(const TypesetScene& scene, const TokenVector& tokens, size_t& index,
                                   const TextAttribute& attribute) const;

private:
  void registerRules();
  // Whether an OpenGroup token follows the index.
  static bool groupFollows(const TokenVector& tokens, size_t index);

  std::unordered_set<std::u16string> keywordSet;
  std::unordered_map<std::u16string, TokenRule::Predicate> predicates;
  std::unordered_map<std::u16string, TokenRule::Builder> builders;
};
