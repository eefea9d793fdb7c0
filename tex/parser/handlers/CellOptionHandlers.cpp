// Cell, row and column options of arrays: background colours, the colour of
// the rules, user column types and cells spanning rows.

#include <cstdlib>

#include "tex/element/ArrayCellElements.h"
#include "tex/element/Formula.h"
#include "tex/element/MatrixElement.h"
#include "tex/fonts/StartupTables.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using namespace handlers;

// The background colour of argument 1, or null with the error set.
std::shared_ptr<element::CellColorElement> colorArgument(const ParseContext& ctx, const std::vector<std::wstring>& args,
                                                         bool& error) {
  // Null is returned only when the argument is missing. A colour name gets no check of its own
  // here, which is why some callers also ask parser.hasError().
  if (!hasArguments(args, 2, error)) return nullptr;
  return std::make_shared<element::CellColorElement>(readColour(ctx, args[1]));
}

void cellcolorHandler(ElementPtr&, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                      bool& error, std::string& message) {
  // currentArray is given the message and the error flag, so a null array needs nothing more than
  // a return. Asking for it first means that no colour is read outside an array.
  auto* array = currentArray(parser, "Command \\cellcolor must used in array environment!", error, message);
  if (!array) return;
  auto color = colorArgument(ctx, args, error);
  // An error already standing on the parser counts like a missing argument: the array must not be
  // changed after either.
  if (!color || parser.hasError()) {
    error = true;
    return;
  }
  // The colour acts through the array alone; result is left untouched.
  array->setCellOption(std::move(color));
}

void rowcolorHandler(ElementPtr&, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                     bool& error, std::string& message) {
  auto* array = currentArray(parser, "Command \\rowcolor must used in array environment!", error, message);
  if (!array) return;
  auto color = colorArgument(ctx, args, error);
  if (!color || parser.hasError()) {
    error = true;
    return;
  }
  // This differs from cellcolorHandler only in the receiver: the option is added for the row, not
  // set for the cell.
  array->addRowOption(std::move(color));
}

// Meant for the `>{...}` prefix of a column, which gives it to every cell of the column.
void columncolorHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                        bool& error, std::string&) {
  // No array is looked up, because the element is returned as ordinary content of the column
  // prefix. On failure result becomes null and error is set.
  result = colorArgument(ctx, args, error);
}

void arrayrulecolorHandler(ElementPtr&, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                           bool& error, std::string&) {
  if (!hasArguments(args, 2, error)) return;
  // The assignment goes through a returned reference into state outside this array, and the
  // handler does not put the former colour back.
  element::arrayRuleColor() = readColour(ctx, args[1]);
}

void newcolumntypeHandler(ElementPtr&, const ParseContext&, TeXParser&, std::vector<std::wstring>& args, bool& error,
                          std::string&) {
  // The definition is stored as unparsed text under its name. Defining the same name twice keeps
  // the later text.
  if (!hasArguments(args, 3, error)) return;
  // An empty name could never be met in a specification.
  if (!args[1].empty()) tex::columnTypes()[args[1]] = args[2];
}

void multirowHandler(ElementPtr&, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                     bool& error, std::string& message) {
  if (!hasArguments(args, 4, error)) return;
  if (!currentArray(parser, "Command \\multirow must used in array environment!", error, message)) return;
  // In LaTeX a negative span reaches upwards, so the limit is tested on both sides. Starting at 0
  // gives the test a defined value even when parseIntArg writes nothing.
  int32_t span = 0;
  parseIntArg(args[1], span);
  if (span > element::kMaxSpan || span < -element::kMaxSpan) {
    error = true;
    message = "Row span " + std::to_string(span) + " exceeds the limit of " + std::to_string(element::kMaxSpan) + ".";
    return;
  }
  auto content = parseArgument(ctx, parser, args[3], error);
  if (error || !content || parser.hasError()) {
    error = true;
    return;
  }
  // The element goes straight to the parser instead of through result. Adding it can itself raise
  // an error, so the parser is asked again afterwards.
  parser.addElement(std::make_shared<element::MultiRowElement>(span, content->root));
  if (parser.hasError()) error = true;
}

}  // namespace

// None of these commands takes an optional argument, so each handler needs one slot more than the
// count given here, for the name.
void registerCellOptionHandlers(HandlerRegistry& registry) {
  registry.add(L"cellcolor", {1}, cellcolorHandler);
  registry.add(L"rowcolor", {1}, rowcolorHandler);
  registry.add(L"columncolor", {1}, columncolorHandler);
  registry.add(L"arrayrulecolor", {1}, arrayrulecolorHandler);
  registry.add(L"newcolumntype", {2}, newcolumntypeHandler);
  registry.add(L"multirow", {3}, multirowHandler);
}
