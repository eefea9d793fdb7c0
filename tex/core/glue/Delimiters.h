#pragma once

#include <memory>
#include <string>

namespace core {
class Environment;
}
namespace tex {
class TeXContext;
}
namespace view {
class View;
}

namespace tex {

// Most repeat pieces one extensible delimiter or arrow is built from; larger
// requests are capped (a \rule of a million inches must not build millions of boxes).
inline constexpr int kMaxExtensibleRepeats = 2048;

// The box of a named symbol in the environment's style.
std::shared_ptr<view::View> createSymbolView(const TeXContext* context, const std::string& symbolName,
                                             core::Environment& env, bool& error, std::string& message);

// A delimiter of a fixed size 1..4 (\big .. \Bigg): the n-th larger glyph of
// the symbol's chain, or an extensible delimiter n capital A's tall when the
// chain ends earlier. Sizes of 5 and more give the symbol's own box.
std::shared_ptr<view::View> createDelimiterOfSize(const TeXContext* context, const std::string& symbolName,
                                                  int size, core::Environment& env, bool& error,
                                                  std::string& message);

// The smallest glyph of the symbol's chain at least `height` tall (height + depth),
// or a column built from its extensible pieces.
std::shared_ptr<view::View> createExtensibleDelimiter(const TeXContext* context, const std::string& symbolName,
                                                      float height, core::Environment& env, bool& error,
                                                      std::string& message);

}  // namespace tex
