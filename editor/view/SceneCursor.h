#pragma once

#include <memory>

#include "editor/view/Rect.h"
#include "editor/view/TextCursor.h"
#include "editor/view/View.h"
#include "proto/EquationModel.pb.h"

class SubPhrase;
class Text;
class TypesetScene;

namespace UI {
class Cursor;
}

// The caret and selection as the scene and the constructs reach them. The
// editing layer's UI::Cursor is the one kind; the scene's host makes it (see
// TypesetScene::makeCursor), so nothing here needs the layer above.
class SceneCursor {
public:
  virtual ~SceneCursor() = default;

  // The cursor itself, for the editing layer and the hosts above it.
  virtual UI::Cursor& editingCursor() = 0;

  virtual std::shared_ptr<TypesetScene> scene() const = 0;
  virtual const TextCursor& activePosition() const = 0;
  virtual const TextCursor& anchorPosition() const = 0;

  virtual bool hasSelection() const = 0;
  virtual int selectionOrder() const = 0;
  virtual FontRef selectionFont() const = 0;
  virtual bool selectionColor(TextColor& out) const = 0;
  virtual bool selectionSize(SizeInfo& out) const = 0;
  virtual void setSelectionFont(FontRef font) = 0;
  virtual void setSelectionColor(const TextColor& color) = 0;
  virtual void setSelectionSize(const SizeInfo& size) = 0;
  virtual Rect caretRect() const = 0;

  // Placement; setPosition collapses the selection there.
  virtual void setPosition(const TextCursor& position) = 0;
  virtual void setAnchor(const TextCursor& position) = 0;
  virtual void setActive(const TextCursor& position) = 0;
  // Native data that has passed the outside-data checks (texts, phrases,
  // line lists); false when nothing could be inserted.
  virtual bool insertModel(const EquationModel::View& model) = 0;

  // Pointer placement and dragging.
  virtual void placeInTextAtX(const std::shared_ptr<Text>& text, double x) = 0;
  virtual void placeAtX(const std::shared_ptr<SubPhrase>& phrase, double x) = 0;
  virtual void placeInView(const std::shared_ptr<View>& construct) = 0;
  virtual void dragTo(const std::shared_ptr<SubPhrase>& phrase, double x) = 0;
  virtual void dragToText(const std::shared_ptr<Text>& text, double x) = 0;
  virtual void dragToConstruct(const std::shared_ptr<View>& construct, double x) = 0;

  virtual void selectAll() = 0;
  virtual void copy() = 0;
  virtual void cut() = 0;
  virtual void paste() = 0;
};
