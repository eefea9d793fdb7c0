// A scene with one line into which the tests put roots and scripts, and the
// measurements they compare against the layout rules.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/Construct.h"
#include "editor/view/MathFontTables.h"

namespace vroot_test {

// A construct without slots of a chosen size, standing in for a tall base.
class Block : public EquationConstruct::TerminalConstruct {
public:
  Block(std::shared_ptr<TypesetScene> scene, double a, double d)
      : TerminalConstruct(std::move(scene), TypesetScene::defaultAttribute()), blockAscent(a), blockDescent(d) {}
  EquationModel::View& toModel(EquationModel::View& out) override { return out; }
  bool viewState(ViewStateWriter&) override { return false; }
  void updateLayout() override {
    width = 5;
    ascent = blockAscent;
    descent = blockDescent;
  }
  double blockAscent;
  double blockDescent;
};

class ConstructTest : public vtree_test::SceneTest {
protected:
  // A slot phrase holding the characters in the script attribute (or the
  // full-size one).
  std::shared_ptr<SubPhrase> slotOf(const std::u16string& s, bool script = true) const {
    TextAttribute a = TypesetScene::defaultAttribute();
    if (script)
      a = scriptTextAttribute(a);
    return SubPhrase::create(scene, a, {makeText(scene, s, a)});
  }

  // Appends runs and constructs to the end of line 0: views alternate
  // Text, construct, Text... starting with a construct after the line's last run.
  void append(std::vector<std::shared_ptr<View>> views) const {
    std::vector<std::shared_ptr<View>> chain{makeRun(u"")};
    for (auto& v : views)
      chain.push_back(v);
    if (chain.size() % 2 == 0)
      chain.push_back(makeRun(u""));
    auto phrase = SubPhrase::create(scene, TypesetScene::defaultAttribute(), chain);
    ASSERT_TRUE(phrase);
    line()->insertPhraseAfter(line()->lastText(), phrase);
  }

  // A MATH constant in points at p.
  double constant(uint8_t index, float p) const {
    int32_t v = 0;
    const MathFontTables* t = scene->mathFontTables();
    return t && t->mathConstant(index, v) ? v * t->scale(p) : 0.0;
  }
  double spacing(int entry) const { return scene->typography.spacings[entry]; }

  static double baselineY(const View& v) { return v.origin().second + v.ascent; }
  // How far the slot's baseline stands above the construct's baseline.
  static double raise(const View& construct, const View& slot) { return baselineY(construct) - baselineY(slot); }
  static double topY(const View& v) { return v.origin().second; }
  static double bottomY(const View& v) { return v.origin().second + v.ascent + v.descent; }
};

}  // namespace vroot_test
