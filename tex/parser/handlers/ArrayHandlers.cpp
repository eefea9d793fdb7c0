// Array environments (array, matrix, the display alignments, multline and
// gather) and the commands that shape an array from inside it: \multicolumn,
// \hdotsfor, \hline, \intertext, \shoveleft and \shoveright.

#include <algorithm>
#include <cwctype>
#include <utility>

#include "tex/core/utils/Utf.h"
#include "tex/element/ArrayCellElements.h"
#include "tex/element/Formula.h"
#include "tex/element/MatrixElement.h"
#include "tex/element/MultlineElement.h"
#include "tex/element/RowElement.h"
#include "tex/element/SymbolTable.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using namespace handlers;
using ArrayPtr = std::shared_ptr<core::ArrayFormula>;

// More cells than this in one grid are refused before the short rows are
// padded, so that a few long rows times many rows cannot exhaust memory.
constexpr size_t kMaxCells = size_t{1} << 20;

// Parses an environment body into a new array and closes its grid; null with
// the error set on failure. An error inside the body keeps its message.
ArrayPtr parseBody(const ParseContext& ctx, TeXParser& parser, const std::wstring& body, bool& error,
                   std::string& message) {
  auto array = createArrayFormula(ctx, error, message);
  if (error || !array) {
    error = true;
    return nullptr;
  }
  if (!isBlank(body)) {
    TeXParser nested(ctx, parser.isPartial(), body, array, false, true);
    if (!nested.hasError()) nested.parse(ctx);
    if (nested.hasError()) {
      error = true;
      message = nested.message();
      return nullptr;
    }
  }
  size_t widest = array->root ? array->column + 1 : 0;
  for (const auto& row : array->rows) widest = std::max(widest, row.size());
  if (widest > 0 && array->rows.size() + 1 > kMaxCells / widest) {
    error = true;
    message = "The array has too many cells.";
    return nullptr;
  }
  array->checkDimensions();
  return array;
}

// The body is argument 1 except for the environments with a leading argument.
template <uint8_t Kind>
void matrixHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                   bool& error, std::string& message) {
  constexpr bool counted = Kind == element::MatrixElement::kAlignat || Kind == element::MatrixElement::kAlignedat;
  const size_t bodyIndex = counted ? 2 : 1;
  if (!hasArguments(args, bodyIndex + 1, error)) return;
  auto array = parseBody(ctx, parser, args[bodyIndex], error, message);
  if (!array) return;
  if constexpr (counted) {
    uint64_t pairs = 0;
    parseUInt64Arg(args[1], pairs);
    // As in LaTeX, fewer columns than the pairs allow are fine; more are not.
    const auto columns = static_cast<uint64_t>(array->currentColumn());
    if (pairs == 0 ? columns > 0 : columns > 2 * std::min<uint64_t>(pairs, uint64_t{1} << 32)) {
      error = true;
      message = Kind == element::MatrixElement::kAlignat ? "Bad number of equations in alignat environment!"
                                                         : "Bad number of equations in alignedat environment!";
      return;
    }
  }
  result = std::make_shared<element::MatrixElement>(parser.isPartial(), std::move(array), Kind);
}

// split: aligned's lines without the space after the last column pair.
void splitHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string& message) {
  matrixHandler<element::MatrixElement::kAligned>(result, ctx, parser, args, error, message);
  if (auto* matrix = dynamic_cast<element::MatrixElement*>(result.get()))
    matrix->spaceAfterPairs = false;
}

// Installs the reader of `>{...}` and `@{...}` column arguments for the
// duration of one column specification; nested arrays install their own.
class ColumnArgumentScope {
public:
  ColumnArgumentScope(const ParseContext& ctx, TeXParser& parser)
      : saved(std::exchange(element::columnArgumentParser(),
                            [&ctx, &parser](const std::wstring& text, bool, bool& err, std::string&) -> ElementPtr {
                              auto f = parseArgument(ctx, parser, text, err);
                              if (err || !f) {
                                err = true;
                                return nullptr;
                              }
                              // The layout looks for cell colours among a row's children.
                              return std::make_shared<element::RowElement>(f->root);
                            })) {}
  ~ColumnArgumentScope() { element::columnArgumentParser() = std::move(saved); }
  ColumnArgumentScope(const ColumnArgumentScope&) = delete;
  ColumnArgumentScope& operator=(const ColumnArgumentScope&) = delete;

private:
  element::ColumnArgumentParser saved;
};

void arrayHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string& message) {
  if (!hasArguments(args, 3, error)) return;
  auto array = parseBody(ctx, parser, args[2], error, message);
  if (!array) return;
  ColumnArgumentScope scope(ctx, parser);
  auto matrix = std::make_shared<element::MatrixElement>(parser.isPartial(), std::move(array), args[1], error, message);
  if (!error) result = std::move(matrix);
}

// cases: two left-aligned columns a quad apart, rows 1.2 times as far apart as
// an array's; the brace comes from the environment's definition.
void casesHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string& message) {
  if (!hasArguments(args, 2, error)) return;
  auto array = parseBody(ctx, parser, args[1], error, message);
  if (!array) return;
  ColumnArgumentScope scope(ctx, parser);
  auto matrix = std::make_shared<element::MatrixElement>(parser.isPartial(), std::move(array),
                                                         L"@{}l@{\\quad}l@{}", error, message);
  if (error) return;
  matrix->rowStretch = 1.2f;
  result = std::move(matrix);
}

template <int Kind>
void multlineHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                     bool& error, std::string& message) {
  if (!hasArguments(args, 2, error)) return;
  auto array = parseBody(ctx, parser, args[1], error, message);
  if (!array) return;
  const int columns = array->currentColumn();
  if (columns > 1) {
    error = true;
    message = Kind == element::MultlineElement::kMultline ? "Requires exact one column in multiline envrionment!"
              : Kind == element::MultlineElement::kGather ? "Requires exact one column in gather envrionment!"
                                                          : "Requires exact one column in gathered envrionment!";
    return;
  }
  // An empty body adds nothing, as in LaTeX (also for gathered, which is no
  // reason to fail a formula being typed).
  if (columns == 0) return;
  result = std::make_shared<element::MultlineElement>(std::move(array), Kind, parser.isPartial());
}

// Puts a spanning cell into the current cell and closes it over `span` columns.
void placeSpan(TeXParser& parser, core::ArrayFormula& array, std::shared_ptr<element::MulticolumnElement> cell,
               bool& error, std::string& message) {
  const int span = cell->span;
  const auto room = static_cast<size_t>(element::kMaxSpan) - std::min<size_t>(array.column, element::kMaxSpan);
  if (static_cast<size_t>(span) > room) {
    error = true;
    message = "Too many columns in one row of the array (the limit is " + std::to_string(element::kMaxSpan) + ").";
    return;
  }
  parser.addElement(std::move(cell));
  if (parser.hasError()) {
    error = true;
    return;
  }
  // A single column needs no filling: the next "&" or row end closes the cell.
  if (span < 2) return;
  array.addSpannedCell(span);
  // Keep the index on the span's last column, where its cell options are looked up;
  // the "&" or row end that follows moves on.
  --array.column;
}

// Takes the \cellcolor commands at the start of a spanning cell's content and
// gives their colour texts: colortbl lets them colour the span, while the
// content, parsed outside array mode, would refuse them.
std::vector<std::wstring> takeLeadingCellColours(std::wstring& content) {
  static const std::wstring command = L"\\cellcolor";
  std::vector<std::wstring> colours;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < content.size() && std::iswspace(content[i])) ++i;
  };
  while (true) {
    skipBlanks();
    if (content.compare(i, command.size(), command) != 0) break;
    size_t j = i + command.size();
    if (j < content.size() && std::iswalpha(content[j])) break;
    while (j < content.size() && std::iswspace(content[j])) ++j;
    if (j >= content.size() || content[j] != L'{') break;
    int depth = 0;
    size_t close = j;
    for (; close < content.size(); ++close) {
      if (content[close] == L'{') ++depth;
      if (content[close] == L'}' && --depth == 0) break;
    }
    if (close >= content.size()) break;
    colours.push_back(content.substr(j + 1, close - j - 1));
    i = close + 1;
  }
  content.erase(0, i);
  return colours;
}

void multicolumnHandler(ElementPtr&, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                        bool& error, std::string& message) {
  if (!hasArguments(args, 4, error)) return;
  auto* array =
      currentArray(parser, "Command \\multicolumn can only be used inside an array environment!", error, message);
  if (!array) return;
  int32_t span = 0;
  parseIntArg(args[1], span);
  if (!element::MulticolumnElement::checkSpan(span, error, message)) return;
  std::wstring text = args[3];
  const auto colours = takeLeadingCellColours(text);
  auto content = parseArgument(ctx, parser, text, error);
  if (error || !content) {
    error = true;
    return;
  }
  placeSpan(parser, *array,
            std::make_shared<element::MulticolumnElement>(span, wideToUtf8(args[2]), content->root), error, message);
  if (error) return;
  // The column index now is the span's last column, where the layout looks.
  for (const auto& colour : colours) {
    array->setCellOption(std::make_shared<element::CellColorElement>(readColour(ctx, colour)));
  }
}

