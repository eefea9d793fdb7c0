#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "editor/view/TextAttribute.h"

namespace EquationModel {
class View;
}

class Graphics;
class TypesetScene;
class ViewStateWriter;
class SubPhrase;

namespace EquationConstruct {
class Construct;
class Pile;
}  // namespace EquationConstruct

// The font reference of the views: the same kind as TextAttribute::font.
using FontRef = decltype(TextAttribute{}.font);

// A node of the visual editor's view tree. Children are held by shared
// pointers, the parent and the scene by weak references. Text, SubPhrase and
// Construct also keep two weak row links (the alternating chain of a row);
// they live here so that one pair of accessors serves all three.
class View : public std::enable_shared_from_this<View> {
public:
  View(std::shared_ptr<TypesetScene> scene, TextAttribute attribute);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  virtual bool initialize();
  virtual void adopt(std::shared_ptr<View> child);
  virtual std::shared_ptr<View> hitTest(double x, double y);
  virtual void draw(Graphics& graphics, bool onScreen);
  virtual void setFont(FontRef font);
  virtual FontRef font() const;
  virtual bool hasUniformFont(FontRef font) = 0;
  virtual bool hasUniformPointSize(float points) = 0;
  virtual bool hasUniformColor(const TextColor& color) = 0;
  virtual TextColor color() const;
  virtual void setColor(TextColor color);
  virtual void childChanged();
  virtual void contentChanged();
  virtual EquationModel::View& toModel(EquationModel::View& out) = 0;
  virtual bool viewState(ViewStateWriter& writer) = 0;
  virtual bool hasUniformSizeInfo(const SizeInfo& size) = 0;
  virtual void setSizeInfo(SizeInfo size);
  virtual void relayout() = 0;
  virtual void setParent(const std::shared_ptr<View>& parent);
  virtual void inheritFont();
  virtual void inheritColor();
  virtual void inheritSizeInfo();

  std::shared_ptr<TypesetScene> scene() const { return sceneLink.lock(); }
  std::shared_ptr<View> parent() const { return parentLink.lock(); }
  std::pair<double, double> origin() const;
  float pointSize() const;
  void removeChild(const std::shared_ptr<View>& child);
  void removeFromParent();
  void adoptAtFront(std::shared_ptr<View> child);
  const std::vector<std::shared_ptr<View>>& childViews() const { return children; }

  // Character count of a Text's last layout; 0 for other views.
  virtual uint32_t textLength() const { return 0; }
  bool isEmptyText() const { return textLength() == 0; }

  // The row links: first and second link of the chain (see Text, SubPhrase
  // and EquationConstruct::Construct for their meanings).
  std::shared_ptr<View> firstChild() const { return firstLink.lock(); }
  std::shared_ptr<View> nextSibling() const { return secondLink.lock(); }
  void setFirstChild(const std::shared_ptr<View>& v) { firstLink = v; }
  void setNextSibling(const std::shared_ptr<View>& v) { secondLink = v; }

  // Navigation helpers of the tree.
  std::shared_ptr<EquationConstruct::Construct> enclosingConstruct() const;
  std::shared_ptr<EquationConstruct::Pile> enclosingPile() const;
  std::shared_ptr<SubPhrase> enclosingLinePhrase() const;

  std::weak_ptr<View> parentLink;
  std::vector<std::shared_ptr<View>> children;
  std::set<std::shared_ptr<View>> childSet;
  double x = 0;
  double y = 0;
  FontRef fontRef{};
  TextAttribute attribute;
  std::weak_ptr<TypesetScene> sceneLink;
  int16_t nudgeX = 0;
  int16_t nudgeY = 0;
  uint16_t slotIndex = 0;
  double width = 0;
  double ascent = 0;
  double descent = 0;
  bool visible = true;
  bool hitTestable = true;

protected:
  std::weak_ptr<View> firstLink;
  std::weak_ptr<View> secondLink;

private:
  // Moves the child here from any former parent, at the front or the end.
  void insertChild(std::shared_ptr<View> child, bool atFront);
};
