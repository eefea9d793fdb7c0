/*
 * Declares the base for views that own slots and its four shapes: no slot, one, two, or an indexed
 * list. A change in a child arrives at childChanged, which calls relayout; that runs the
 * subclass's updateLayout and then passes to the parent. The position methods receive the slot
 * being left and answer with a view in a neighbouring slot, beside the construct, or in the phrase
 * around it. A concrete construct supplies updateLayout and whatever position methods its shape
 * leaves open.
 */
#pragma once

#include <memory>
#include <vector>

#include "editor/view/View.h"

class Menu;
class Text;

namespace EquationConstruct {

// The base of every construct: a view that owns editable slots (rows).
// Its first row link is the Text before it, the second the Text after it.
class Construct : public View {
public:
  // Takes over the attribute and applies its colour if it has one; a null scene makes initialize
  // fail in the kinds that have to create slots.
  Construct(std::shared_ptr<TypesetScene> scene, TextAttribute attribute);
  ~Construct() override;

  std::shared_ptr<Text> previousText() const;
  std::shared_ptr<Text> nextText() const;
  // Accepts any view, yet previousText gives null for one that is not a Text. The same holds for
  // setNextText and nextText.
  void setPreviousText(const std::shared_ptr<View>& v) { setFirstChild(v); }
  void setNextText(const std::shared_ptr<View>& v) { setNextSibling(v); }

  // Draws nothing by default, so a construct with marks of its own has to override this.
  void draw(Graphics&, bool) override {}
  // One changed slot is enough to measure the whole construct again, since its size depends on its
  // slots.
  void childChanged() override { relayout(); }
  void contentChanged() override {}
  void relayout() override;

  // Null means there is no slot to enter, so callers must check the result before using it.
  virtual std::shared_ptr<SubPhrase> firstSlot() const { return nullptr; }
  virtual std::shared_ptr<SubPhrase> lastSlot() const { return nullptr; }
  virtual std::shared_ptr<View> positionAfterSlot(const View& slot) = 0;
  virtual std::shared_ptr<View> positionBeforeSlot(const View& slot) = 0;
  // The x is the horizontal place to keep while stepping. The classes below that implement this
  // pass it on unchanged to the enclosing phrase.
  virtual std::shared_ptr<View> positionAboveSlot(const View& slot, double x) = 0;
  virtual std::shared_ptr<View> positionBelowSlot(const View& slot, double x) = 0;
  virtual void populateMenu(Menu& menu, const SubPhrase& slot);
  // Called by relayout before the parent's layout, so it must not depend on sizes the parent is
  // still to compute.
  virtual void updateLayout() = 0;
  // Whether the phrase pulls this construct back under the italic overhang
  // of what stands before it (subscripts do, superscripts keep their place).
  virtual bool tucksUnderItalic() const { return false; }

