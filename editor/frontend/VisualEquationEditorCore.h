#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/frontend/FontStyleAvailability.h"
#include "editor/view/Error.h"
#include "proto/EquationModel.pb.h"

class SceneMathFont;
class TextCursor;
class TypesetScene;
class VisualEquationEditorDelegate;
struct TextAttribute;

// A colour of the tool bar: components 0..1.
struct RgbaColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    bool valid = false;
};

// A size record as the tool bar reads it; effectivePointSize is what the
// document's type sizes make of it.
struct TypeSizeState {
    EquationModel::TypeSize typeSize = EquationModel::TypeSize_Full;
    double deltaSize = 0;
    double pointSize = 0;
    bool usePointSize = false;
    double effectivePointSize = 0;
    bool valid = false;
};

struct SelectionFontInfo {
    std::string family;
    bool regular = false;
    bool bold = false;
    bool italic = false;
    bool boldItalic = false;
    bool valid = false;
};

// Owns the visual editor's scene and is the front end's only way to it.
// The scene is built on first use with the default type sizes and fonts;
// without a usable math font there is none, and every operation is neutral.
class VisualEquationEditorCore
{
public:
    VisualEquationEditorCore();
    ~VisualEquationEditorCore();
    VisualEquationEditorCore(const VisualEquationEditorCore &) = delete;
    VisualEquationEditorCore &operator=(const VisualEquationEditorCore &) = delete;

    std::shared_ptr<TypesetScene> typesetScene() const { return scene(); }

    // The path becomes the core's math font first, so a scene built by this
    // very call uses it; a live scene takes it only when the file opens as a
    // font with math tables, and keeps its previous one otherwise. Fonts
    // already read are kept, so switching back reads nothing again.
    void setMathFont(const std::string &path);
    const std::string &mathFontPath() const { return mathFontFile; }
    // While false, the editor widget handles no input.
    void setEditable(bool editable);
    // The text up to its first NUL, as one undoable insertion at the cursor.
    void insertText(const std::string &utf8);
    bool isEmpty() const;
    // Inline (false) or display (true) layout of the whole document.
    void setLayoutMode(bool display);
    bool isDisplayLayout() const;

    // The insert palette: the action of one id at the caret, then the caret
    // into a construct that it inserted. Ids without action change nothing.
    void performAction(int action);
    // After an action: when a construct now follows the caret's former run
    // and its first slot is empty, the caret goes to the start of that slot.
    void moveCaretIntoInsertedConstruct(TextCursor before, TextCursor after);

    // The native equation data of the whole document; empty without a scene.
    std::vector<uint8_t> exportDocument() const;
    // Writes the view state on the calling (main) thread: the writer reads the
    // laid-out tree, which only this thread changes. Exactly one of the two
    // callbacks runs, synchronously; the engine defers it.
    void exportViewState(const std::function<void(const std::vector<uint8_t> &)> &done,
                         const std::function<void()> &failed) const;

    // Native data in (outside bytes, checked before use): a stored document
    // inserted at the caret, the existing content staying; and any view the
    // model insertion takes. Bytes that do not parse change nothing.
    void loadDocument(const std::vector<uint8_t> &bytes);
    void insertModelData(const std::vector<uint8_t> &bytes);
    bool canUndo() const;
    void undo();

    // State queries of the tool bar.
    bool hasSelection() const;
    // The Full type size in points; 0 without a scene.
    double equationFontSize() const;
    // The host widget's zoom (1 without one); 0 without a scene.
    double zoomScale() const;
    std::vector<std::string> typeSizeDefinitions() const;
    FontStyleAvailability fontStyleAvailability(const std::string &family) const;
    RgbaColor defaultForegroundColor() const;
    RgbaColor caretForegroundColor() const;
    // Invalid for a selection of mixed colours.
    RgbaColor selectionForegroundColor() const;
    TypeSizeState caretSizeInfo() const;
    TypeSizeState selectionSizeInfo() const;
    SelectionFontInfo selectionFontInfo() const;
    bool rendersTextAsPath() const { return renderTextAsPath; }

    // Formatting and size commands. They change the scene directly and
    // record no undo step; the selection commands need a selection.
    void setDefaultForegroundColor(const RgbaColor &color);
    void setSelectionForegroundColor(const RgbaColor &color);
    // Style code 0 regular, 1 bold, 2 italic, 3 bold italic.
    void applyFont(const std::string &family, int styleCode);
    void setZoomScale(double scale);
    void setTextRenderSchema(bool path);
    void setEquationFontSize(double points);
    void setTypeSizeDefinitions(const std::vector<std::string> &definitions);
    void applyTypeSizeFull();
    void applyTypeSizeSubscript();
    void applyTypeSizeSubSubscript();
    void applyTypeSizeSymbol();
    void applyTypeSizeSubSymbol();
    void applyTypeSizeUser1();
    void applyTypeSizeUser2();
    void growTypeSize();
    // One step smaller, never below 1 pt.
    void shrinkTypeSize();
    void resetSizeAdjustments();
    void applyPointSize(double points);

    // The host that parses pasted LaTeX and gates input; held weakly. Without
    // it input is refused and a parse fails at once.
    void setDelegate(const std::shared_ptr<VisualEquationEditorDelegate> &delegate);
    using ParseCompletion = std::function<void(bool, Error, EquationModel::View)>;
    // The scene's LaTeX parse hook. The completion runs exactly once, on the
    // main thread, with the checked native data or a failure; it is dropped
    // when the core is gone by the time the service answers.
    void parseLaTeXForScene(TypesetScene &scene, const std::u16string &latex, const TextAttribute &attribute,
                            ParseCompletion completion) const;
    // The service's reply for a parse request: the view, or Error::NothingUsable
    // for an empty reply or bytes that are not native data.
    void onLaTeXParsed(const std::vector<uint8_t> &reply, const ParseCompletion &completion) const;

private:
    void installHooks(TypesetScene &scene) const;
    void applyTypeSize(int typeSize);
    std::shared_ptr<TypesetScene> scene() const;

    mutable std::shared_ptr<TypesetScene> sceneObject;
    mutable bool sceneTried = false;
    std::string mathFontFile;
    std::map<std::string, std::unique_ptr<SceneMathFont>> mathFontsRead;
    bool renderTextAsPath = false;
    std::weak_ptr<VisualEquationEditorDelegate> delegate;
    // Replies in flight hold this weakly: a reply for a core that is gone is dropped.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};
