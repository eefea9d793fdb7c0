/*
 * Works an integer division out as text and stacks the results as lines of a formula. The
 * constructor calls steps, which returns a flat list of strings, and each string's index decides
 * its form: 0 is the quotient, 1 the dividend, then even indexes are products and odd ones
 * remainders. numberRow turns a string into characters, and DivisionBracket with an overline
 * dresses the dividend line. Layout is left to createView, so construction needs only the symbol
 * tables in ctx.
 */
#include "tex/element/LongDivElement.h"

#include <cstdlib>
#include <limits>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/CharElements.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/FenceElements.h"
#include "tex/element/LineElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/SymbolTable.h"

namespace element {

namespace {

constexpr int8_t kEx = 1;
constexpr int8_t kRightAlign = 1;
constexpr uint8_t kTop = 3;

// The division bracket: a \big delimiter centred on the axis like any other,
// keeping its height and depth but no width, and drawn raised by 3.5 rule
// thicknesses without taking room.
class DivisionBracket : public Element {
public:
  explicit DivisionBracket(std::shared_ptr<SymbolElement> symbol)
      : delimiter(std::make_shared<BigDelimiterElement>(std::move(symbol), 1)) {}

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override {
    if (!env.font) {
      err = true;
      return nullptr;
    }
    auto bracket = delimiter->createView(ctx, env, err, msg);
    if (err) return nullptr;
    if (!bracket) {
      err = true;
      return nullptr;
    }
    // The thickness is taken for the current style, so the raise changes with the style's rule.
    const float drt = env.font->getDefaultRuleThickness(static_cast<int8_t>(env.style), ctx.context);
    auto raised = std::make_shared<view::HorizontalView>();
    raised->add(bracket);
    raised->shift = -3.5f * drt;
    // Zeroed after the add, so the raised copy cannot affect the row's extent; the zero-width
    // strut below supplies the unraised height and depth instead.
    raised->height = raised->depth = 0;
    auto row = std::make_shared<view::HorizontalView>();
    row->add(std::make_shared<view::StrutView>(0.f, bracket->height, bracket->depth, 0.f));
    row->add(raised);
    return row;
  }
  // A shallow copy: the clone shares the same delimiter element.
  std::shared_ptr<Element> clone() const override { return std::make_shared<DivisionBracket>(*this); }

  std::shared_ptr<BigDelimiterElement> delimiter;
};

bool fits(long long v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// A number as a row of digit characters, with a minus sign where it is negative.
std::shared_ptr<Element> numberRow(const std::string& text, const tex::SymbolTable* symbols) {
  auto row = std::make_shared<RowElement>();
  for (char c : text) {
    // Without a symbol table, or without a minus in it, the sign falls through and is set as a
    // plain character.
    if (c == '-' && symbols) {
      if (auto minus = symbols->find("minus")) {
        row->add(minus);
        continue;
      }
    }
    row->add(std::make_shared<CharElement>(static_cast<uint16_t>(c), std::string(), true));
  }
  return row;
}

}  // namespace

// Works on magnitudes, taking one quotient digit at a time from the highest place. For 100 / 7 the
// quotient is 14: digit 1 at place 10 gives product 70 and remainder 30, digit 4 gives 28 and 2,
// so out holds 14, 100, 70, 30, 28, 2. A zero digit still adds its pair, which keeps the even and
// odd indexes in step.
bool LongDivElement::steps(int32_t divisor, int32_t dividend, std::vector<std::string>& out, std::string& msg) {
  out.clear();
  if (divisor == 0) {
    msg = "Divisor must not be 0.";
    return false;
  }
  // Widened before taking the absolute value, because the magnitude of -2147483648 does not fit in
  // 32 bits.
  const long long d = std::llabs(static_cast<long long>(divisor));
  const long long n = std::llabs(static_cast<long long>(dividend));
  const long long q = n / d;
  const bool negative = (divisor < 0) != (dividend < 0) && q != 0;
  const long long signedQ = negative ? -q : q;
  auto tooLarge = [&] {
    msg = "Long division needs numbers that fit in 32 bits.";
    out.clear();
    return false;
  };
  if (!fits(signedQ)) return tooLarge();
  out.push_back(std::to_string(signedQ));
  out.push_back(std::to_string(dividend));
  const std::string digits = std::to_string(q);
  long long r = n;
  long long place = 1;
  for (size_t i = 1; i < digits.size(); ++i) place *= 10;
  for (char c : digits) {
    const long long p = d * (c - '0') * place;
    r -= p;
    // No product or remainder exceeds the dividend's magnitude, so this fails only at 2147483648,
    // as when -2147483648 is divided by itself.
    if (!fits(p) || !fits(r)) return tooLarge();
    out.push_back(std::to_string(p));
    out.push_back(std::to_string(r));
    place /= 10;
  }
  return true;
}

LongDivElement::LongDivElement(const LayoutContext& ctx, int32_t divisorValue, int32_t dividendValue, bool& err,
                               std::string& msg)
    : divisor(divisorValue), dividend(dividendValue) {
  halign = kRightAlign;
  valign = kTop;
  addInterline = false;
  std::vector<std::string> texts;
  if (!steps(divisor, dividend, texts, msg)) {
    err = true;
    return;
  }
  std::string bracketName;
  if (ctx.mappings) {
    auto it = ctx.mappings->characterToSymbol.find(')');
    if (it != ctx.mappings->characterToSymbol.end()) bracketName = it->second;
  }
  // Fails without setting a message. Like the failure above, it returns before any line is added.
  if (bracketName.empty() || !ctx.symbols || !ctx.symbols->contains(bracketName)) {
    err = true;
    return;
  }
  // Every line but the dividend's ends in a strut of one fixed height and depth.
  auto strut = std::make_shared<SpaceElement>(0.f, kEx, 2.1f, kEx, 0.5f, kEx);
  for (size_t j = 0; j < texts.size(); ++j) {
    auto number = numberRow(texts[j], ctx.symbols);
    auto line = std::make_shared<RowElement>();
    if (j == 1) {
      line->add(numberRow(std::to_string(divisor), ctx.symbols));
      line->add(std::make_shared<SpaceElement>(static_cast<int8_t>(1)));
      auto under = std::make_shared<RowElement>();
      under->add(std::make_shared<DivisionBracket>(ctx.symbols->find(bracketName)));
      under->add(number);
      line->add(std::make_shared<OverlinedElement>(under));
    } else {
      // Products sit at even indexes from 2 on and get the underline; the quotient and the
      // remainders stay plain.
      line->add(j >= 2 && j % 2 == 0 ? std::make_shared<UnderlinedElement>(number) : number);
      line->add(strut);
    }
    add(line);
  }
}

std::shared_ptr<Element> LongDivElement::clone() const { return std::make_shared<LongDivElement>(*this); }

}  // namespace element
