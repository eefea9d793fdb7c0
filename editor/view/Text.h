#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "editor/view/Fragment.h"
#include "editor/view/TextCursor.h"
#include "editor/view/View.h"
#include "proto/EquationModel.pb.h"

class AttributeString;
class Menu;

// A run of characters inside a row: fragments of one attribute each,
// laid out into one line. Indices count grapheme clusters.
class Text : public View {
public:
  Text(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::u16string text,
       std::vector<Embellishment> marks);
  Text(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, const EquationModel::Text& model);
  ~Text() override;

  // Row links: the construct after and before this run.
  std::shared_ptr<EquationConstruct::Construct> nextConstruct() const;
  std::shared_ptr<EquationConstruct::Construct> previousConstruct() const;
  void setNextConstruct(const std::shared_ptr<View>& v) { setFirstChild(v); }
  void setPreviousConstruct(const std::shared_ptr<View>& v) { setNextSibling(v); }
  virtual std::shared_ptr<SubPhrase> enclosingPhrase() const;

  // View operations.
  bool initialize() override;
  void draw(Graphics& graphics, bool drawCaret) override;
  void setFont(FontRef font) override;
  bool hasUniformFont(FontRef font) override;
  bool hasUniformPointSize(float points) override;
  bool hasUniformColor(const TextColor& color) override;
  void setColor(TextColor color) override;
  void contentChanged() override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  bool hasUniformSizeInfo(const SizeInfo& size) override;
  void setSizeInfo(SizeInfo size) override;
  void relayout() override;
  void setParent(const std::shared_ptr<View>& parent) override;
  uint32_t textLength() const override;

  // Layout and hit testing.
  void reshape();
  TextCursor cursorAtX(double x);
  int xAfter(int start, int count) const;
  void setCaretPosition(const TextCursor& cursor);
  virtual float italicCorrection() const;

  // Range formatting and removal.
  void applyFont(int start, int end, FontRef font);
  void applyColor(int start, int end, const TextColor& color);
  void applySizeInfo(int start, int end, const SizeInfo& size);
  void applyDecoration(int start, int end, int32_t value);
  void removeRange(int start, int end);
  void clearEmbellishments(int index);

  // Queries.
  bool uniformColor(TextColor& out, int start, int end) const;
  bool uniformFont(FontRef& out, int start, int end) const;
  bool uniformSizeInfo(SizeInfo& out, int start, int end) const;
  std::vector<Embellishment> embellishmentsBefore(int position) const;
  // The marks of the fragment holding the character before position.
  std::vector<Embellishment> embellishmentsAt(int position) const { return embellishmentsBefore(position); }
  TextAttribute attributeAt(int position) const;
  std::u16string textOfRange(int start, int end) const;
  std::u16string plainText() const;
  static int modelTextLength(const EquationModel::Text& text);

  // Editing.
  void insertText(const std::u16string& text, int index);
  void insertModelText(const EquationModel::Text& text, int index);
  // Replaces the fragments with the model's, as they stand: a run given back
  // its own fragmentsToModel() is what it was (undo relies on it).
  void setContent(const EquationModel::Text& text);
  void addEmbellishment(int code, int index);
  void removeLastEmbellishment(int index);

  // Which characters of each stored fragment carry the very font the
  // editor's own fonts give them there (a copy carries the fonts its layout
  // chose, and pasted back it keeps them).
  std::vector<std::vector<bool>> charactersInOwnFonts();
  // After the editor's fonts changed: the characters charactersInOwnFonts
  // named before the change take the fonts the editor gives them now, as
  // typed characters do; the others keep theirs. No reshape.
  void followOwnFonts(const std::vector<std::vector<bool>>& marked);
  // The same for the characters [start, end), one mark each, for text that
  // leaves the run and may come back in other fonts.
  std::vector<bool> charactersInOwnFonts(int start, int end);
  // The characters from start on that marked names take the fonts the
  // editor gives them now. True when a font changed (no reshape yet).
  bool followOwnFonts(int start, const std::vector<bool>& marked);

  // Model conversion and menu.
  EquationModel::Text fragmentsToModel() const;
  EquationModel::Text rangeToModel(int start, int end) const;
  // As rangeToModel, from the stored fragments rather than the laid-out
  // ones: moving text between runs keeps its attributes as they were.
  EquationModel::Text fragmentRangeToModel(int start, int end) const;
  EquationModel::View rangeToModelView(int start, int end) const;
  void populateMenu(Menu& menu);

  const std::list<Fragment>& fragmentList() const { return fragments; }
  const AttributeString& layoutString() const { return *layout; }

  bool caretVisible = false;
  int32_t caretPosition = 0;

private:
  using FragmentIt = std::list<Fragment>::iterator;
  template <class Change>
  void formatRange(int start, int end, Change change);
  // The fragment holding character index and the offset inside it.
  bool locate(int index, FragmentIt& it, int& offset);
  TextAttribute defaultFragmentAttribute() const;
  // Gives character k of f a fragment of its own; the pieces keep f's marks.
  void isolate(FragmentIt f, int k);
  // Joins an unmarked f with equal unmarked neighbours.
  void mergeWithNeighbours(FragmentIt f);
  // Drops empty unmarked fragments (one stays in an empty run) and joins equal neighbours.
  void tidyFragments();
  int scriptLevel() const;
  void changed();
  // The run's colour on the view and on the fragments that have none.
  void colorUncolored(const TextColor& color);

  // A long run is laid out in pieces kept from the last reshape; false when
  // the run is laid out whole.
  bool reshapeInPieces(TypesetScene& scene);

  std::list<Fragment> fragments;
  // Never null: replaced whole by every reshape.
  std::unique_ptr<AttributeString> layout;
  std::shared_ptr<struct TextLayoutPieces> pieces;
};

std::shared_ptr<Text> makeText(std::shared_ptr<TypesetScene> scene, std::u16string text, TextAttribute attribute);
std::shared_ptr<Text> makeText(std::shared_ptr<TypesetScene> scene, const EquationModel::Text& model,
                               TextAttribute attribute);
EquationModel::View makeTextModel(const TypesetScene& scene, const std::u16string& text,
                                  const TextAttribute& attribute);

// Cursor factories on a view (an empty cursor for views that are not Text).
TextCursor makeTextCursor(const std::shared_ptr<View>& view);
TextCursor textCursorAtStart(const std::shared_ptr<View>& view);
TextCursor textCursorAtEnd(const std::shared_ptr<View>& view);
