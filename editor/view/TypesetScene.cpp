#include "editor/view/TypesetScene.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "editor/view/Fragment.h"
#include "editor/view/Graphics.h"
#include "editor/view/Pile.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/ViewTreeLayout.h"
#include "gfx/Canvas.h"

TypesetScene::TypesetScene(EquationModel::GlobalSetting setting, EditorFontSet fontSet_, int textRenderMode_)
    : textRenderMode(static_cast<uint8_t>(textRenderMode_)), typography(std::move(setting)),
      fontSet(std::move(fontSet_)) {
  TypographySettings::SceneLink link;
  link.textFont = [this]() -> const gfx::Font* {
    return mathFontObject ? &mathFontObject->textFont() : nullptr;
  };
  link.contentChanged = [this] {
    for (auto& v : liveViews(textViews))
      v->contentChanged();
  };
  typography.setSceneLink(std::move(link));
}

// Members go in reverse order: the cursor before the root, and views dying
// then find the scene gone and do not unregister.
TypesetScene::~TypesetScene() = default;

void TypesetScene::cursorSelectionChanged() {}

std::vector<std::string> TypesetScene::locales() { return {}; }

void TypesetScene::setCaretText(std::shared_ptr<Text> text) { caretText = std::move(text); }

TextAttribute TypesetScene::defaultAttribute() {
  TextAttribute a;
  a.setColor(TextColor());
  a.decorationColor = TextColor();
  a.decorationThicknessMultiplier = 1.0f;
  a.setSizeInfo(SizeInfo{});
  return a;
}

bool TypesetScene::setMathFont(std::unique_ptr<SceneMathFont> font) {
  if (!font || !font->usable())
    return false;
  mathFontObject = std::move(font);
  return true;
}

bool TypesetScene::initialized() {
  TextAttribute attribute = defaultAttribute();
  auto self = shared_from_this();
  auto text = makeText(self, u"", attribute);
  if (!text)
    return false;
  auto line = SubPhrase::create(self, attribute, {text});
  if (!line)
    return false;
  EquationModel::Pile settings;
  settings.set_horizontalalignment(EquationModel::LeftJustification);
  settings.set_verticalalignment(EquationModel::AlignmentWithBaselineOfCenterLine);
  rootPile = EquationConstruct::Pile::create(self, attribute, {line}, 1, settings);
  if (!rootPile)
    return false;
  rootPile->documentRoot = true;
  std::weak_ptr<TypesetScene> weak = self;
  rootPile->layoutCallback = [weak](const EquationConstruct::Pile&) {
    if (auto s = weak.lock())
      s->refresh();
  };
  auto first = line->firstText();
  if (!first)
    return false;
  cursorObject = makeCursor(textCursorAtEnd(first));
  if (!cursorObject)
    return false;
  tracker.sync(*cursorObject);
  return true;
}

bool TypesetScene::hasSelection() const { return cursorObject && cursorObject->hasSelection(); }

FontRef TypesetScene::selectionFont() const {
  return hasSelection() ? cursorObject->selectionFont() : FontRef{};
}

bool TypesetScene::selectionColor(TextColor& out) const {
  return hasSelection() && cursorObject->selectionColor(out);
}

bool TypesetScene::selectionSize(SizeInfo& out) const { return hasSelection() && cursorObject->selectionSize(out); }

bool TypesetScene::isEmpty() const {
  if (!rootPile || rootPile->rowCount == 0)
    return true;
  if (rootPile->rowCount > 1)
    return false;
  auto line = rootPile->row(0);
  if (!line)
    return true;
  auto first = line->firstText();
  return first && first == line->lastText() && first->isEmptyText();
}

void TypesetScene::applyFont(FontRef font) {
  if (hasSelection())
    cursorObject->setSelectionFont(std::move(font));
}

void TypesetScene::applyColor(TextColor color) {
  if (hasSelection())
    cursorObject->setSelectionColor(color);
}

void TypesetScene::applyTypeSize(int typeSize) {
  if (!cursorObject)
    return;
  cursorObject->setSelectionSize(SizeInfo{static_cast<uint8_t>(typeSize), 0, 0, false});
  syncSelection();
}

void TypesetScene::applyPointSize(double points) {
  if (!cursorObject)
    return;
  cursorObject->setSelectionSize(SizeInfo{0, 0, points, true});
  syncSelection();
}

namespace {
// Stepping a size down never goes below this (points): the smallest size the
// size definitions accept.
constexpr double kSmallestStepPoints = 1.0;

// After a one-pass layout of the document: the views of trees outside it
// (kept by undo steps) relayout their own tree.
void relayoutOutside(const std::vector<std::shared_ptr<View>>& views,
                     const std::shared_ptr<EquationConstruct::Pile>& root) {
  for (auto& v : views) {
    std::shared_ptr<View> top = v;
    while (auto p = top->parent())
      top = p;
    if (!root || top != std::static_pointer_cast<View>(root))
      v->relayout();
  }
}
}  // namespace

void TypesetScene::stepSize(int direction) {
  SizeInfo s;
  if (!hasSelection() || !cursorObject->selectionSize(s))
    return;
  // One "Smaller/Larger Increment" (type size 7) per step; 0 resets the delta.
  const double step = direction * typography.typeSizePoints(7);
  SizeInfo next = s.usePointSize ? SizeInfo{0, 0, s.pointSize + step, true}
                                 : SizeInfo{s.typeSize, direction == 0 ? 0.0 : s.deltaSize + step, 0, false};
  // A step down stops where the text can still be seen and selected.
  const double before = typography.pointSize(s);
  const double after = typography.pointSize(next);
  if (direction != 0 && after < kSmallestStepPoints && after < before) {
    if (before <= kSmallestStepPoints)
      return;
    if (next.usePointSize)
      next.pointSize = kSmallestStepPoints;
    else
      next.deltaSize = kSmallestStepPoints - typography.typeSizePoints(next.typeSize);
  }
  cursorObject->setSelectionSize(next);
  syncSelection();
}

