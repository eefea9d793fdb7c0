#include "tex/element/RowElement.h"

#include <cmath>
#include <optional>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/glue/Glue.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/CharElements.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

namespace element {

namespace {

constexpr float kNegligible = 1e-7f;

bool isBreakMark(const Element& e) { return kindCast<BreakMarkElement>(&e) != nullptr; }
bool isSpace(const Element& e) { return kindCast<SpaceElement>(&e) != nullptr; }

// A letter or a sign typed in text: TeX gives text no italic correction.
bool isTextModeChar(const Element& e) {
  if (const auto* c = kindCast<CharElement>(&e))
    return !c->mathMode;
  const auto* s = dynamic_cast<const SymbolElement*>(&e);
  return s && s->unicode != 0;
}

bool isStopOrComma(const Element& e) {
  const auto* s = dynamic_cast<const SymbolElement*>(&e);
  return s && (s->unicode == '.' || s->unicode == ',');
}

bool isDigitChar(const Element& e) {
  const auto* c = kindCast<CharElement>(&e);
  return c && c->character >= '0' && c->character <= '9';
}

// A binary operator cannot follow these: it becomes ordinary.
bool endsBinaryContext(uint8_t rightType) {
  return rightType == kAtomLargeOperator || rightType == kAtomBinary || rightType == kAtomRelation ||
         rightType == kAtomOpening || rightType == kAtomPunctuation;
}

// Nor can it precede these.
bool refusesBinaryBefore(uint8_t leftType) {
  return leftType == kAtomRelation || leftType == kAtomClosing || leftType == kAtomPunctuation;
}

// Clears a mark that is only valid during one layout, however the layout ends.
template <typename T>
class ResetOnExit {
public:
  ResetOnExit(T& field, T value) : field(field), value(std::move(value)) {}
  ~ResetOnExit() { field = std::move(value); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
  T& field;
  T value;
};

}  // namespace

bool& breakEverywhere() {
  static bool flag = false;
  return flag;
}

RowElement::RowElement(std::shared_ptr<Element> e) {
  if (!e) return;
  if (const auto* row = kindCast<RowElement>(e.get())) {
    children = row->children;
  } else {
    children.push_back(std::move(e));
  }
}

std::shared_ptr<RowElement> RowElement::create() { return std::make_shared<RowElement>(); }

void RowElement::add(std::shared_ptr<Element> e) {
  if (!e) return;
  // The parser adds children one by one: skip the first few doublings, also
  // for a row that started from one element.
  if (children.size() == children.capacity() && children.capacity() < 8) children.reserve(8);
  children.push_back(std::move(e));
}

std::shared_ptr<Element> RowElement::takeLastElement() {
  if (children.empty()) {
    return std::make_shared<SpaceElement>(0.0f, tex::kUnitBigPoint, 0.0f, tex::kUnitBigPoint, 0.0f,
                                          tex::kUnitBigPoint);
  }
  auto last = std::move(children.back());
  children.pop_back();
  return last;
}

uint8_t RowElement::leftAtomType() const { return children.empty() ? 0 : children.front()->leftAtomType(); }

// Trailing explicit spaces and break marks are not atoms: the enclosing row
// spaces the next atom against the last real one, as it would were the row
// written out in place ("\;\Longrightarrow\;", \implies, gets its relation
// glue on the right as well). The left side needs no such rule: a row is told
// the atom before it and glues its first real atom to that.
uint8_t RowElement::rightAtomType() const {
  for (auto c = children.rbegin(); c != children.rend(); ++c) {
    if (!isSpace(**c) && !isBreakMark(**c)) return (*c)->rightAtomType();
  }
  return children.empty() ? 0 : children.back()->rightAtomType();
}

void RowElement::setPreviousAtom(std::shared_ptr<Dummy> atom) { previousAtom = std::move(atom); }

std::shared_ptr<Element> RowElement::clone() const { return std::make_shared<RowElement>(*this); }

std::shared_ptr<view::View> RowElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                   std::string& msg) {
  // The previous atom handed in by an enclosing row, and the one this layout
  // advances, are valid for this layout only.
  ResetOnExit<std::shared_ptr<Dummy>> clearPrevious(previousAtom, nullptr);
  if (!env.font) {
    err = true;
    return nullptr;
  }
  const auto& font = *env.font;
  const auto style = static_cast<int8_t>(env.style);
  auto row = std::make_shared<view::HorizontalView>();
  const size_t n = children.size();
  // Each child and the glue before it, most of the time.
  row->children.reserve(2 * n);
  size_t atomsLaidOut = 0;
  // The atom being laid out and the previous one are all that live at a time:
  // two records serve the whole row.
  std::shared_ptr<Dummy> records[2];
  // The right character of the last kerned pair, which the next pair starts with.
  std::shared_ptr<fontManager::CharFont> carried;
  const Element* carriedFrom = nullptr;

  for (size_t i = 0; i < n; ++i) {
    bool breakMarkSeen = false;
    if (isBreakMark(*children[i])) {
      breakMarkSeen = true;
      // A row ending in break marks lays out the last of them.
      while (i + 1 < n && isBreakMark(*children[i])) ++i;
    }
    const auto& e = children[i];
    const Element* next0 = i + 1 < n ? children[i + 1].get() : nullptr;
    auto& record = records[0] && records[0] == previousAtom ? records[1] : records[0];
    if (record) {
      *record = Dummy();
    } else {
      record = std::make_shared<Dummy>();
    }
    // References and raw pointers: a shared_ptr copy per atom costs two atomic
    // count changes, and the records and previousAtom outlive these uses.
    const std::shared_ptr<Dummy>& atom = record;
    atom->element = e;
    const Dummy* previous = previousAtom.get();

    // Text has no atoms: a math symbol there (\dag, \textbullet) is a
    // character, with no math spacing around it. The binary-operator rule.
    if (env.inText) {
      atom->type = kAtomOrdinary;
    } else if (atom->leftType() == kAtomBinary && (!previous || endsBinaryContext(previous->rightType()) || !next0)) {
      atom->type = kAtomOrdinary;
    } else if (next0 && atom->rightType() == kAtomBinary && refusesBinaryBefore(next0->leftAtomType())) {
      atom->type = kAtomOrdinary;
    }

    // Ligatures and the kern against the next character.
    float kern = 0;
    // Kerned against the next character of the same text font (one with an
    // interword space): TeX gives such a character no italic correction.
    bool midWord = false;
    while (i + 1 < n) {
      const auto& next = children[i + 1];
      auto* left = kindCast<CharSymbolElement>(atom->element.get());
      const auto* right = kindCast<CharSymbolElement>(next.get());
      if (atom->rightType() != kAtomOrdinary || !left || !right || next->leftAtomType() > kAtomPunctuation) break;
      atom->kerned = true;
      const auto l = left == carriedFrom ? carried : left->fontChar(env, err, msg);
      if (err) return nullptr;
      const auto r = right->fontChar(env, err, msg);
      if (err || !l || !r) {
        err = true;
        return nullptr;
      }
      carried = r;
      carriedFrom = right;
      if (auto ligature = font.getLigature(*l, *r)) {
        atom->element = std::make_shared<FixedCharElement>(std::move(ligature));
        atom->type = Dummy::kOwnType;
        atom->kerned = false;
        ++i;
        continue;
      }
      kern = font.getKern(*l, *r, style);
      midWord = textFamilyOf(l->fontId) == textFamilyOf(r->fontId) && font.hasSpace(l->fontId);
      break;
    }

    // Glue between this atom and the previous one of this row; an explicit
    // space between them leaves it to the atom after the space. A break mark
    // left at the end (after a relation) is no atom: nothing follows it.
    const auto& element = atom->element;
    if (atomsLaidOut > 0 && previous && !isSpace(*previous->element) && !isSpace(*element) &&
        !isBreakMark(*element)) {
      auto glue = tex::createGlue(ctx.context, previous->rightType(), atom->leftType(), env, err, msg);
      if (err || !glue) {
        err = true;
        return nullptr;
      }
      row->add(std::move(glue));
    }

    if (auto* inner = element->asRow()) inner->setPreviousAtom(previousAtom);

    // LaTeX leaves out the italic correction of \textit and the like before a
    // full stop or comma.
    std::optional<ResetOnExit<bool>> clearBeforeStop;
    if (auto* fontSwitch = env.inText ? dynamic_cast<FontSwitchElement*>(element.get()) : nullptr) {
      clearBeforeStop.emplace(fontSwitch->beforeStop, false);
      fontSwitch->beforeStop = next0 && isStopOrComma(*next0);
    }

    std::shared_ptr<view::View> v;
    if (atom->kerned) {
      auto* glyph = kindCast<CharSymbolElement>(element.get());
      if (!glyph) {
        err = true;
        return nullptr;
      }
      ResetOnExit<bool> clearTextSymbol(glyph->textSymbol, false);
      glyph->textSymbol = true;
      v = element->createView(ctx, env, err, msg);
    } else {
      v = element->createView(ctx, env, err, msg);
    }
    if (err) return nullptr;
    if (!v) {
      err = true;
      return nullptr;
    }

    // A glyph followed by another glyph keeps its italic correction as width,
    // unless both are of one text font; so does a math glyph followed by
    // anything else or ending the row, as TeX puts the correction after every
    // math character without a subscript.
    // Text (\text{if}) takes no italic correction at all, as in TeX.
    const auto* glyphElement = kindCast<CharSymbolElement>(element.get());
    const bool textGlyph = atom->kerned || (glyphElement && glyphElement->textSymbol);
    const auto* nextGlyph = i + 1 < n ? kindCast<CharSymbolElement>(children[i + 1].get()) : nullptr;
    const bool beforeGlyph = nextGlyph != nullptr;
    // One character under a font switch (\mathrm{f}) is a character of its
    // font too: before a character of the same text font it is mid-word.
    if (const auto* glyphView = v->asCharView();
        glyphView && glyphView->charFont && nextGlyph && !glyphElement && atom->rightType() == kAtomOrdinary &&
        nextGlyph->leftAtomType() <= kAtomPunctuation) {
      const auto r = nextGlyph->fontChar(env, err, msg);
      if (err) return nullptr;
      const int32_t l = glyphView->charFont->fontId;
      midWord = r && textFamilyOf(l) == textFamilyOf(r->fontId) && font.hasSpace(l);
    }
    // A glyph that a font switch passes on (\mathbf{\delta}) is corrected as
    // the character itself; one of text (\text{f}) is not, nor is anything
    // set in text (a ligature, \$).
    const auto isMathGlyph = [&] {
      if (env.inText)
        return false;
      return glyphElement ? !isTextModeChar(*element) : mathGlyphOf(*element) != nullptr;
    };
    if (auto* glyphView = v->asCharView(); glyphView && (beforeGlyph ? !midWord : !textGlyph) && isMathGlyph()) {
      glyphView->width += glyphView->italic;
      glyphView->italic = 0;
    }

    if (breakable && (breakEverywhere() || breakMarkSeen || isDigitChar(*e))) {
      row->breakPositions.push_back(static_cast<int32_t>(row->children.size()));
    }
    env.lastFontId = v->lastFontId();
    row->add(std::move(v));
    if (std::fabs(kern) > kNegligible) row->add(std::make_shared<view::StrutView>(kern, 0, 0, 0));
    if (!isSpace(*element)) previousAtom = atom;
    ++atomsLaidOut;
  }
  return row;
}

}  // namespace element
