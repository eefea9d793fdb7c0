#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/view/CommandStack.h"
#include "editor/view/EditorFontSet.h"
#include "editor/view/Error.h"
#include "editor/view/Rect.h"
#include "editor/view/SceneCursor.h"
#include "editor/view/SceneFontValues.h"
#include "editor/view/SelectionTracker.h"
#include "editor/view/TextAttribute.h"
#include "editor/view/TypographySettings.h"
#include "editor/view/View.h"
#include "proto/EquationModel.pb.h"

class Graphics;
class MathFontTables;
class MenuItem;
class SceneClipboard;
class SceneMathFont;
class Text;
struct Fragment;

namespace gfx {
class Font;
class Paint;
}  // namespace gfx

namespace EquationConstruct {
class Matrix;
class Pile;
}

namespace UI {
class Cursor;
}

// The document of the visual editor with everything needed to edit and show
// it. It knows nothing of Qt: it reaches its host through six virtual
// operations, and takes its cursor from the host (makeCursor), which gets it
// from the editing layer. Create it in a shared pointer, give it its math
// font, then call initialized().
class TypesetScene : public std::enable_shared_from_this<TypesetScene> {
public:
  using Point = std::pair<double, double>;
  using InputFilter = std::function<bool(const TypesetScene&)>;
  using ParseCompletion = std::function<void(bool, Error, EquationModel::View)>;
  using LatexParser =
      std::function<void(TypesetScene&, std::u16string, const TextAttribute&, ParseCompletion)>;

  TypesetScene(EquationModel::GlobalSetting setting, EditorFontSet fontSet, int textRenderMode);
  virtual ~TypesetScene();
  TypesetScene(const TypesetScene&) = delete;
  TypesetScene& operator=(const TypesetScene&) = delete;

  // The host operations.
  virtual void refresh() = 0;
  virtual void cursorSelectionChanged();
  virtual void* hostObject() = 0;
  virtual std::vector<std::string> locales();
  virtual void setCaretText(std::shared_ptr<Text> text);
  virtual void showContextMenu(Point scenePoint, Point globalPoint) = 0;
  // The cursor of the new document at the given place; initialized() fails
  // without one.
  virtual std::unique_ptr<SceneCursor> makeCursor(const TextCursor& position) = 0;

  bool initialized();

  // Queries of the selection.
  bool hasSelection() const;
  FontRef selectionFont() const;
  bool selectionColor(TextColor& out) const;
  bool selectionSize(SizeInfo& out) const;
  bool isEmpty() const;

  // Formatting of the selection (nothing without one).
  void applyFont(FontRef font);
  void applyColor(TextColor color);
  void applyTypeSize(int typeSize);
  void applyPointSize(double points);
  void growSize();
  void shrinkSize();
  void resetSizeDelta();

  // Settings.
  void setGlobalSetting(EquationModel::GlobalSetting setting);
  void setFontSet(const EditorFontSet& fontSet);
  void setLayoutMode(int mode);
  void setTextRenderMode(int mode);
  // Installs the math font; false (and the old one kept) when it cannot be built.
  bool setMathFont(std::unique_ptr<SceneMathFont> font);
  // Installs a font set together with its math font, already read, and lays
  // the document out once; gives back the math font it replaced (null when
  // the new one is unusable and nothing changed).
  std::unique_ptr<SceneMathFont> replaceMathFont(const EditorFontSet& fontSet, std::unique_ptr<SceneMathFont> font);

  // Accessors.
  const gfx::Font* mathDrawingFont() const;
  const MathFontTables* mathFontTables() const;
  const SceneMathFont* sceneMathFont() const { return mathFontObject.get(); }
  const EditorFontSet& editorFontSet() const { return fontSet; }
  const TypographySettings& typographySettings() const { return typography; }
  UI::Cursor* cursor() const { return cursorObject ? &cursorObject->editingCursor() : nullptr; }
  SceneCursor* sceneCursor() const { return cursorObject.get(); }
  SelectionTracker& selectionTracker() { return tracker; }
  CommandStack& commandStack() { return commands; }
  void syncSelection();

  // Input from the host widget in scene coordinates (SceneInput.cpp). Kind 0
  // is the primary button, 1 a context-menu request; the modifiers are the
  // widget's to read. Each brings the selection highlight up to date.
  void mousePress(Point scenePoint, Point globalPoint, int kind, int modifiers);
  // A drag: the widget calls it only while the primary button is held.
  void mouseMove(Point scenePoint, Point globalPoint, int kind, int modifiers);
  void copy();
  void cut();
  void paste();
  void selectAll();
  // The caret's box, which the widget scrolls into view.
  Rect caretExtent() const;
  // The deepest view under the point; outside the document's box the first
  // line (above), the last (below) or the line at that height; in the gap
  // between lines the root itself. Null without lines.
  std::shared_ptr<View> viewAt(Point scenePoint) const;

  // Registration of views that the scene notifies. The sets hold no
  // ownership; destructors unregister.
  void registerLayoutDependent(const std::shared_ptr<View>& view);
  void unregisterLayoutDependent(const View* view);
  void registerText(const std::shared_ptr<View>& view);
  void unregisterText(const View* view);
  size_t registeredTextCount() const { return textViews.size(); }

  // Matrix commands for the cell at the cursor (SceneMatrixCommands.cpp):
  // the matrix around the caret and the index of the cell it sits in (-1
  // when the caret is not inside one of its cells).
  std::pair<std::shared_ptr<EquationConstruct::Matrix>, int> enclosingMatrix() const;
  void insertMatrixColumnLeft();
  void insertMatrixColumnRight();
  void insertMatrixRowAbove();
  void insertMatrixRowBelow();
  void deleteMatrixColumn();
  void deleteMatrixRow();
  bool canDeleteMatrixColumn() const;
  bool canDeleteMatrixRow() const;

  void draw(Graphics& g, bool onScreen);

  // The whole document as native data: a LineList of the root's rows.
  EquationModel::View toModel() const;
  // The display list of the laid-out scene; false (out untouched, or emptied
  // when the root's record failed) when it cannot be written.
  bool exportViewState(std::vector<uint8_t>& out) const;

  // The default character attribute of a new scene.
  static TextAttribute defaultAttribute();

  InputFilter inputFilter;
  std::shared_ptr<Text> caretText;
  std::shared_ptr<EquationConstruct::Pile> rootPile;
  int layoutMode = 0;
  // While set, a construct's relayout lays out only itself (a scene-wide
  // change lays the document out afterwards in one pass).
  bool relayoutDeferred = false;
  uint8_t textRenderMode = 0;
  bool inputEnabled = false;
  TypographySettings typography;
  std::unordered_map<int, std::shared_ptr<MenuItem>> menuItems;
  LatexParser latexParser;
  // Where copy and paste go; without one they do nothing.
  std::shared_ptr<SceneClipboard> clipboard;
  // Where constructs take their glyph-dependent values from.
  std::shared_ptr<const SceneFontValues> fontValues = std::make_shared<SceneFontValues>();

private:
  void stepSize(int direction);
  void placeCursorAt(Point scenePoint, const std::shared_ptr<View>& view);
  using ViewSet = std::map<const View*, std::weak_ptr<View>>;
  // The live views of a set, in address order; dead entries are skipped.
  std::vector<std::shared_ptr<View>> liveViews(const ViewSet& set) const;

  ViewSet layoutDependents;
  ViewSet textViews;
  std::unique_ptr<SceneMathFont> mathFontObject;
  EditorFontSet fontSet;
  CommandStack commands;
  SelectionTracker tracker;
  std::unique_ptr<SceneCursor> cursorObject;
};
