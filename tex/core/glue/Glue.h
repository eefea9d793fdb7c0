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
class GlueView;
}

namespace tex {

// Atom types as the elements use them.
enum AtomType : int {
  kAtomOrd = 0,
  kAtomOp = 1,
  kAtomBin = 2,
  kAtomRel = 3,
  kAtomOpen = 4,
  kAtomClose = 5,
  kAtomPunct = 6,
  kAtomInner = 7,
};

// The glue between two adjacent atoms of a math row in the environment's style.
// Types above 7 count as ordinary; a negative type or a style outside 0..7 is an error.
std::shared_ptr<view::GlueView> createGlue(const TeXContext* context, int leftType, int rightType,
                                           core::Environment& env, bool& error, std::string& message);

// Glue of a named math space: 1 thin, 2 medium, 3 thick; negative types give
// negative widths.
std::shared_ptr<view::GlueView> createGlueOfType(const TeXContext* context, int glueType, core::Environment& env,
                                                 bool& error, std::string& message);

// Width of createGlueOfType, 0 on error.
float glueWidthOfType(const TeXContext* context, int glueType, core::Environment& env, bool& error,
                      std::string& message);

}  // namespace tex
