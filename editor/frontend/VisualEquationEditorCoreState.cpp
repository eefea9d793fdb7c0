// The core's state queries: what the tool bar shows of the caret, the
// selection and the document.
#include "editor/frontend/VisualEquationEditorCore.h"

#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/view/Pile.h"
#include "editor/view/TextCursor.h"
#include "editor/view/TypesetScene.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"

#include <QObject>

namespace {

// Maps components of 0..255 to 0..1, so 51 becomes 0.2 and 255 becomes 1. Alpha is always 1, as
// the text colour has none to report.
RgbaColor rgbaOf(const TextColor &color)
{
    RgbaColor c;
    c.red = float(color.red()) / 255.0f;
    c.green = float(color.green()) / 255.0f;
    c.blue = float(color.blue()) / 255.0f;
    c.alpha = 1.0f;
    c.valid = true;
    return c;
}

// The limit is inclusive: a weight of 600 counts as bold, 500 does not.
bool isBold(const gfx::FontStyle &style) { return style.weight >= 600; }
bool isSlanted(const gfx::FontStyle &style) { return style.slant != gfx::Slant::Upright; }

TypeSizeState stateOf(const SizeInfo &size, const TypographySettings &typography)
{
    TypeSizeState state;
    // A type size beyond the last accepted value gives an invalid state, even if the record
    // carries a point size. The test also keeps the cast to the enum below from taking such a
    // value.
    if (size.typeSize > EquationModel::TypeSize_DeltaIncrement)
        return state;
    state.valid = true;
    // A fixed point size overrides the type size: 14 pt gives 14 as both the point size and the
    // effective size, while the type size and delta keep their defaults, Full and 0.
    if (size.usePointSize) {
        state.usePointSize = true;
        state.pointSize = size.pointSize;
        state.effectivePointSize = size.pointSize;
        return state;
    }
    state.typeSize = EquationModel::TypeSize(size.typeSize);
    state.deltaSize = size.deltaSize;
    state.pointSize = size.pointSize;
    // Here the effective size depends on the document's typography, so the same record can give
    // another value after the type sizes change.
    state.effectivePointSize = typography.pointSize(size);
    return state;
}

} // namespace

bool VisualEquationEditorCore::hasSelection() const
{
    std::shared_ptr<TypesetScene> s = scene();
    return s && s->hasSelection();
}

double VisualEquationEditorCore::equationFontSize() const
{
    std::shared_ptr<TypesetScene> s = scene();
    return s ? s->typographySettings().typeSizePoints(EquationModel::TypeSize_Full) : 0.0;
}

double VisualEquationEditorCore::zoomScale() const
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s)
        return 0.0;
    return typesetSceneWidgetZoom(static_cast<QObject *>(s->hostObject()));
}

std::vector<std::string> VisualEquationEditorCore::typeSizeDefinitions() const
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s)
        return {};
    const auto &list = s->typographySettings().setting().typesize();
    return std::vector<std::string>(list.begin(), list.end());
}

FontStyleAvailability VisualEquationEditorCore::fontStyleAvailability(const std::string &family) const
{
    FontStyleAvailability available;
    // The call to scene() may build the scene; without one, no style is reported as available.
    if (!scene() || family.empty())
        return available;
    gfx::FontManager &fonts = gfx::FontManager::instance();
    if (fonts.familyStyles(family).empty())
        return available;
    // A match alone does not prove that the family has the style, so the traits of the returned
    // face are compared with those asked for. If a request for bold comes back with an upright
    // face of weight 400, bold is reported as unavailable.
    auto face = [&](gfx::FontStyle style, bool bold, bool italic) {
        std::shared_ptr<gfx::Typeface> t = fonts.matchFamilyStyle(family, style);
        return t && isBold(t->style()) == bold && isSlanted(t->style()) == italic;
    };
    available.regular = face(gfx::FontStyle::normal(), false, false);
    available.bold = face(gfx::FontStyle::bold(), true, false);
    available.italic = face(gfx::FontStyle::italic(), false, true);
    available.boldItalic = face(gfx::FontStyle::boldItalic(), true, true);
    return available;
}

RgbaColor VisualEquationEditorCore::defaultForegroundColor() const
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s || !s->rootPile)
        return {};
    return rgbaOf(s->rootPile->color());
}

RgbaColor VisualEquationEditorCore::caretForegroundColor() const
{
    std::shared_ptr<TypesetScene> s = scene();
    // The caret's text run must still be there before its attribute is read; otherwise the colour
    // stays invalid.
    if (!s || !s->cursor() || !s->cursor()->activePosition().lockText())
        return {};
    return rgbaOf(s->cursor()->activePosition().attributeAtCursor().color);
}

RgbaColor VisualEquationEditorCore::selectionForegroundColor() const
{
    std::shared_ptr<TypesetScene> s = scene();
    TextColor color;
    if (!s || !s->selectionColor(color))
        return {};
    return rgbaOf(color);
}

TypeSizeState VisualEquationEditorCore::caretSizeInfo() const
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s || !s->cursor() || !s->cursor()->activePosition().lockText())
        return {};
    const TextAttribute attribute = s->cursor()->activePosition().attributeAtCursor();
    // An attribute may carry no size record, and must be tested before it is dereferenced.
    if (!attribute.size)
        return {};
    return stateOf(*attribute.size, s->typographySettings());
}

TypeSizeState VisualEquationEditorCore::selectionSizeInfo() const
{
    std::shared_ptr<TypesetScene> s = scene();
    SizeInfo size;
    if (!s || !s->selectionSize(size))
        return {};
    return stateOf(size, s->typographySettings());
}

SelectionFontInfo VisualEquationEditorCore::selectionFontInfo() const
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s)
        return {};
    const FontRef font = s->selectionFont();
    if (!font || !font->typeface())
        return {};
    const gfx::FontStyle style = font->typeface()->style();
    SelectionFontInfo info;
    info.family = font->typeface()->familyName();
    info.bold = isBold(style);
    info.italic = isSlanted(style);
    // The flags are not exclusive: a slanted face of weight 700 sets bold, italic and boldItalic
    // together, and regular is set only when neither trait is present. In fontStyleAvailability,
    // by contrast, bold means bold and upright.
    info.regular = !info.bold && !info.italic;
    info.boldItalic = info.bold && info.italic;
    info.valid = true;
    return info;
}
