// Commands that stand for one fixed piece of typesetting and read no argument:
// composed and stroked letters, the dot patterns, the integral signs, the
// underscore, the break mark and the two superscript accents.

#include "tex/element/CharElements.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/Formula.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/SymbolTable.h"
#include "tex/element/VRowElement.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using ElementPtr = std::shared_ptr<element::Element>;
using handlers::explicitSpace;

constexpr int8_t kEx = 1;
constexpr int8_t kMu = 5;

// A copy of a table symbol; null with the error set when the table lacks it.
std::shared_ptr<element::SymbolElement> tableSymbol(const ParseContext& ctx, const char* name, bool& error) {
  auto symbol = ctx.symbols ? ctx.symbols->find(name) : nullptr;
  if (!symbol) error = true;
  return symbol;
}

// One element kept on its own baseline and raised by `amount` ex.
std::shared_ptr<element::VRowElement> raisedBy(ElementPtr e, float amount) {
  auto column = std::make_shared<element::VRowElement>(std::move(e));
  column->valign = 3;
  column->setRaise(kEx, amount);
  return column;
}

// \IJ \ij, \TStroke \tStroke, \Lcaron \lcaron: the capital form when the
// command name begins with the capital.
template <class Letter, wchar_t Capital>
void caseLetterHandler(ElementPtr& result, const ParseContext&, TeXParser&, std::vector<std::wstring>& args,
                       bool& error, std::string&) {
  if (args.empty() || args[0].empty()) {
    error = true;
    return;
  }
  result = std::make_shared<Letter>(args[0][0] == Capital);
}

template <class E>
void fixedHandler(ElementPtr& result, const ParseContext&, TeXParser&, std::vector<std::wstring>&, bool&,
                  std::string&) {
  result = std::make_shared<E>();
}

template <class Dots>
void innerDotsHandler(ElementPtr& result, const ParseContext&, TeXParser&, std::vector<std::wstring>&, bool&,
                      std::string&) {
  result = std::make_shared<element::TypedElement>(element::kAtomInner, element::kAtomInner, std::make_shared<Dots>());
}

// A letter with a stroke laid over it: the stroke is lapped to the right so
// that only the letter gives the row its width.
// The command's name begins with its letter.
struct Stroke {
  wchar_t letter;
  float kern;  // ex, before the stroke
  const char* symbol;
  float raise;  // ex
};

constexpr Stroke kStrokes[] = {
    {L'D', -0.1f, "bar", -0.55f},
    {L'd', 0.25f, "bar", -0.1f},
    {L'H', -0.28f, "textendash", 0.55f},
    {L'h', -0.1f, "bar", -0.1f},
};

void strokedLetterHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                          std::vector<std::wstring>& args, bool& error, std::string&) {
  if (parser.hasError() || args.empty() || args[0].empty()) {
    error = true;
    return;
  }
  const Stroke* stroke = nullptr;
  for (const auto& s : kStrokes) {
    if (s.letter == args[0][0]) stroke = &s;
  }
  if (!stroke) {
    error = true;
    return;
  }
  auto strokeRow = std::make_shared<element::RowElement>(explicitSpace(stroke->kern, 0.f, kEx));
  auto mark = tableSymbol(ctx, stroke->symbol, error);
  if (!mark) return;
  strokeRow->add(mark);
  auto raised = raisedBy(std::make_shared<element::LapedElement>(strokeRow, L'r'), stroke->raise);
  const auto& formula = parser.targetFormula();
  if (parser.hasError() || !formula) {
    error = true;
    return;
  }
  auto row = std::make_shared<element::RowElement>(raised);
  auto letter = std::make_shared<element::CharElement>(static_cast<uint16_t>(stroke->letter), formula->textStyle,
                                                       parser.isMathMode());
  row->add(std::make_shared<element::RomanElement>(letter));
  result = row;
}

// A copy of the integral sign with scripts beside it.
std::shared_ptr<element::SymbolElement> integralSign(const ParseContext& ctx, const char* name, bool& error) {
  auto sign = tableSymbol(ctx, name, error);
  if (sign) sign->limits = element::kNoLimits;
  return sign;
}

void singleIntegralHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                           bool& error, std::string&) {
  const bool contour = !args.empty() && args[0] == L"oint";
  result = integralSign(ctx, contour ? "oint" : "int", error);
}

