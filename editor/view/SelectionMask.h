#pragma once

#include <memory>

#include "editor/view/Rect.h"
#include "editor/view/View.h"

// A light-blue rectangle under a selection, the first child of its row.
// Never hit by clicks and never written.
class SelectionMask : public View {
public:
  SelectionMask(std::shared_ptr<TypesetScene> scene, Rect r, TextAttribute attribute);

  void draw(Graphics& graphics, bool showPlaceholders) override;
  bool hasUniformFont(FontRef) override { return true; }
  bool hasUniformPointSize(float) override { return true; }
  bool hasUniformColor(const TextColor&) override { return true; }
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter&) override { return false; }
  bool hasUniformSizeInfo(const SizeInfo&) override { return true; }
  void relayout() override {}

  Rect bounds;
};

std::shared_ptr<SelectionMask> makeSelectionMask(std::shared_ptr<TypesetScene> scene, Rect r, TextAttribute attribute);
