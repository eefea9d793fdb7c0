// The core's formatting and size commands. They change the scene directly:
// none of them records an undo step.
#include "editor/frontend/VisualEquationEditorCore.h"

#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/view/Pile.h"
#include "editor/view/TypesetScene.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"

#include <QObject>

#include <cmath>

namespace {

// Alpha is not kept: it darkens the colour instead. The product is taken in
// single precision, as the tool bar's colour components are.
TextColor textColorOf(const RgbaColor &color)
{
    // Maps a component of 0..1, scaled by alpha, to a whole number of 0..1000, cutting off the
    // fraction: 0.5 at alpha 0.5 gives 250. Anything above 1 ends at 1000. Negative, NaN and
    // infinite products give 0; testing them before the cast matters, because converting such a
    // value to an unsigned integer is undefined.
    auto channel = [&color](float component) {
        const double v = double(color.alpha * component) * 1000.0;
        return std::isfinite(v) && v > 0 ? uint32_t(std::min(v, 1000.0)) : 0u;
    };
    return TextColor(0, std::string(), channel(color.red), channel(color.green), channel(color.blue));
}

// Turns a style code into a font style. For a code outside 0..3 it returns false and leaves the
// style as it was, and applyFont then changes nothing.
bool styleOfCode(int code, gfx::FontStyle &style)
{
    switch (code) {
    case 0: style = gfx::FontStyle::normal(); return true;
    case 1: style = gfx::FontStyle::bold(); return true;
    case 2: style = gfx::FontStyle::italic(); return true;
    case 3: style = gfx::FontStyle::boldItalic(); return true;
    default: return false;
    }
}

} // namespace

void VisualEquationEditorCore::setDefaultForegroundColor(const RgbaColor &color)
{
    std::shared_ptr<TypesetScene> s = scene();
    if (s && s->rootPile)
        s->rootPile->setColor(textColorOf(color));
}

void VisualEquationEditorCore::setSelectionForegroundColor(const RgbaColor &color)
{
    if (std::shared_ptr<TypesetScene> s = scene())
        s->applyColor(textColorOf(color));
}

void VisualEquationEditorCore::applyFont(const std::string &family, int styleCode)
{
    std::shared_ptr<TypesetScene> s = scene();
    gfx::FontStyle style;
    if (!s || family.empty() || !styleOfCode(styleCode, style))
        return;
    gfx::FontManager &fonts = gfx::FontManager::instance();
    // An unknown family ends here, before a match is asked for, so the selection keeps its font.
    if (fonts.familyStyles(family).empty())
        return;
    std::shared_ptr<gfx::Typeface> face = fonts.matchFamilyStyle(family, style);
    if (!face)
        return;
    s->applyFont(std::make_shared<gfx::Font>(std::move(face)));
    // Other glyph widths move the selection's edges.
    s->syncSelection();
}

void VisualEquationEditorCore::setZoomScale(double scale)
{
    if (std::shared_ptr<TypesetScene> s = scene())
        setTypesetSceneWidgetZoom(static_cast<QObject *>(s->hostObject()), scale);
}

void VisualEquationEditorCore::setTextRenderSchema(bool path)
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s)
        return;
    // Set only once a scene is there, so that rendersTextAsPath does not report a mode that no
    // scene was given.
    renderTextAsPath = path;
    s->setTextRenderMode(path ? 1 : 0);
}

void VisualEquationEditorCore::setEquationFontSize(double points)
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s)
        return;
    // The order matters: the new base size first, then the cursor set again from its anchor, and
    // the selection synced last, when both are in place.
    s->typography.setBaseSize(points);
    if (UI::Cursor *cursor = s->cursor())
        cursor->setPosition(cursor->anchorPosition());
    s->syncSelection();
}

void VisualEquationEditorCore::setTypeSizeDefinitions(const std::vector<std::string> &definitions)
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s)
        return;
    // Works on a copy of the whole setting and hands it back in one call, so the fields other than
    // the type sizes keep their values.
    EquationModel::GlobalSetting setting = s->typographySettings().setting();
    // Copied before the clear, which empties the list that the tail is later taken from.
    const std::vector<std::string> old(setting.typesize().begin(), setting.typesize().end());
    setting.clear_typesize();
    // Entries count by position, and each is cut at its first NUL. With seven old entries and
    // three new ones, the new ones take places 0 to 2 and the old ones at 3 to 6 stay; with as
    // many new entries as old or more, the loop for the tail does not run.
    for (const std::string &entry : definitions)
        setting.add_typesize(std::string(entry.c_str()));
    // A shorter list keeps the old tail.
    for (size_t i = definitions.size(); i < old.size(); ++i)
        setting.add_typesize(old[i]);
    s->setGlobalSetting(std::move(setting));
    s->syncSelection();
}

// These seven commands differ only in the size they name; applyTypeSize does the work for all of
// them and does nothing without a scene.
void VisualEquationEditorCore::applyTypeSizeFull() { applyTypeSize(EquationModel::TypeSize_Full); }
void VisualEquationEditorCore::applyTypeSizeSubscript() { applyTypeSize(EquationModel::TypeSize_Subscript); }
void VisualEquationEditorCore::applyTypeSizeSubSubscript() { applyTypeSize(EquationModel::TypeSize_SubSubscript); }
void VisualEquationEditorCore::applyTypeSizeSymbol() { applyTypeSize(EquationModel::TypeSize_Symbol); }
void VisualEquationEditorCore::applyTypeSizeSubSymbol() { applyTypeSize(EquationModel::TypeSize_SubSymbol); }
void VisualEquationEditorCore::applyTypeSizeUser1() { applyTypeSize(EquationModel::TypeSize_User1); }
void VisualEquationEditorCore::applyTypeSizeUser2() { applyTypeSize(EquationModel::TypeSize_User2); }

void VisualEquationEditorCore::applyTypeSize(int typeSize)
{
    if (std::shared_ptr<TypesetScene> s = scene())
        s->applyTypeSize(typeSize);
}

void VisualEquationEditorCore::growTypeSize()
{
    if (std::shared_ptr<TypesetScene> s = scene())
        s->growSize();
}

void VisualEquationEditorCore::shrinkTypeSize()
{
    if (std::shared_ptr<TypesetScene> s = scene())
        s->shrinkSize();
}

void VisualEquationEditorCore::resetSizeAdjustments()
{
    if (std::shared_ptr<TypesetScene> s = scene())
        s->resetSizeDelta();
}

void VisualEquationEditorCore::applyPointSize(double points)
{
    if (std::shared_ptr<TypesetScene> s = scene())
        s->applyPointSize(points);
}
