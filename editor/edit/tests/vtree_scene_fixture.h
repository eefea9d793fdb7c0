// A hostless scene over the installed fonts and the default math font, for
// the view, construct and edit tests.
#pragma once

#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/view/Pile.h"
#include "editor/view/SceneClipboard.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

namespace vtree_test {

// A clipboard that keeps what it is given, as the host's would.
class RecordingClipboard : public SceneClipboard {
public:
  bool setNativeData(const std::string& bytes) override {
    ++writes;
    native = bytes;
    plain.clear();
    return true;
  }
  bool nativeData(std::string& bytes) override {
    if (native.empty())
      return false;
    bytes = native;
    return true;
  }
  bool text(std::u16string& out) override {
    if (plain.empty())
      return false;
    out = plain;
    return true;
  }
  int writes = 0;
  std::string native;
  std::u16string plain;
};

inline std::string defaultMathFontFile() {
  return std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
}

class SceneTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(defaultMathFontFile()))
      GTEST_SKIP() << "no math font: run tools/setup/install.sh";
    scene = createHostlessTypesetScene(installedEditorFontSet(defaultMathFontFile()));
    ASSERT_TRUE(scene);
  }

  std::shared_ptr<SubPhrase> line(int i = 0) const { return scene->rootPile->row(i); }
  std::shared_ptr<Text> firstText() const { return line()->firstText(); }
  UI::Cursor& cursor() const { return *scene->cursor(); }
  uint32_t caret() const { return cursor().activePosition().position; }
  std::u16string lineText() const { return firstText()->plainText(); }

  // Types one character (grapheme cluster or unit) at a time, as keys do.
  void type(const std::u16string& s) const {
    for (size_t i = 0; i < s.size(); ++i) {
      size_t n = (s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < s.size()) ? 2 : 1;
      cursor().insertString(s.substr(i, n));
      i += n - 1;
    }
    scene->syncSelection();
  }

  // A new Text of the scene, not in any row.
  std::shared_ptr<Text> makeRun(const std::u16string& s, bool colored = true) const {
    TextAttribute a = TypesetScene::defaultAttribute();
    if (!colored)
      a.hasColor = false;
    return makeText(scene, s, a);
  }

  std::shared_ptr<HostlessTypesetScene> scene;
};

}  // namespace vtree_test