void TypesetScene::growSize() { stepSize(1); }
void TypesetScene::shrinkSize() { stepSize(-1); }
void TypesetScene::resetSizeDelta() { stepSize(0); }

void TypesetScene::setGlobalSetting(EquationModel::GlobalSetting setting) {
  typography.setSetting(std::move(setting));
  typography.load();
  for (auto& v : liveViews(textViews))
    v->contentChanged();
}

namespace {

// Characters that carry the font the editor's own fonts gave them (pasted
// copies carry the fonts their layout chose) follow a change of those fonts
// as typed ones do: marked before the change, given the new fonts after it.
class OwnFontsFollow {
public:
  explicit OwnFontsFollow(const std::vector<std::shared_ptr<View>>& views) {
    for (const auto& v : views)
      if (auto text = std::dynamic_pointer_cast<Text>(v)) {
        auto marked = text->charactersInOwnFonts();
        if (std::any_of(marked.begin(), marked.end(), [](const auto& m) { return !m.empty(); }))
          texts.emplace_back(std::move(text), std::move(marked));
      }
  }
  void follow() const {
    for (const auto& [text, marked] : texts)
      text->followOwnFonts(marked);
  }

private:
  std::vector<std::pair<std::shared_ptr<Text>, std::vector<std::vector<bool>>>> texts;
};

}  // namespace

void TypesetScene::setFontSet(const EditorFontSet& newSet) {
  const auto texts = liveViews(textViews);
  const OwnFontsFollow own(texts);
  if (&newSet != &fontSet)
    fontSet = newSet;
  if (auto font = SceneMathFont::create(fontSet.mathFontPath()); font && font->usable())
    mathFontObject = std::move(font);
  own.follow();
  for (auto& v : texts)
    v->contentChanged();
}

std::unique_ptr<SceneMathFont> TypesetScene::replaceMathFont(const EditorFontSet& newSet,
                                                             std::unique_ptr<SceneMathFont> font) {
  if (!font || !font->usable())
    return nullptr;
  const auto texts = liveViews(textViews);
  const OwnFontsFollow own(texts);
  fontSet = newSet;
  std::swap(mathFontObject, font);
  own.follow();
  // Every run is shaped again, but laid out only up to its construct; one
  // pass over the document then places everything once.
  relayoutDeferred = true;
  for (auto& v : texts)
    v->contentChanged();
  relayoutDeferred = false;
  if (rootPile)
    relayoutViewTree(*rootPile);
  relayoutOutside(texts, rootPile);
  return font;
}

void TypesetScene::setLayoutMode(int mode) {
  if (mode == layoutMode)
    return;
  layoutMode = mode;
  const auto watched = liveViews(layoutDependents);
  if (watched.empty())
    return;
  // Every watched view is told, but its relayout stops at itself; one pass
  // over the document, leaves first, then places everything once. A deep
  // equation would otherwise be laid out up to the root per watched view.
  relayoutDeferred = true;
  for (auto& v : watched)
    v->childChanged();
  relayoutDeferred = false;
  if (rootPile)
    relayoutViewTree(*rootPile);
  // Views outside the document (kept by undo steps) relayout their own tree.
  relayoutOutside(watched, rootPile);
}

void TypesetScene::setTextRenderMode(int mode) {
  textRenderMode = static_cast<uint8_t>(mode);
  for (auto& v : liveViews(textViews))
    v->contentChanged();
}

const gfx::Font* TypesetScene::mathDrawingFont() const {
  return mathFontObject ? &mathFontObject->drawingFont() : nullptr;
}

const MathFontTables* TypesetScene::mathFontTables() const {
  return mathFontObject ? &mathFontObject->tables() : nullptr;
}

void TypesetScene::syncSelection() {
  if (cursorObject)
    tracker.sync(*cursorObject);
}

void TypesetScene::registerLayoutDependent(const std::shared_ptr<View>& view) {
  if (view)
    layoutDependents[view.get()] = view;
}

void TypesetScene::unregisterLayoutDependent(const View* view) { layoutDependents.erase(view); }

void TypesetScene::registerText(const std::shared_ptr<View>& view) {
  if (view)
    textViews[view.get()] = view;
}

void TypesetScene::unregisterText(const View* view) { textViews.erase(view); }

std::vector<std::shared_ptr<View>> TypesetScene::liveViews(const ViewSet& set) const {
  std::vector<std::shared_ptr<View>> out;
  out.reserve(set.size());
  for (auto& [address, weak] : set)
    if (auto v = weak.lock())
      out.push_back(std::move(v));
  return out;
}

void TypesetScene::draw(Graphics& g, bool onScreen) {
  if (!rootPile)
    return;
  std::shared_ptr<View> root = rootPile->shared_from_this();
  std::deque<std::shared_ptr<View>> queue{root};
  std::unordered_set<const View*> visited{root.get()};
  gfx::Canvas* c = g.canvas();
  while (!queue.empty()) {
    auto v = std::move(queue.front());
    queue.pop_front();
    if (!v->visible)
      continue;
    if (c) {
      c->save();
      auto [ox, oy] = v->origin();
      c->translate(static_cast<float>(ox), static_cast<float>(oy));
    }
    v->draw(g, onScreen);
    if (c)
      c->restore();
    for (auto& child : v->children)
      if (child && visited.insert(child.get()).second)
        queue.push_back(child);
  }
}
