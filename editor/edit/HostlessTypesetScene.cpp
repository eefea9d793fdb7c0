/*
 * Sets up a typeset scene that needs no window: the text font files are looked up among the
 * installed families, joined with a math font file into a font set, and a scene is built from that
 * set.
 */
#include "editor/edit/HostlessTypesetScene.h"

#include "editor/edit/Cursor.h"
#include "editor/view/SceneMathFont.h"
#include "gfx/FontManager.h"
#include "gfx/FontStyle.h"

namespace {

std::string fileOf(const std::string& family, gfx::FontStyle style) {
  auto tf = gfx::FontManager::instance().matchFamilyStyle(family, style);
  // An empty path stands for a family that was not found, which the CJK fallback below relies on.
  return tf ? tf->filePath() : std::string();
}

}  // namespace

std::unique_ptr<SceneCursor> HostlessTypesetScene::makeCursor(const TextCursor& position) {
  return UI::Cursor::create(shared_from_this(), position);
}

EditorFontSet installedEditorFontSet(std::string mathFontPath) {
  std::string upright = fileOf(kEditorTextFamily, gfx::FontStyle::normal());
  std::string italic = fileOf(kEditorTextFamily, gfx::FontStyle::italic());
  std::string cjk = fileOf("Microsoft YaHei", gfx::FontStyle::normal());
  if (cjk.empty())
    cjk = upright;
  return EditorFontSet(upright, italic, cjk, std::move(mathFontPath));
}

std::shared_ptr<HostlessTypesetScene> createHostlessTypesetScene(const EditorFontSet& fonts) {
  // The scene must be owned by a shared_ptr, as makeCursor() calls shared_from_this().
  auto scene = std::make_shared<HostlessTypesetScene>(TypographySettings::defaultSetting(), fonts, 0);
  if (!scene->setMathFont(SceneMathFont::create(fonts.mathFontPath())))
    return nullptr;
  if (!scene->initialized())
    return nullptr;
  return scene;
}