void hdotsforHandler(ElementPtr&, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                     bool& error, std::string& message) {
  if (!hasArguments(args, 3, error)) return;
  auto* array = currentArray(parser, "Command 'hdotsfor' only available in array mode!", error, message);
  if (!array) return;
  if (!ctx.symbols) {
    error = true;
    return;
  }
  int32_t span = 0;
  parseIntArg(args[1], span);
  float factor = 1.0f;
  if (!args[2].empty()) parseFloatArg(args[2], factor);
  if (!element::HdotsforElement::checkArguments(span, factor, error, message)) return;
  placeSpan(parser, *array, std::make_shared<element::HdotsforElement>(span, factor, *ctx.symbols), error, message);
}

void hlineHandler(ElementPtr& result, const ParseContext&, TeXParser& parser, std::vector<std::wstring>&,
                  bool& error, std::string& message) {
  if (!currentArray(parser, "The macro \\hline only available in array mode!", error, message)) return;
  result = std::make_shared<element::HlineElement>();
}

void replaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

void intertextHandler(ElementPtr&, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                      bool& error, std::string& message) {
  if (!hasArguments(args, 2, error)) return;
  if (parser.hasError()) {
    error = true;
    return;
  }
  if (!currentArray(parser, "Command \\intertext must used in array environment!", error, message)) return;
  std::wstring text = args[1];
  replaceAll(text, L"^{\\prime}", L"'");
  replaceAll(text, L"^{\\prime\\prime}", L"''");
  auto content = parseArgumentInMode(ctx, parser, text, "mathnormal", false, false, error);
  if (error || !content || !content->root) {
    failWithParser(parser, error, message);
    if (message.empty()) message = "The text of \\intertext is empty";
    return;
  }
  // The array layout reads this type as a row of text across the whole width.
  content->root->type = element::kMarkIntertext;
  parser.addElement(content->root);
  parser.addRow();
  if (parser.hasError()) error = true;
}

template <int8_t Alignment>
void shoveHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string& message) {
  if (!hasArguments(args, 2, error)) return;
  auto content = parseArgument(ctx, parser, args[1], error);
  if (error || !content || !content->root) {
    failWithParser(parser, error, message);
    if (message.empty()) message = "The content of \\" + wideToUtf8(args[0]) + " is empty";
    return;
  }
  content->root->alignment = Alignment;
  result = content->root;
}

}  // namespace

void registerArrayHandlers(HandlerRegistry& registry) {
  using M = element::MatrixElement;
  using L = element::MultlineElement;
  registry.add(L"matrix@@env", {1}, matrixHandler<M::kMatrix>);
  registry.add(L"smallmatrix@@env", {1}, matrixHandler<M::kSmallMatrix>);
  registry.add(L"align@@env", {2}, matrixHandler<M::kAlign>);
  registry.add(L"aligned@@env", {2}, matrixHandler<M::kAligned>);
  registry.add(L"split@@env", {2}, splitHandler);
  registry.add(L"flalign@@env", {2}, matrixHandler<M::kFlalign>);
  registry.add(L"alignat@@env", {2}, matrixHandler<M::kAlignat>);
  registry.add(L"alignedat@@env", {2}, matrixHandler<M::kAlignedat>);
  registry.add(L"array@@env", {2}, arrayHandler);
  registry.add(L"cases@@env", {1}, casesHandler);
  registry.add(L"multline@@env", {2}, multlineHandler<L::kMultline>);
  registry.add(L"gather@@env", {2}, multlineHandler<L::kGather>);
  registry.add(L"gathered@@env", {2}, multlineHandler<L::kGathered>);
  registry.add(L"multicolumn", {3}, multicolumnHandler);
  registry.add(L"hdotsfor", {1, 1}, hdotsforHandler);
  registry.add(L"hline", {0}, hlineHandler);
  registry.add(L"intertext", {1}, intertextHandler);
  registry.add(L"shoveleft", {1}, shoveHandler<0>);
  registry.add(L"shoveright", {1}, shoveHandler<1>);
}
