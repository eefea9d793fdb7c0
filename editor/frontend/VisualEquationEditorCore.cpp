/*
 * Holds the typeset scene of an equation editor and passes edits, layout mode and exports on to
 * it. The scene is built on the first call of scene(), and a failed build is not repeated until
 * setMathFont asks for it. Before a scene exists, setMathFont records the path and starts the
 * build; afterwards it swaps the font inside the living scene and keeps the displaced one in
 * mathFontsRead for reuse. The other methods treat a missing scene as an empty document that
 * ignores edits.
 */
#include "editor/frontend/VisualEquationEditorCore.h"

#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneAdapterForQt.h"
#include "editor/view/EditorFontSet.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/FontFileLookup.h"
#include "proto/TypographicSettings.h"

#include <QString>

namespace {

std::string fontFileOf(const char *family)
{
    std::string path = fontFilePathForFamily(family);
    if (path.empty())
        path = timesNewRomanSubstitutes(QString::fromUtf8(family)).toStdString();
    return path;
}

} // namespace

std::shared_ptr<TypesetScene> VisualEquationEditorCore::scene() const
{
    if (sceneObject || sceneTried)
        return sceneObject;
    // Set before the build, so that a failure is not repeated on each call and a call of scene()
    // from within the build returns null instead of starting another.
    sceneTried = true;
    const std::string text = fontFileOf("Times New Roman");
    const std::string italic = fontFileOf("Times New Roman Italic");
    std::string fallback = cjkFallbackFontPath();
    // Without a CJK font the upright text font serves as the fallback.
    if (fallback.empty())
        fallback = text;
    EditorFontSet fonts(text, italic, fallback, mathFontFile);
    sceneObject = createQtTypesetScene(NativeData::defaultGlobalSetting(), fonts, renderTextAsPath ? 1 : 0);
    if (sceneObject)
        installHooks(*sceneObject);
    return sceneObject;
}

VisualEquationEditorCore::VisualEquationEditorCore() = default;
VisualEquationEditorCore::~VisualEquationEditorCore() = default;

void VisualEquationEditorCore::setMathFont(const std::string &path)
{
    if (!sceneObject) {
        // With no scene to swap a font in, the path is recorded unchecked and scene() uses it for
        // the build.
        mathFontFile = path;
        // A failed first build may be retried with another font.
        sceneTried = false;
        scene();
        return;
    }
    std::unique_ptr<SceneMathFont> font;
    // A font read earlier is moved out of the map and its entry erased, since the entry would
    // otherwise keep a null pointer that a later call would find.
    if (auto read = mathFontsRead.find(path); read != mathFontsRead.end()) {
        font = std::move(read->second);
        mathFontsRead.erase(read);
    } else {
        font = SceneMathFont::create(path);
    }
    // A file that opens no face, or has no math tables, would leave every
    // math measure at zero.
    if (!font)
        return;
    // A font without math constants is refused but kept in the map, so asking for the same path
    // again does not read the file again.
    if (font->tables().constants().empty()) {
        mathFontsRead[path] = std::move(font);
        return;
    }
    EditorFontSet fonts = sceneObject->editorFontSet();
    fonts.setMathFontPath(path);
    std::unique_ptr<SceneMathFont> previous = sceneObject->replaceMathFont(fonts, std::move(font));
    // The path is recorded only if the scene now really uses that font; otherwise mathFontFile
    // keeps the earlier one.
    if (const SceneMathFont *now = sceneObject->sceneMathFont(); now && now->fontPath() == path)
        mathFontFile = path;
    // Going from font A to B stores A here, and going back takes A out and stores B, with no new
    // read. A displaced font with the same path as the new one is dropped.
    if (previous && previous->fontPath() != path)
        mathFontsRead[previous->fontPath()] = std::move(previous);
}

void VisualEquationEditorCore::setEditable(bool editable)
{
    if (std::shared_ptr<TypesetScene> s = scene())
        s->inputEnabled = editable;
}

void VisualEquationEditorCore::insertText(const std::string &utf8)
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s || !s->cursor())
        return;
    // Going through c_str() ends the text at its first NUL character, so "ab", NUL, "cd" inserts
    // only "ab".
    const std::string upToNul(utf8.c_str());
    const std::u16string text = QString::fromUtf8(upToNul.data(), qsizetype(upToNul.size())).toStdU16String();
    if (text.empty())
        return;
    s->cursor()->insertString(text);
    s->syncSelection();
}

bool VisualEquationEditorCore::isEmpty() const
{
    std::shared_ptr<TypesetScene> s = scene();
    return !s || s->isEmpty();
}

void VisualEquationEditorCore::setLayoutMode(bool display)
{
    if (std::shared_ptr<TypesetScene> s = scene())
        s->setLayoutMode(display ? 1 : 0);
}

bool VisualEquationEditorCore::isDisplayLayout() const
{
    std::shared_ptr<TypesetScene> s = scene();
    return s && s->layoutMode == 1;
}

std::vector<uint8_t> VisualEquationEditorCore::exportDocument() const
{
    auto s = scene();
    if (!s)
        return {};
    const std::string wire = s->toModel().SerializeAsString();
    return std::vector<uint8_t>(wire.begin(), wire.end());
}

void VisualEquationEditorCore::exportViewState(const std::function<void(const std::vector<uint8_t> &)> &done,
                                               const std::function<void()> &failed) const
{
    auto s = scene();
    std::vector<uint8_t> bytes;
    // One of the two callbacks is chosen, and it runs before this method returns; an empty one is
    // skipped. The bytes live only for the call, so done must copy what it wants to keep.
    if (!s || !s->exportViewState(bytes)) {
        if (failed)
            failed();
        return;
    }
    if (done)
        done(bytes);
}
