// Frames, transforms, strike-outs and rules: \fbox, \boxed, \doublebox,
// \ovalbox, \shadowbox, \cornersize, \rotatebox, \scalebox, \raisebox,
// \reflectbox, \resizebox, \cancel, \bcancel, \xcancel, \st and \rule.

#include <cmath>

#include "tex/core/utils/Utf.h"
#include "tex/element/CancelElement.h"
#include "tex/element/Dimension.h"
#include "tex/element/FrameElements.h"
#include "tex/element/LineElements.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/TransformElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using namespace handlers;

// A scale factor beyond this would turn one glyph into a surface of
// thousands of pixels; such a factor is refused rather than drawn.
constexpr float kMaxScale = 100.0f;

// A length not given at all, as the elements read it.
constexpr uint8_t kNoUnit = 255;

// The value starts at 0 and no failure is reported, so text that leaves it untouched reads the
// same as a typed 0. A caller that cannot use 0 must replace it itself, as scaleboxHandler does.
float readFloat(const std::wstring& text) {
  float value = 0;
  parseFloatArg(text, value);
  return value;
}

// --- frames ---

void fboxHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                 bool& error, std::string&) {
  // Slot 0 of args holds the command's name, so a command with one argument needs two slots.
  if (!hasArguments(args, 2, error)) return;
  ElementPtr content;
  // result is assigned only once the argument has parsed; on failure it stays as the caller passed
  // it.
  if (!parseRoot(ctx, parser, args[1], content, error)) return;
  result = std::make_shared<element::FBoxElement>(content);
}

// One body serves \doublebox, \ovalbox and \shadowbox, so a Frame type must be constructible from
// the content alone. Unlike fboxHandler, it reads its argument through parseExpandedRoot.
template <class Frame>
void frameHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  if (!hasArguments(args, 2, error)) return;
  ElementPtr content;
  if (!parseExpandedRoot(ctx, parser, args[1], content, error)) return;
  result = std::make_shared<Frame>(content);
}

// Makes no element: the number goes to a setting outside the formula. Neither parser nor context
// is passed along, and the handler does not restore the former value when a group ends.
void cornersizeHandler(ElementPtr&, const ParseContext&, TeXParser&, std::vector<std::wstring>& args, bool& error,
                       std::string&) {
  if (!hasArguments(args, 2, error)) return;
  element::setCornerSize(readFloat(args[1]));
}

// --- transforms ---

void rotateboxHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                      std::vector<std::wstring>& args, bool& error, std::string&) {
  // The two required arguments, angle and content, fill slots 1 and 2; slot 3 belongs to the
  // optional one.
  if (!hasArguments(args, 4, error)) return;
  // Whole turns change nothing; dropping them keeps sin and cos exact enough
  // for an angle such as 1e30.
  const float angle = args[1].empty() ? 0.0f : std::fmod(readFloat(args[1]), 360.0f);
  ElementPtr content;
  if (!parseExpandedRoot(ctx, parser, args[2], content, error)) return;
  // For a finite input the angle now lies strictly between -360 and 360 and keeps its sign: 725
  // has become 5 and -450 has become -90. The optional argument is handed on as unread text.
  result = std::make_shared<element::RotateElement>(content, angle, args[3]);
}

// The sign is ignored and both limits are included: -100 and 100 pass, 100.5 is refused. A NaN
// fails the comparison too, so it is refused as well.
bool scaleWithinBounds(float factor, bool& error, std::string& message) {
  if (std::fabs(factor) <= kMaxScale) return true;
  error = true;
  message = "The scale factor must lie between -100 and 100!";
  return false;
}

void scaleboxHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                     bool& error, std::string& message) {
  if (!hasArguments(args, 4, error)) return;
  float h = readFloat(args[1]);
  // An absent vertical factor copies the horizontal one before zeros are replaced. A lone 2 gives
  // 2 and 2, a lone 0 gives 1 and 1, and 2 with an explicit vertical 0 gives 2 and 1.
  float v = args[3].empty() ? h : readFloat(args[3]);
  if (h == 0) h = 1;
  if (v == 0) v = 1;
  // The factors are checked before the content is parsed, so a refused command adds no parsing.
  // The || stops at the first bad factor, which then sets the message.
  if (!scaleWithinBounds(h, error, message) || !scaleWithinBounds(v, error, message)) return;
  ElementPtr content;
  if (!parseExpandedRoot(ctx, parser, args[2], content, error)) return;
  result = std::make_shared<element::ScaleElement>(content, h, v);
}

// An optional dimension: absent means "keep the content's own".
bool readOptionalLength(const std::wstring& text, tex::Dimension& d, bool& error, std::string& message) {
  if (text.empty()) {
    // The unit carries the absence, not the value: a length of 0 is a legitimate request and must
    // stay distinct from a missing one.
    d = {kNoUnit, 0};
    return true;
  }
  return readDimension(text, d, error, message);
}

void raiseboxHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                     bool& error, std::string& message) {
  if (!hasArguments(args, 5, error)) return;
  tex::Dimension lift, height, depth;
  // A missing height or depth keeps the raised content's own: taken as 0 they
  // would squash the box to nothing and the content would be cut off.
  if (!readDimension(args[1], lift, error, message) || !readOptionalLength(args[3], height, error, message) ||
      !readOptionalLength(args[4], depth, error, message)) {
    return;
  }
  ElementPtr content;
  if (!parseExpandedRoot(ctx, parser, args[2], content, error)) return;
  // height and depth may still carry kNoUnit here, so their units have to travel with their
  // values. The lift was required and keeps its sign, unlike the one in ruleHandler.
  result = std::make_shared<element::RaiseElement>(content, lift.unit, lift.value, height.unit, height.value,
                                                   depth.unit, depth.value);
}

void reflectboxHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                       std::vector<std::wstring>& args, bool& error, std::string&) {
  if (!hasArguments(args, 2, error)) return;
  ElementPtr content;
  if (!parseExpandedRoot(ctx, parser, args[1], content, error)) return;
  result = std::make_shared<element::ReflectElement>(content);
}

void resizeboxHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                      std::vector<std::wstring>& args, bool& error, std::string& message) {
  if (!hasArguments(args, 4, error)) return;
  tex::Dimension d;
  // This pass only validates; d is overwritten each time and then dropped. In LaTeX "!" lets one
  // dimension follow the other in proportion, so it is no length and must skip readDimension,
  // which would otherwise be asked to read it.
  for (const std::wstring* size : {&args[1], &args[2]}) {
    if (*size != L"!" && !readDimension(*size, d, error, message)) return;
  }
  ElementPtr content;
  if (!parseExpandedRoot(ctx, parser, args[3], content, error)) return;
  // The element receives the sizes as text, not the dimensions read above. For 3cm and "!" it gets
  // both strings and a true flag; for 3cm and 2cm the flag is false.
  result = std::make_shared<element::ResizeElement>(content, wideToUtf8(args[1]), wideToUtf8(args[2]),
                                                    args[1] == L"!" || args[2] == L"!");
}

// --- strike-outs ---

template <int Kind>
void cancelHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                   bool& error, std::string& message) {
  if (!hasArguments(args, 2, error)) return;
  ElementPtr content;
  if (!parseRoot(ctx, parser, args[1], content, error)) return;
  // A true return from parseRoot is not taken as proof that there is content, so null is tested
  // separately and gets its own message. CancelElement is therefore never built here around a null
  // element.
  if (!content) {
    error = true;
    message = "Cancel content must not be empty!";
    return;
  }
  // Kind is fixed at compile time, so each of the three commands registers its own instance and
  // the handler need not look at args[0].
  result = std::make_shared<element::CancelElement>(content, Kind);
}

void stHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
               bool& error, std::string&) {
  if (!hasArguments(args, 2, error)) return;
  ElementPtr content;
  if (!parseRoot(ctx, parser, args[1], content, error)) return;
  result = std::make_shared<element::StrikeThroughElement>(content);
}

// --- rules ---

void ruleHandler(ElementPtr& result, const ParseContext&, TeXParser&, std::vector<std::wstring>& args, bool& error,
                 std::string& message) {
  if (!hasArguments(args, 4, error)) return;
  tex::Dimension width, height, lift;
  if (!readDimension(args[1], width, error, message) || !readDimension(args[2], height, error, message) ||
      !readDimension(args[3], lift, error, message)) {
    return;
  }
  // The optional argument of LaTeX's \rule raises the rule, and RuleElement is given the opposite
  // sign: a lift read as 2 is passed as -2.
  result = std::make_shared<element::RuleElement>(width.unit, width.value, height.unit, height.value, lift.unit,
                                                  -lift.value);
}

}  // namespace

// The braces give the required arguments and then the optional ones, and the handlers' indexes
// depend on them: {1} fills slots 0 and 1, {2, 1} reaches slot 3 and {2, 2} reaches slot 4. Change
// a count here only together with the hasArguments call and the indexes in its handler.
void registerBoxTransformHandlers(HandlerRegistry& registry) {
  registry.add(L"fbox", {1}, fboxHandler);
  registry.add(L"boxed", {1}, fboxHandler);
  registry.add(L"doublebox", {1}, frameHandler<element::DoubleFramedElement>);
  registry.add(L"ovalbox", {1}, frameHandler<element::OvalElement>);
  registry.add(L"shadowbox", {1}, frameHandler<element::ShadowElement>);
  registry.add(L"cornersize", {1}, cornersizeHandler);
  registry.add(L"rotatebox", {2, 1}, rotateboxHandler);
  registry.add(L"scalebox", {2, 2}, scaleboxHandler);
  registry.add(L"raisebox", {2, 2}, raiseboxHandler);
  registry.add(L"reflectbox", {1}, reflectboxHandler);
  registry.add(L"resizebox", {3}, resizeboxHandler);
  registry.add(L"cancel", {1}, cancelHandler<element::CancelElement::kCancel>);
  registry.add(L"bcancel", {1}, cancelHandler<element::CancelElement::kBackCancel>);
  registry.add(L"xcancel", {1}, cancelHandler<element::CancelElement::kCrossCancel>);
  registry.add(L"st", {1}, stHandler);
  registry.add(L"rule", {2, 1}, ruleHandler);
}
