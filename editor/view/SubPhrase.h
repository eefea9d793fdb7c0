#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/view/View.h"
#include "proto/EquationModel.pb.h"

class Text;
class Menu;

// An editable row: a document line or a construct slot. Its content is the
// alternating chain Text, construct, Text, ..., Text.
class SubPhrase : public View {
public:
  SubPhrase(std::shared_ptr<TypesetScene> scene, TextAttribute attribute);
  ~SubPhrase() override;

  static std::shared_ptr<SubPhrase> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           std::vector<std::shared_ptr<View>> children);

  std::shared_ptr<Text> firstText() const;
  std::shared_ptr<Text> lastText() const;
  void setFirstText(const std::shared_ptr<View>& v) { setFirstChild(v); }
  void setLastText(const std::shared_ptr<View>& v) { setNextSibling(v); }

  bool setChildren(std::vector<std::shared_ptr<View>> children);
  bool initialize() override;
  bool isEmpty() const;
  bool isLine() const;

  std::shared_ptr<Text> insertPhraseAfter(const std::shared_ptr<Text>& text, const std::shared_ptr<SubPhrase>& other);
  void attachChain(const std::shared_ptr<EquationConstruct::Construct>& construct, bool atEnd);
  void detachFrom(const std::shared_ptr<EquationConstruct::Construct>& construct, bool toEnd);

  bool hasUniformFont(FontRef font) override;
  bool hasUniformPointSize(float points) override;
  bool hasUniformColor(const TextColor& color) override;
  bool hasUniformSizeInfo(const SizeInfo& size) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  EquationModel::SubPhrase phraseToModel() const;
  EquationModel::Line lineToModel() const;

  // Layout.
  void measure();
  void arrange();
  void relayout() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  float firstTextPointSize() const;
  bool firstOccurrenceX(const std::u16string& s, double& x) const;
  bool lastOccurrenceX(const std::u16string& s, double& x) const;

  // Navigation used by the cursor (SubPhraseNavigation.cpp). Positions are
  // scene x coordinates; every answer is empty when a link is missing.
  std::shared_ptr<Text> textAtX(double sceneX) const;
  std::shared_ptr<Text> textAt(double sceneX) const { return textAtX(sceneX); }
  // The child whose extent holds x (the earlier one on a shared edge).
  std::shared_ptr<View> viewAt(double sceneX, bool preferStart) const;
  std::shared_ptr<Text> textBelow(double sceneX) const;
  std::shared_ptr<Text> textAbove(double sceneX) const;
  std::shared_ptr<Text> textBefore() const;
  std::shared_ptr<Text> textAfter() const;
  // An empty run, a Pile, an empty run, outside any Pile's rows: the caret
  // passes through such a phrase into or out of its Pile.
  bool holdsOnlyPile() const;
  bool isPileWrapper() const { return holdsOnlyPile(); }
  void populateMenu(Menu& menu);

private:
  // Every member of the chain in order, Texts and constructs.
  std::vector<std::shared_ptr<View>> chain() const;
};

EquationModel::SubPhrase makePhraseModel(const std::vector<EquationModel::View>& children);
EquationModel::View makePhraseModelView(const std::vector<EquationModel::View>& children);
std::shared_ptr<Text> textFromModelView(std::shared_ptr<TypesetScene> scene, const google::protobuf::Any& content,
                                        TextAttribute attribute);
