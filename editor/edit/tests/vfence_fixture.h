// A scene line for the fence, bra-ket and brace tests, with contents of a
// chosen height and the native-data helpers they share.
#pragma once

#include "editor/edit/tests/vroot_fixture.h"

namespace vfence_test {

class FenceTest : public vroot_test::ConstructTest {
protected:
  // A letter beside a box a above and d below the baseline.
  std::shared_ptr<SubPhrase> tall(double a, double d) const {
    return SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                             {makeRun(u"x"), std::make_shared<vroot_test::Block>(scene, a, d), makeRun(u"")});
  }
  EquationModel::SubPhrase phraseOf(const std::u16string& s) const { return slotOf(s, false)->phraseToModel(); }
  static EquationModel::View saved(EquationConstruct::Construct& c) {
    EquationModel::View v;
    c.toModel(v);
    return v;
  }
};

}  // namespace vfence_test
