#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The base of every formula element and what layout hands to it.
//
// Sharing rule: one element object may stand in many formulas at once (table
// symbols, cached predefined formulas, clones that share children). Layout
// must therefore leave every element as it found it: an element may keep a
// mark only for the duration of its own createView (the row's previous atom,
// a character's textSymbol flag) and must clear it before returning, on
// failure too. Anything that must differ per use goes into a copy.

namespace core {
class Environment;
}
namespace fontManager {
class TeXFont;
struct CharFont;
}  // namespace fontManager
namespace macro {
class MacroManager;
class CommandTable;
}  // namespace macro
namespace tex {
class TeXContext;
class ColorTable;
struct TextFontRecord;
class SymbolTable;
struct ContextMappings;
}  // namespace tex
namespace view {
class View;
class WrapperView;
}  // namespace view

namespace element {

class Row;

// Atom type codes; codes above 7 count as ordinary between atoms.
enum AtomType : uint8_t {
  kAtomOrdinary = 0,
  kAtomLargeOperator = 1,
  kAtomBinary = 2,
  kAtomRelation = 3,
  kAtomOpening = 4,
  kAtomClosing = 5,
  kAtomPunctuation = 6,
  kAtomInner = 7,
  kAtomAccent = 10,
};

// Placement of the limits of a large operator.
enum LimitsMode : uint8_t {
  kLimitsNormal = 0,
  kNoLimits = 1,
  kLimits = 2,
};

// The engine context's tables that layout may read. All of them belong to the
// engine context and outlive the layout; an element passes the same object to
// its children and reads only what it needs.
struct LayoutContext {
  macro::MacroManager* macros = nullptr;
  macro::CommandTable* commands = nullptr;
  tex::TeXContext* context = nullptr;
  // The engine's default text font and render mode, for text boxes.
  const tex::TextFontRecord* textFont = nullptr;
  tex::ColorTable* colors = nullptr;
  tex::SymbolTable* symbols = nullptr;
  // The character maps of the engine context (small capitals read them).
  const tex::ContextMappings* mappings = nullptr;
};

// Classes that layout tests on nearly every atom. Each answers kinds() for
// itself and its subclasses, so the test is a bit test: a failing
// dynamic_cast walks the whole class tree and compares type names.
enum ElementKind : uint8_t {
  kKindCharSymbol = 1 << 0,
  kKindChar = 1 << 1,
  kKindSpace = 1 << 2,
  kKindBreakMark = 1 << 3,
  kKindRow = 1 << 4,
  kKindMiddle = 1 << 5,
  kKindTyped = 1 << 6,
};

class Element {
public:
  virtual ~Element() = default;

  // The ElementKind bits of the class; see kindCast.
  virtual uint8_t kinds() const { return 0; }
  // This element as a row that takes the atom before it, or null.
  virtual Row* asRow() { return nullptr; }

  // Atom type seen from the left and from the right neighbour.
  virtual uint8_t leftAtomType() const { return type; }
  virtual uint8_t rightAtomType() const { return type; }

  // The element's boxes in `env`. On failure sets `err` (and `msg` where there
  // is something to say) and returns null; a child's failure ends the layout.
  virtual std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                 std::string& msg) = 0;

  // A shallow copy: same class and fields, children shared.
  virtual std::shared_ptr<Element> clone() const = 0;

  uint8_t type = kAtomOrdinary;
  uint8_t limits = kNoLimits;
  int8_t alignment = -1;  // -1 none, 0 left, 1 right
};

using ElementPtr = std::shared_ptr<Element>;

// Draws nothing: a box of size 0. Used for a formula without a root and for
// missing optional parts.
class EmptyElement : public Element {
public:
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  // The zero-size strut every element that lays out as nothing returns.
  static std::shared_ptr<view::View> emptyView();
};

// An element that stands for one glyph: rows kern and join such neighbours.
class CharSymbolElement : public Element {
public:
  static constexpr uint8_t kKind = kKindCharSymbol;
  uint8_t kinds() const override { return kKind; }
  // The glyph the element stands for, in display style and without small
  // capitals, as laid out in `env` (its font and text style).
  virtual std::shared_ptr<fontManager::CharFont> fontChar(const core::Environment& env, bool& err,
                                                          std::string& msg) const = 0;

  // Set by a row only while the element is laid out kerned against the next
  // character; scripts read it to decide on the italic correction.
  bool textSymbol = false;
};

// An array cell option: lays out as nothing and colours the cell it stands in.
class CellSpecifier : public Element {
public:
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  virtual void applyToCell(view::WrapperView& cell) const = 0;
};

class VRowElement;

// dynamic_cast for the classes of ElementKind (T::kKind names the bit).
template <class T>
const T* kindCast(const Element* e) {
  return e && (e->kinds() & T::kKind) ? static_cast<const T*>(e) : nullptr;
}
template <class T>
T* kindCast(Element* e) {
  return e && (e->kinds() & T::kKind) ? static_cast<T*>(e) : nullptr;
}

}  // namespace element
