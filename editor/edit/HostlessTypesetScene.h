#pragma once

#include <memory>
#include <string>

#include "editor/view/TypesetScene.h"

// A scene without a window: drawn to images by tools and driven directly by
// tests and benchmarks. It counts the repaints that it was asked for.
class HostlessTypesetScene : public TypesetScene {
public:
  using TypesetScene::TypesetScene;

  void refresh() override { ++refreshCount; }
  void* hostObject() override { return nullptr; }
  void showContextMenu(Point, Point) override {}
  std::unique_ptr<SceneCursor> makeCursor(const TextCursor& position) override;

  int refreshCount = 0;
};

// The editor's text fonts from the installed families ("Times New Roman",
// its italic, a CJK face) with the given math font file.
EditorFontSet installedEditorFontSet(std::string mathFontPath);

// A ready scene (math font installed, first line made), or null when the
// math font is unusable or the scene cannot be built.
std::shared_ptr<HostlessTypesetScene> createHostlessTypesetScene(const EditorFontSet& fonts);