  // Null when the construct does not stand in a phrase.
  std::shared_ptr<SubPhrase> enclosingLinePhrase() const;

protected:
  // The uniformity queries over a list of slots.
  static bool slotsHaveUniformFont(const std::vector<std::shared_ptr<SubPhrase>>& slots, FontRef font);
  static bool slotsHaveUniformPointSize(const std::vector<std::shared_ptr<SubPhrase>>& slots, float points);
  static bool slotsHaveUniformColor(const std::vector<std::shared_ptr<SubPhrase>>& slots, const TextColor& color);
  static bool slotsHaveUniformSizeInfo(const std::vector<std::shared_ptr<SubPhrase>>& slots, const SizeInfo& size);
  bool ownSizeEquals(const SizeInfo& size) const;
  // Forwards a vertical step to the phrase that holds this construct; null when there is none.
  std::shared_ptr<View> askEnclosingPhrase(bool above, double x) const;
};

// A construct without slots. It agrees with any font or point size asked about, so it cannot make
// such a query fail, but its colour and size record are still compared.
class TerminalConstruct : public Construct {
public:
  using Construct::Construct;
  // There is nothing to create or adopt, so this succeeds even without a scene.
  bool initialize() override { return true; }
  bool hasUniformFont(FontRef) override { return true; }
  bool hasUniformPointSize(float) override { return true; }
  bool hasUniformColor(const TextColor& color) override;
  bool hasUniformSizeInfo(const SizeInfo& size) override;
  std::shared_ptr<View> positionAfterSlot(const View&) override { return nextSibling(); }
  std::shared_ptr<View> positionBeforeSlot(const View&) override { return firstChild(); }
  std::shared_ptr<View> positionAboveSlot(const View&, double x) override { return askEnclosingPhrase(true, x); }
  std::shared_ptr<View> positionBelowSlot(const View&, double x) override { return askEnclosingPhrase(false, x); }
};

// The one slot is both first and last, so leaving it forwards or backwards leads straight to the
// construct's neighbours in the row, and vertical steps go to the enclosing phrase.
class UnaryConstruct : public Construct {
public:
  // The slot may be null; initialize then puts an empty row in its place.
  UnaryConstruct(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot);
  ~UnaryConstruct() override;
  bool initialize() override;
  bool hasUniformFont(FontRef font) override;
  bool hasUniformPointSize(float points) override;
  bool hasUniformColor(const TextColor& color) override;
  bool hasUniformSizeInfo(const SizeInfo& size) override;
  std::shared_ptr<SubPhrase> firstSlot() const override { return slot; }
  std::shared_ptr<SubPhrase> lastSlot() const override { return slot; }
  std::shared_ptr<View> positionAfterSlot(const View&) override { return nextSibling(); }
  std::shared_ptr<View> positionBeforeSlot(const View&) override { return firstChild(); }
  std::shared_ptr<View> positionAboveSlot(const View&, double x) override { return askEnclosingPhrase(true, x); }
  std::shared_ptr<View> positionBelowSlot(const View&, double x) override { return askEnclosingPhrase(false, x); }

  // The x over the slot on which marks are centred: a single character's
  // top-accent attachment, else half the slot's width (AccentAttachment.cpp).
  static float accentAttachmentX(const UnaryConstruct& construct);

  // Set once initialize has returned true. Code that replaces it has to adopt the new row as
  // initialize does.
  std::shared_ptr<SubPhrase> slot;
};

// Two slots walked in the order first, second. How they lie to each other vertically is not
// settled here, so positionAboveSlot and positionBelowSlot are left to the subclass.
class BinaryConstruct : public Construct {
public:
  // Either slot may be null and is then filled in by initialize, independently of the other.
  BinaryConstruct(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> first,
                  std::shared_ptr<SubPhrase> second);
  ~BinaryConstruct() override;
  bool initialize() override;
  bool hasUniformFont(FontRef font) override;
  bool hasUniformPointSize(float points) override;
  bool hasUniformColor(const TextColor& color) override;
  bool hasUniformSizeInfo(const SizeInfo& size) override;
  std::shared_ptr<SubPhrase> firstSlot() const override { return first; }
  std::shared_ptr<SubPhrase> lastSlot() const override { return second; }
  std::shared_ptr<View> positionAfterSlot(const View& slot) override;
  std::shared_ptr<View> positionBeforeSlot(const View& slot) override;

  std::shared_ptr<SubPhrase> first;
  std::shared_ptr<SubPhrase> second;
};

// A list of slots that find their neighbours by index instead of by address. The vertical steps
// are left to the subclass, which knows how the list is arranged.
class NaryConstruct : public Construct {
public:
  NaryConstruct(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                std::vector<std::shared_ptr<SubPhrase>> slots);
  ~NaryConstruct() override;
  bool initialize() override;
  bool hasUniformFont(FontRef font) override;
  bool hasUniformPointSize(float points) override;
  bool hasUniformColor(const TextColor& color) override;
  bool hasUniformSizeInfo(const SizeInfo& size) override;
  // Null for an empty list, which initialize accepts.
  std::shared_ptr<SubPhrase> firstSlot() const override;
  std::shared_ptr<SubPhrase> lastSlot() const override;
  std::shared_ptr<View> positionAfterSlot(const View& slot) override;
  std::shared_ptr<View> positionBeforeSlot(const View& slot) override;
  // A copy of the slot rows (named so that Qt's "slots" keyword cannot clash).
  std::vector<std::shared_ptr<SubPhrase>> slotPhrases() const { return slotList; }

protected:
  // Each entry's slotIndex must equal its place in this list. initialize sets it once, so a
  // subclass that inserts, removes or reorders rows has to renumber them, or stepping between
  // slots goes to the wrong row.
  std::vector<std::shared_ptr<SubPhrase>> slotList;
};

}  // namespace EquationConstruct
