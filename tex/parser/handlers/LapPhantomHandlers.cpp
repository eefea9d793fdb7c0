// Overlaps, phantoms and \smash: a formula that claims other dimensions than
// it shows, or shows nothing in the room it claims.

#include "tex/core/utils/Utf.h"
#include "tex/element/PlacementElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;

// \llap, \rlap, \clap take their side from the first letter of their name,
// \mathllap, \mathrlap, \mathclap from the fifth: one handler serves each three.
template <std::size_t SideAt>
void lapHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                bool& error, std::string&) {
  if (!handlers::hasArguments(args, 2, error)) return;
  if (args[0].size() <= SideAt) {
    error = true;
    return;
  }
  ElementPtr base;
  if (!handlers::parseExpandedRoot(ctx, parser, args[1], base, error)) return;
  result = std::make_shared<element::LapedElement>(base, static_cast<uint16_t>(args[0][SideAt]));
}

template <bool Width, bool HeightAndDepth>
void phantomHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                    bool& error, std::string&) {
  ElementPtr base;
  if (!handlers::hasArguments(args, 2, error) || !handlers::parseRoot(ctx, parser, args[1], base, error)) return;
  result = std::make_shared<element::PhantomElement>(base, Width, HeightAndDepth, HeightAndDepth);
}

// \smash[option]{x}: "t" drops the height only, "b" the depth only, anything
// else both.
void smashHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  if (!handlers::hasArguments(args, 3, error)) return;
  const std::string option = wideToUtf8(args[2]);
  ElementPtr base;
  if (!handlers::parseRoot(ctx, parser, args[1], base, error)) return;
  result = std::make_shared<element::SmashedElement>(base, option);
}

}  // namespace

void registerLapPhantomHandlers(HandlerRegistry& registry) {
  for (const wchar_t* name : {L"llap", L"rlap", L"clap"})
    registry.add(name, {1}, lapHandler<0>);
  for (const wchar_t* name : {L"mathllap", L"mathrlap", L"mathclap"})
    registry.add(name, {1}, lapHandler<4>);
  registry.add(L"phantom", {1}, phantomHandler<true, true>);
  registry.add(L"hphantom", {1}, phantomHandler<true, false>);
  registry.add(L"vphantom", {1}, phantomHandler<false, true>);
  registry.add(L"smash", {1, 1}, smashHandler);
}
