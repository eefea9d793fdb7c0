// The keyword rules of quick input, in the order they are registered: each
// keyword family's argument form and the construct it builds.
#include <initializer_list>

#include "editor/construct/Accent.h"
#include "editor/construct/BigOperator.h"
#include "editor/construct/Binomial.h"
#include "editor/construct/Fence.h"
#include "editor/construct/Fraction.h"
#include "editor/construct/Integral.h"
#include "editor/construct/Limit.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/edit/TokenParser.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace {

using Builder = TokenRule::Builder;
using Predicate = TokenRule::Predicate;
using PhraseModel = EquationModel::SubPhrase;

// Wraps one text run in a phrase, so that text absent from the tokens can fill a slot that
// otherwise takes a parsed group. Empty text still gives a phrase with one text child, not a
// phrase without children.
PhraseModel phraseOfText(const TypesetScene& scene, const std::u16string& text, const TextAttribute& attribute) {
  PhraseModel p;
  *p.add_child() = makeTextModel(scene, text, attribute);
  return p;
}

}  // namespace

void TokenParser::registerRules() {
  // The result follows TokenRule: true means malformed. The index is passed by reference, so
  // skipGroup moves it along as it checks.
  const Predicate oneGroup = [this](const TokenVector& t, size_t& i) { return skipGroup(t, i); };
  // The || stops at the first malformed group. The second call starts where the first left the
  // index, so both groups must follow the keyword directly.
  const Predicate twoGroups = [this](const TokenVector& t, size_t& i) { return skipGroup(t, i) || skipGroup(t, i); };
  // A token after the arguments that is no group ends them; a third group is
  // left to the enclosing group, which refuses it as a bare group.
  const Predicate upToTwoGroups = [this](const TokenVector& t, size_t& i) {
    // groupFollows only looks ahead and leaves the index alone. With no group at all, both tests
    // are false and the keyword passes as well formed with the index still on its Command token.
    if (groupFollows(t, i) && skipGroup(t, i))
      return true;
    return groupFollows(t, i) && skipGroup(t, i);
  };

  // The mark is captured by value because the builder is stored in the parser and runs long after
  // this call has returned.
  auto accent = [this](char16_t mark) -> Builder {
    return [this, mark](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
      const PhraseModel g1 = parseGroup(s, t, i, a);
      return EquationConstruct::Accent::makeModel(s, mark, g1, a);
    };
  };
  // The two sides are names such as "parenleft", not characters. They are copied into the builder,
  // since the parameters end with this call.
  auto fence = [this](std::string left, std::string right) -> Builder {
    return [this, left, right](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
      const PhraseModel g1 = parseGroup(s, t, i, a);
      return EquationConstruct::PartitionBox::makeModel(s, left, right, g1, a);
    };
  };
  // Only the group's content takes the script attribute; the construct itself is given the
  // surrounding attribute. The superscript builder below does the same.
  const Builder subscript = [this](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
    const PhraseModel g1 = parseGroup(s, t, i, scriptTextAttribute(a));
    return EquationConstruct::Subscript::makeModel(s, g1, a, false);
  };
  const Builder superscript = [this](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
    const PhraseModel g1 = parseGroup(s, t, i, scriptTextAttribute(a));
    return EquationConstruct::Superscript::makeModel(s, g1, a, false);
  };
  // The word comes from the rule and not from the tokens: \max{x} builds "max" in the surrounding
  // attribute, then reads x in the script attribute as the part that goes with it.
  auto limitWord = [this](std::u16string word) -> Builder {
    return [this, word](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
      const PhraseModel wordPhrase = phraseOfText(s, word, a);
      const PhraseModel g1 = parseGroup(s, t, i, scriptTextAttribute(a));
      return EquationConstruct::LimitStack::makeModel(s, wordPhrase, g1, a);
    };
  };
  // Each group is read into its own local because parseGroup moves the shared index. Called
  // directly as arguments, the two reads would have no fixed order in C++ and the groups could
  // change places.
  const Builder binomial = [this](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
    const PhraseModel g1 = parseGroup(s, t, i, a);
    const PhraseModel g2 = parseGroup(s, t, i, a);
    return EquationConstruct::Binomial::makeModel(s, g1, g2, a);
  };
  // The model takes the subscript first, whatever the typing order. \_^{a}{b} passes a, b as read;
  // \^_{b}{a} reads b, then a, and swaps them, so both give the same construct.
  auto dualscript = [this](bool subscriptFirst) -> Builder {
    return [this, subscriptFirst](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
      const TextAttribute script = scriptTextAttribute(a);
      const PhraseModel g1 = parseGroup(s, t, i, script);
      const PhraseModel g2 = parseGroup(s, t, i, script);
      return subscriptFirst ? EquationConstruct::Dualscript::makeModel(s, g1, g2, a, false)
                            : EquationConstruct::Dualscript::makeModel(s, g2, g1, a, false);
    };
  };
  // Both parts keep the surrounding attribute, unlike scripts and limits. The first group typed is
  // the first passed on.
  const Builder fraction = [this](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
    const PhraseModel g1 = parseGroup(s, t, i, a);
    const PhraseModel g2 = parseGroup(s, t, i, a);
    return EquationConstruct::Fraction::makeModel(s, g1, g2, a, false);
  };
  // Both groups are required and both are in the script attribute. No word is passed, unlike in
  // limitWord.
  const Builder limit = [this](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
    const TextAttribute script = scriptTextAttribute(a);
    const PhraseModel g1 = parseGroup(s, t, i, script);
    const PhraseModel g2 = parseGroup(s, t, i, script);
    return EquationConstruct::Limit::makeModel(s, g1, g2, a);
  };
  // One group is the lower limit; with two, the first is the lower limit.
  auto integral = [this](uint32_t sign) -> Builder {
    // The number of groups picks the construct: \int gives Integral, \int{0} gives Integral_S with
    // lower limit 0, and \int{0}{1} gives Integral_SN.
    return [this, sign](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
      // This look ahead must come before any parseGroup, as the predicate also accepts a keyword
      // without groups. The index then stays on the Command token, the last one consumed.
      if (!groupFollows(t, i))
        return EquationConstruct::Integral::makeModel(s, sign, true, a);
      const TextAttribute script = scriptTextAttribute(a);
      const PhraseModel lower = parseGroup(s, t, i, script);
      if (!groupFollows(t, i))
        return EquationConstruct::Integral_S::makeModel(s, sign, true, lower, a, false);
      const PhraseModel upper = parseGroup(s, t, i, script);
      // The limits are read lower first but passed upper first, so \int{0}{1} hands over 1, then
      // 0.
      return EquationConstruct::Integral_SN::makeModel(s, sign, upper, lower, a, false);
    };
  };
  // One group is the underscript; with two, the first is the overscript.
  auto bigOperator = [this](uint32_t sign) -> Builder {
    // The group order is the reverse of the integrals': in \sum{n}{i=1}, n goes above and i=1
    // below, while \sum{i=1} alone puts i=1 below.
    return [this, sign](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
      if (!groupFollows(t, i))
        return EquationConstruct::BigChar::makeModel(s, sign, true, a);
      const TextAttribute script = scriptTextAttribute(a);
      const PhraseModel g1 = parseGroup(s, t, i, script);
      if (!groupFollows(t, i))
        return EquationConstruct::BigChar_S::makeModel(s, sign, true, g1, a);
      const PhraseModel g2 = parseGroup(s, t, i, script);
      return EquationConstruct::BigChar_SN::makeModel(s, sign, g1, g2, a);
    };
  };
  // The radicand, then the root's index.
  const Builder root = [this](const TypesetScene& s, const TokenVector& t, size_t& i, TextAttribute a) {
    // A bare \sqrt still needs a radicand to type into, so it gets a phrase holding one empty
    // text.
    if (!groupFollows(t, i))
      return EquationConstruct::SquareRoot::makeModel(s, phraseOfText(s, u"", a), a);
    const PhraseModel radicand = parseGroup(s, t, i, a);
    if (!groupFollows(t, i))
      return EquationConstruct::SquareRoot::makeModel(s, radicand, a);
    // \sqrt{x}{3} reads x as the radicand and 3 as the index; only the index is in the script
    // attribute.
    const PhraseModel index = parseGroup(s, t, i, scriptTextAttribute(a));
    return EquationConstruct::ScriptedRoot::makeModel(s, radicand, index, a);
  };

  // The result of addRule is dropped here. A rule with one keyword already registered is refused
  // whole, so a keyword may stand only once in the table below.
  auto add = [this](std::initializer_list<std::u16string> keywords, const Predicate& p, const Builder& b) {
    addRule(TokenRule{std::vector<std::u16string>(keywords), p, b});
  };
  // The keywords of one line are synonyms with one predicate and one builder: \vec{x} and \向量{x}
  // build the same construct.
  add({u"vec", u"向量"}, oneGroup, accent(0x20D7));
  add({u"bar"}, oneGroup, accent(0x0304));
  add({u"breve"}, oneGroup, accent(0x0306));
  add({u"dot"}, oneGroup, accent(0x0307));
  add({u"ddot"}, oneGroup, accent(0x0308));
  add({u"dddot"}, oneGroup, accent(0x20DB));
  add({u"hat"}, oneGroup, accent(0x0302));
  add({u"tilde"}, oneGroup, accent(0x0303));
  add({u"abs", u"绝对值"}, oneGroup, fence("bar", "bar"));
  add({u"norm"}, oneGroup, fence("uni2016", "uni2016"));
  add({u"[]"}, oneGroup, fence("bracketleft", "bracketright"));
  add({u"花括号", u"大括号"}, oneGroup, fence("braceleft", "braceright"));
  add({u"ceil", u"向上取整"}, oneGroup, fence("uni2308", "uni2309"));
  add({u"floor", u"向下取整"}, oneGroup, fence("uni230A", "uni230B"));
  add({u"()"}, oneGroup, fence("parenleft", "parenright"));
  add({u"<>"}, oneGroup, fence("uni27E8", "uni27E9"));
  add({u"_", u"下标"}, oneGroup, subscript);
  add({u"^", u"上标"}, oneGroup, superscript);
  add({u"max"}, oneGroup, limitWord(u"max"));
  add({u"min"}, oneGroup, limitWord(u"min"));
  // The predicate must promise the groups that the builder reads. Builders that call parseGroup
  // twice without looking ahead need twoGroups.
  add({u"binomal"}, twoGroups, binomial);
  add({u"_^", u"下上标"}, twoGroups, dualscript(true));
  add({u"^_", u"上下标"}, twoGroups, dualscript(false));
  add({u"frac", u"分式"}, twoGroups, fraction);
  add({u"lim", u"极限"}, twoGroups, limit);
  // From here on a keyword may stand alone, so each builder used with upToTwoGroups has to ask
  // groupFollows before it reads a group.
  add({u"int", u"不定积分", u"定积分"}, upToTwoGroups, integral(0x222B));
  add({u"iint", u"二重积分"}, upToTwoGroups, integral(0x222C));
  add({u"iiint", u"三重积分"}, upToTwoGroups, integral(0x222D));
  add({u"oint"}, upToTwoGroups, integral(0x222E));
  add({u"oiint"}, upToTwoGroups, integral(0x222F));
  add({u"oiiint"}, upToTwoGroups, integral(0x2230));
  add({u"sum"}, upToTwoGroups, bigOperator(0x2211));
  add({u"prod"}, upToTwoGroups, bigOperator(0x220F));
  add({u"coprod"}, upToTwoGroups, bigOperator(0x2210));
  add({u"bigcap"}, upToTwoGroups, bigOperator(0x22C2));
  add({u"bigcup"}, upToTwoGroups, bigOperator(0x22C3));
  add({u"sqrt", u"根式"}, upToTwoGroups, root);
}