// The signs of a multiple integral form one operator whose scripts go to the
// last sign.
ElementPtr integralOperator(std::shared_ptr<element::RowElement> row) {
  row->scriptsOnLastElement = true;
  return std::make_shared<element::TypedElement>(element::kAtomLargeOperator, element::kAtomLargeOperator, row);
}

void multipleIntegralHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                             bool& error, std::string&) {
  if (args.empty()) {
    error = true;
    return;
  }
  // \iint, \iiint, \iiiint: the name counts the signs.
  const size_t signs = args[0].find_first_not_of(L'i');
  if (signs < 2 || signs > 4) {
    error = true;
    return;
  }
  auto sign = integralSign(ctx, "int", error);
  if (!sign) return;
  auto row = std::make_shared<element::RowElement>(sign);
  // amsmath's kern: -6mu, and -3mu more in display style (the thin space
  // between two operators still comes on top).
  for (size_t i = 1; i < signs; ++i) {
    row->add(std::make_shared<element::DisplayWiderSpaceElement>(-6.f, -3.f, kMu));
    row->add(sign);
  }
  result = integralOperator(row);
}

void idotsintHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>&,
                     bool& error, std::string&) {
  auto sign = integralSign(ctx, "int", error);
  if (!sign) return;
  auto dot = tableSymbol(ctx, "cdotp", error);
  if (!dot) return;
  auto dots = std::make_shared<element::RowElement>(dot);
  dots->add(dot);
  dots->add(dot);
  auto row = std::make_shared<element::RowElement>(sign);
  row->add(explicitSpace(-1.f, 0.f, kMu));
  row->add(std::make_shared<element::TypedElement>(element::kAtomInner, element::kAtomInner, dots));
  row->add(explicitSpace(-1.f, 0.f, kMu));
  row->add(sign);
  result = integralOperator(row);
}

// \sp@breve, \sp@hat: the accent alone, raised, taking no height or depth.
void superscriptAccent(ElementPtr& result, const ParseContext& ctx, const wchar_t* text, bool& error,
                       std::string& message) {
  auto formula = parseFormula(ctx, text, error, message);
  if (error) return;
  if (!formula) {
    error = true;
    return;
  }
  result = std::make_shared<element::SmashedElement>(raisedBy(formula->root, 0.6f), std::string());
}

void spBreveHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>&, bool& error,
                    std::string& message) {
  superscriptAccent(result, ctx, L"\\displaystyle\\!\\breve{}", error, message);
}

void spHatHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>&, bool& error,
                  std::string& message) {
  superscriptAccent(result, ctx, L"\\displaystyle\\widehat{}", error, message);
}

}  // namespace

void registerComposedLetterHandlers(HandlerRegistry& registry) {
  registry.add(L"IJ", {0}, caseLetterHandler<element::IJElement, L'I'>);
  registry.add(L"ij", {0}, caseLetterHandler<element::IJElement, L'I'>);
  registry.add(L"TStroke", {0}, caseLetterHandler<element::TStrokeElement, L'T'>);
  registry.add(L"tStroke", {0}, caseLetterHandler<element::TStrokeElement, L'T'>);
  registry.add(L"Lcaron", {0}, caseLetterHandler<element::LCaronElement, L'L'>);
  registry.add(L"lcaron", {0}, caseLetterHandler<element::LCaronElement, L'L'>);
  registry.add(L"tcaron", {0}, fixedHandler<element::TCaronElement>);
  for (const wchar_t* name : {L"Dstrok", L"dstrok", L"Hstrok", L"hstrok"})
    registry.add(name, {0}, strokedLetterHandler);
  registry.add(L"vdots", {0}, fixedHandler<element::VdotsElement>);
  registry.add(L"ddots", {0}, innerDotsHandler<element::DdtosAtom>);
  registry.add(L"iddots", {0}, innerDotsHandler<element::IddotsElement>);
  registry.add(L"int", {0}, singleIntegralHandler);
  registry.add(L"oint", {0}, singleIntegralHandler);
  for (const wchar_t* name : {L"iint", L"iiint", L"iiiint"})
    registry.add(name, {0}, multipleIntegralHandler);
  registry.add(L"idotsint", {0}, idotsintHandler);
  registry.add(L"underscore", {0}, fixedHandler<element::UnderScoreElement>);
  registry.add(L"-", {0}, fixedHandler<element::BreakMarkElement>);
  registry.add(L"sp@breve", {0}, spBreveHandler);
  registry.add(L"sp@hat", {0}, spHatHandler);
}
