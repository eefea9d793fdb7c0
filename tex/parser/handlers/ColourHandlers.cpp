// Colours: \definecolor, \textcolor, \fgcolor, \bgcolor, \colorbox,
// \fcolorbox and \color.

#include <algorithm>

#include "tex/core/colour/ColorTable.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/ArrayCellElements.h"
#include "tex/element/FrameElements.h"
#include "tex/element/PlacementElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/DeclarationSupport.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using namespace handlers;

// Alpha sits in the top byte, so opaque black differs from 0, the value that the coloured elements
// below receive for the side that has no colour.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// --- \definecolor ---

// The numbers of a specification separated by "," or ":"; a run of
// separators makes no empty component.
std::vector<float> components(const std::wstring& spec) {
  std::vector<float> values;
  size_t start = 0;
  // A position equal to the size is still allowed; it finds no separator and ends the loop. For
  // "1,,0.5" start takes the values 0, 2 and 3: the part at 2 is empty and skipped, the result is
  // 1 and 0.5, and start becomes 7. An empty text gives no components.
  while (start <= spec.size()) {
    const size_t end = std::min(spec.find_first_of(L",:", start), spec.size());
    if (end > start) {
      // Each part starts again from 0, so one that leaves v untouched still counts as a component
      // instead of repeating its neighbour.
      float v = 0;
      parseFloatArg(spec.substr(start, end - start), v);
      values.push_back(v);
    }
    start = end + 1;
  }
  return values;
}

// Components are clamped to their range: left as they are, a value such as 2
// or -1 would carry into the neighbouring channel.
uint32_t channel(float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255); }

// Every argument must already be at most 255, as channel() ensures, or it would spill into the
// next byte. channel() truncates, so rgb 1,0.5,0 gives 255, 127 and 0, packed as 0xFFFF7F00.
uint32_t opaque(uint32_t r, uint32_t g, uint32_t b) { return kOpaqueBlack | r << 16 | g << 8 | b; }

// Too many components are refused as well as too few. Callers index the vector only after this has
// returned true.
bool componentCount(const std::vector<float>& values, size_t count, const char* message, bool& error,
                    std::string& out) {
  if (values.size() == count) return true;
  error = true;
  out = message;
  return false;
}

bool colourOfModel(const std::wstring& model, const std::wstring& spec, uint32_t& colour, bool& error,
                   std::string& message) {
  // Gray reads the whole text as a single number, without splitting it: 0.5 gives 127 in all three
  // channels.
  if (model == L"gray") {
    float level = 0;
    parseFloatArg(spec, level);
    const uint32_t v = channel(level);
    colour = opaque(v, v, v);
    return true;
  }
  if (model == L"rgb") {
    const auto v = components(spec);
    if (!componentCount(v, 3, "The color definition must have three components!", error, message)) return false;
    colour = opaque(channel(v[0]), channel(v[1]), channel(v[2]));
    return true;
  }
  if (model == L"cmyk") {
    auto v = components(spec);
    if (!componentCount(v, 4, "The color definition must have four components!", error, message)) return false;
    // cmykToArgb takes the floats directly, so these values do not pass through channel() and are
    // clamped here instead.
    for (float& x : v) x = std::clamp(x, 0.0f, 1.0f);
    colour = tex::cmykToArgb(v[0], v[1], v[2], v[3]);
    return true;
  }
  // Model names are compared exactly, case included, so "RGB" ends here too. colour is not
  // written, and definecolorHandler then defines nothing.
  error = true;
  message = "Color model is incorrect!";
  return false;
}

void definecolorHandler(ElementPtr&, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                        bool& error, std::string& message) {
  if (!hasArguments(args, 4, error)) return;
  // The context may come without a colour table, and then there is nowhere to store the
  // definition.
  if (!ctx.colors) {
    error = true;
    return;
  }
  uint32_t colour = 0;
  if (!colourOfModel(args[2], args[3], colour, error, message)) return;
  ctx.colors->define(wideToUtf8(args[1]), colour);
}

// --- coloured content ---

template <bool Background>
void textcolorHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                      std::vector<std::wstring>& args, bool& error, std::string&) {
  if (!hasArguments(args, 3, error)) return;
  ElementPtr content;
  if (!parseExpandedRoot(ctx, parser, args[2], content, error)) return;
  const uint32_t colour = readColour(ctx, args[1]);
  // The element takes the background first and the foreground second; the side this command does
  // not set gets 0.
  result = std::make_shared<element::ColorElement>(content, Background ? colour : 0, Background ? 0 : colour);
}

void colorboxHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                     bool& error, std::string&) {
  if (!hasArguments(args, 3, error)) return;
  const uint32_t colour = readColour(ctx, args[1]);
  ElementPtr content;
  if (!parseExpandedRoot(ctx, parser, args[2], content, error)) return;
  // The colour is passed for both background and frame, and the frame's rule is then switched off.
  // The pointer keeps its concrete type until that is done, because ruled is set on the box
  // itself.
  auto box = std::make_shared<element::FBoxElement>(content, colour, colour);
  box->ruled = false;
  result = box;
}

void fcolorboxHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                      std::vector<std::wstring>& args, bool& error, std::string&) {
  if (!hasArguments(args, 4, error)) return;
  // As in LaTeX, the frame colour is written first and the background second, while FBoxElement
  // takes them the other way round. With red and then yellow, the frame is red and the background
  // yellow.
  const uint32_t background = readColour(ctx, args[2]);
  const uint32_t frame = readColour(ctx, args[1]);
  ElementPtr content;
  if (!parseExpandedRoot(ctx, parser, args[3], content, error)) return;
  result = std::make_shared<element::FBoxElement>(content, background, frame);
}

// \color is a declaration: it colours what follows it in the current group,
// or in the current cell of an array. Alone in an array's column
// declaration (">{\color{red}}") it gives the whole column its colour.
void colorHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  if (!hasArguments(args, 2, error)) return;
  // declarationScope works on the parser itself, so it is not called on one that has already
  // failed. It can fail in its turn, hence the second check after it.
  if (parser.hasError()) {
    error = true;
    return;
  }
  const uint32_t colour = readColour(ctx, args[1]);
  const std::wstring scope = declarationScope(parser);
  if (parser.hasError()) {
    error = true;
    return;
  }
  // With nothing to colour, only an array still has a use for the declaration. Elsewhere the
  // command yields no element and no error.
  if (isBlank(scope)) {
    if (parser.isArrayMode()) result = std::make_shared<element::CellForegroundElement>(colour);
    return;
  }
  ElementPtr content;
  // scope is still source text, so a further \color inside it is handled during this parse and its
  // element nests within this one.
  if (!parseExpandedRoot(ctx, parser, scope, content, error)) return;
  result = std::make_shared<element::ColorElement>(content, 0, colour);
}

}  // namespace

// \textcolor and \fgcolor share one instance and behave alike; \bgcolor differs only in the
// template flag that picks the side to be coloured.
void registerColourHandlers(HandlerRegistry& registry) {
  registry.add(L"definecolor", {3}, definecolorHandler);
  registry.add(L"textcolor", {2}, textcolorHandler<false>);
  registry.add(L"fgcolor", {2}, textcolorHandler<false>);
  registry.add(L"bgcolor", {2}, textcolorHandler<true>);
  registry.add(L"colorbox", {2}, colorboxHandler);
  registry.add(L"fcolorbox", {3}, fcolorboxHandler);
  registry.add(L"color", {1}, colorHandler);
}
