// Math styles and sizes: \displaystyle ... \scriptscriptstyle and \tiny ...
// \Huge act on the rest of the group; \DeclareMathSizes and \magnification
// set the engine's size parameters for the rest of the render.

#include <cmath>
#include <string>

#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/StyleElements.h"
#include "tex/element/TransformElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/DeclarationSupport.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;

// TeX style codes.
constexpr uint8_t kDisplay = 0;
constexpr uint8_t kText = 2;
constexpr uint8_t kScript = 4;
constexpr uint8_t kScriptScript = 6;

// The style of what follows, in math mode even inside \text.
template <uint8_t style>
void styleHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>&,
                  bool& error, std::string& message) {
  ElementPtr root;
  if (!handlers::parseDeclarationScope(ctx, parser, handlers::ScopeMode::Math, root, error, message)) return;
  result = std::make_shared<element::StyleElement>(style, std::move(root));
}

const struct {
  const wchar_t* name;
  float factor;
} kSizes[] = {{L"tiny", 0.5f},  {L"scriptsize", 0.7f}, {L"footnotesize", 0.8f}, {L"small", 0.9f},
              {L"normalsize", 1}, {L"large", 1.2f},      {L"Large", 1.4f},        {L"LARGE", 1.8f},
              {L"huge", 2},       {L"Huge", 2.5f}};

float sizeFactor(const std::wstring& command) {
  for (const auto& size : kSizes) {
    if (command == size.name) return size.factor;
  }
  return 1;
}

// \large ...: the rest of the group at a size relative to the normal size.
void sizeHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                 bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 1, error)) return;
  const float factor = sizeFactor(args[0]);
  ElementPtr root;
  if (!handlers::parseDeclarationScope(ctx, parser, handlers::ScopeMode::Surrounding, root, error, message)) return;
  result = std::make_shared<element::MonoScaleElement>(std::move(root), factor);
}

// A declared size may be at most this many times the display size: with the
// largest magnification a formula still fits a surface of a few thousand
// pixels.
constexpr float kLargestSizeRatio = 10;

// \DeclareMathSizes{display}{text}{script}{scriptscript}.
void declareMathSizesHandler(ElementPtr&, const ParseContext&, TeXParser&, std::vector<std::wstring>& args,
                             bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 5, error)) return;
  float sizes[4] = {};
  for (int i = 0; i < 4; ++i) {
    parseFloatArg(args[static_cast<size_t>(i) + 1], sizes[i]);
    if (!std::isfinite(sizes[i]) || sizes[i] <= 0) {
      error = true;
      message = "Math sizes must be positive numbers: '" + wideToUtf8(args[static_cast<size_t>(i) + 1]) + "'";
      return;
    }
  }
  for (int i = 1; i < 4; ++i) {
    if (sizes[i] / sizes[0] > kLargestSizeRatio) {
      error = true;
      message = "Math size " + wideToUtf8(args[static_cast<size_t>(i) + 1]) +
                " is more than ten times the display size";
      return;
    }
  }
  fontManager::DefaultTeXFont::setSizeFactors(sizes[0], sizes[1], sizes[2], sizes[3]);
}

// 1000 is the normal size; 10000 sets a formula ten times as large, which
// keeps a render within a few thousand pixels.
constexpr float kLargestMagnification = 10000;

// \magnification{2000} doubles the size of the rest of the render; 0 turns it off.
void magnificationHandler(ElementPtr&, const ParseContext&, TeXParser&, std::vector<std::wstring>& args, bool& error,
                          std::string& message) {
  if (!handlers::hasArguments(args, 2, error)) return;
  float value = 0;
  parseFloatArg(args[1], value);
  if (!std::isfinite(value) || std::fabs(value) > kLargestMagnification) {
    error = true;
    message = "Magnification out of range (at most 10000, 1000 is the normal size): '" + wideToUtf8(args[1]) + "'";
    return;
  }
  fontManager::DefaultTeXFont::setMagnification(value);
}

}  // namespace

void registerStyleSizeHandlers(HandlerRegistry& registry) {
  registry.add(L"displaystyle", {0}, styleHandler<kDisplay>);
  registry.add(L"textstyle", {0}, styleHandler<kText>);
  registry.add(L"scriptstyle", {0}, styleHandler<kScript>);
  registry.add(L"scriptscriptstyle", {0}, styleHandler<kScriptScript>);
  for (const auto& size : kSizes)
    registry.add(size.name, {0}, sizeHandler);
  registry.add(L"DeclareMathSizes", {4}, declareMathSizesHandler);
  registry.add(L"magnification", {1}, magnificationHandler);
}
