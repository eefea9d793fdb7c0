// Text in formulas: \text, \Text and \mbox parse their argument in text mode,
// \Textbf, \Textit and \Textitbf draw it literally, \externalFont chooses the
// text font and \XML fills named values into its argument.

#include "tex/core/utils/Utf.h"
#include "tex/core/view/TextView.h"
#include "tex/element/Formula.h"
#include "tex/element/StyleElements.h"
#include "tex/element/TextElement.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;

constexpr uint8_t kTextStyle = 2;

// The argument in text mode (blanks kept, characters as text), upright.
bool textArgument(const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args, ElementPtr& result,
                  bool& error) {
  if (!handlers::hasArguments(args, 2, error)) return false;
  const auto formula = parseArgumentInMode(ctx, parser, args[1], "mathnormal", false, false, error);
  if (error) return false;
  if (!formula) {
    error = true;
    return false;
  }
  result = std::make_shared<element::TextModeElement>(formula->root, parser.isMathMode());
  return true;
}

void textHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                 bool& error, std::string&) {
  textArgument(ctx, parser, args, result, error);
}

// An \mbox keeps the text size in scripts and fractions.
void mboxHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                 bool& error, std::string&) {
  ElementPtr text;
  if (!textArgument(ctx, parser, args, text, error)) return;
  result = std::make_shared<element::StyleElement>(kTextStyle, std::move(text));
}

// \Textbf{x^2} draws the three characters as they are.
template <int32_t fontStyle>
void literalTextHandler(ElementPtr& result, const ParseContext&, TeXParser&, std::vector<std::wstring>& args,
                        bool& error, std::string&) {
  if (!handlers::hasArguments(args, 2, error)) return;
  result = std::make_shared<element::TextElement>(args[1], fontStyle);
}

// The text font of the engine for the rest of the render (the engine puts
// the previous font back when the render ends).
void externalFontHandler(ElementPtr&, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                         bool& error, std::string&) {
  if (!handlers::hasArguments(args, 2, error)) return;
  if (!ctx.textFont) {
    error = true;
    return;
  }
  ctx.textFont->setTextFont(wideToUtf8(args[1]));
}

bool isAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Replaces each $name whose name the formula's named values hold by the value;
// any other "$" stays as it is.
std::wstring substituteNamedValues(const std::wstring& text, const std::map<std::string, std::string>& values) {
  std::wstring out;
  size_t from = 0;
  for (size_t dollar = text.find(L'$'); dollar != std::wstring::npos; dollar = text.find(L'$', from)) {
    if (dollar + 1 == text.size()) break;
    size_t end = dollar + 1;
    while (end < text.size() && isAsciiLetter(text[end])) ++end;
    const auto found = values.find(wideToUtf8(text.substr(dollar + 1, end - dollar - 1)));
    if (found != values.end()) {
      out.append(text, from, dollar - from);
      out += utf8ToWide(found->second);
    } else {
      out.append(text, from, end - from);
    }
    from = end;
  }
  out.append(text, from, std::wstring::npos);
  return out;
}

void xmlHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                bool& error, std::string&) {
  if (!handlers::hasArguments(args, 2, error)) return;
  if (parser.hasError() || !parser.targetFormula()) {
    error = true;
    return;
  }
  const std::wstring text = substituteNamedValues(args[1], parser.targetFormula()->properties);
  ElementPtr root;
  if (!handlers::parseExpandedRoot(ctx, parser, text, root, error)) return;
  result = std::move(root);
}

}  // namespace

void registerTextModeHandlers(HandlerRegistry& registry) {
  registry.add(L"text", {1}, textHandler);
  registry.add(L"Text", {1}, textHandler);
  registry.add(L"mbox", {1}, mboxHandler);
  registry.add(L"Textbf", {1}, literalTextHandler<element::TextElement::kBold>);
  registry.add(L"Textit", {1}, literalTextHandler<element::TextElement::kItalic>);
  registry.add(L"Textitbf", {1}, literalTextHandler<element::TextElement::kBoldItalic>);
  registry.add(L"externalFont", {1}, externalFontHandler);
  registry.add(L"XML", {1}, xmlHandler);
}
