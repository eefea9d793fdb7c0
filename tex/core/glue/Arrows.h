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

// A left or right arrow stretched to `width`: a head and a shaft of
// overlapping minus signs, the last one scaled to fill the rest.
std::shared_ptr<view::View> createExtensibleArrow(const TeXContext* context, bool left, float width,
                                                  core::Environment& env, bool& error, std::string& message);

// A double-headed arrow stretched to `width`.
std::shared_ptr<view::View> createExtensibleDoubleArrow(const TeXContext* context, float width,
                                                        core::Environment& env, bool& error, std::string& message);

}  // namespace tex
