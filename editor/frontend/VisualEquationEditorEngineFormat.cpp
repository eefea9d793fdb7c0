// The engine's tool bar side: Qt values in and out of the core's state
// queries and formatting commands, with a repaint after every change.
#include "editor/frontend/VisualEquationEditorEngine.h"

#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"

namespace {

// Channels go over as fractions from 0 to 1: an opaque QColor(255, 0, 0) becomes red 1, green 0,
// blue 0, alpha 1. The valid flag is set here because readers such as foregroundColor() ignore a
// colour without it.
RgbaColor rgbaOf(const QColor &color)
{
    RgbaColor c;
    c.red = float(color.redF());
    c.green = float(color.greenF());
    c.blue = float(color.blueF());
    c.alpha = float(color.alphaF());
    c.valid = true;
    return c;
}

// An invalid state gives a default-constructed info, and its other fields aren't read.
VisualEquationSizeInfo sizeInfoOf(const TypeSizeState &state)
{
    VisualEquationSizeInfo info;
    if (!state.valid)
        return info;
    info.valid = true;
    info.usePointSize = state.usePointSize;
    const int typeSize = int(state.typeSize);
    // Type sizes 1 to 6 pass through and anything else becomes 0: 3 stays 3, while 9 or -1 gives
    // 0. The range check comes before the cast, so a larger number can't wrap into a valid one.
    info.typeSize = typeSize >= 1 && typeSize <= 6 ? std::uint8_t(typeSize) : 0;
    info.deltaSize = state.deltaSize;
    // The size shown is the effective one, not the adjustment, which travels separately in
    // deltaSize.
    info.pointSize = state.effectivePointSize;
    return info;
}

} // namespace

QColor VisualEquationEditorEngine::foregroundColor() const
{
    if (!core)
        return Qt::black;
    RgbaColor c;
    if (core->hasSelection()) {
        // A selection without a valid colour doesn't fall back to the document's default; it drops
        // through to black below.
        c = core->selectionForegroundColor();
    } else {
        // The default colour is asked for only when the caret has no valid colour of its own.
        c = core->caretForegroundColor();
        if (!c.valid)
            c = core->defaultForegroundColor();
    }
    if (!c.valid)
        return Qt::black;
    return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}

void VisualEquationEditorEngine::setForegroundColor(const QColor &color)
{
    if (!core)
        return;
    // One command with two targets: with a selection the document default stays as it is, and
    // without one only the default changes.
    if (core->hasSelection())
        core->setSelectionForegroundColor(rgbaOf(color));
    else
        core->setDefaultForegroundColor(rgbaOf(color));
    repaint();
}

// Sets the default even while something is selected, unlike setForegroundColor(). The panel uses
// it to apply a stored record's colour.
void VisualEquationEditorEngine::setDefaultForegroundColor(const QColor &color)
{
    if (!core)
        return;
    core->setDefaultForegroundColor(rgbaOf(color));
    repaint();
}

void VisualEquationEditorEngine::applyFont(const QString &family, bool bold, bool italic)
{
    if (!core || family.isEmpty() || !core->hasSelection())
        return;
    // The style is a pair of bits, 1 for bold and 2 for italic: regular is 0, bold italic is 1 + 2
    // = 3.
    core->applyFont(family.toStdString(), (bold ? 1 : 0) + (italic ? 2 : 0));
    repaint();
}

void VisualEquationEditorEngine::applyTypeSizeAction(VisualEquationTypeSizeAction action, double customPointSize)
{
    if (!core)
        return;
    using A = VisualEquationTypeSizeAction;
    // There is no default branch, so a value outside the list changes nothing and only causes the
    // repaint. A new action needs its own case here.
    switch (action) {
    case A::Full: core->applyTypeSizeFull(); break;
    case A::Subscript: core->applyTypeSizeSubscript(); break;
    case A::SubSubscript: core->applyTypeSizeSubSubscript(); break;
    case A::Symbol: core->applyTypeSizeSymbol(); break;
    case A::SubSymbol: core->applyTypeSizeSubSymbol(); break;
    case A::User1: core->applyTypeSizeUser1(); break;
    case A::User2: core->applyTypeSizeUser2(); break;
    case A::ZoomOut: core->shrinkTypeSize(); break;
    case A::ZoomIn: core->growTypeSize(); break;
    case A::ResetSizeAdjustments: core->resetSizeAdjustments(); break;
    // The size argument matters in this case alone. Zero, a negative number or NaN fails the
    // comparison and leaves the sizes as they are.
    case A::CustomPointSize:
        if (customPointSize > 0)
            core->applyPointSize(customPointSize);
        break;
    }
    repaint();
}

VisualEquationSizeInfo VisualEquationEditorEngine::currentSizeInfo() const
{
    if (!core)
        return {};
    // Both sources have the same state type, so the tool bar gets the same kind of answer for a
    // selection and for a bare caret.
    return sizeInfoOf(core->hasSelection() ? core->selectionSizeInfo() : core->caretSizeInfo());
}

VisualEquationFontInfo VisualEquationEditorEngine::selectionFontInfo() const
{
    VisualEquationFontInfo info;
    if (!core || !core->hasSelection())
        return info;
    // The fields are copied only from a valid answer and the valid flag is set last, so callers
    // need to test just that flag.
    const SelectionFontInfo font = core->selectionFontInfo();
    if (!font.valid)
        return info;
    info.family = QString::fromStdString(font.family);
    info.regular = font.regular;
    info.bold = font.bold;
    info.italic = font.italic;
    info.boldItalic = font.boldItalic;
    info.valid = true;
    return info;
}

FontStyleAvailability VisualEquationEditorEngine::fontStyleAvailability(const QString &family) const
{
    if (!core || family.isEmpty())
        return {};
    // The family goes to the core as UTF-8. Without a core or a family the caller gets a
    // default-constructed answer instead.
    return core->fontStyleAvailability(family.toStdString());
}

QStringList VisualEquationEditorEngine::typeSizeDefinitions() const
{
    QStringList list;
    if (!core)
        return list;
    // Entries keep the core's order, so a list read here can be handed back to
    // setTypeSizeDefinitions() in the same order.
    for (const std::string &entry : core->typeSizeDefinitions())
        list.append(QString::fromStdString(entry));
    return list;
}

void VisualEquationEditorEngine::setTypeSizeDefinitions(const QStringList &definitions)
{
    if (!core)
        return;
    // Every entry is passed on in order, empty strings included; nothing is checked or dropped at
    // this level.
    std::vector<std::string> entries;
    entries.reserve(size_t(definitions.size()));
    for (const QString &entry : definitions)
        entries.push_back(entry.toStdString());
    core->setTypeSizeDefinitions(entries);
    repaint();
}

// The fallback is the same 12 points that initialize() gives a new core.
double VisualEquationEditorEngine::equationFontSize() const { return core ? core->equationFontSize() : 12.0; }

// The 0 lets a caller tell a missing core from a real 12 point setting, which equationFontSize()
// can't show.
double VisualEquationEditorEngine::equationFontSizeOrZero() const { return core ? core->equationFontSize() : 0.0; }

// The value isn't range-checked here. applyEquationRecordStyle() limits sizes from stored records
// before calling this.
void VisualEquationEditorEngine::setEquationFontSize(double points)
{
    if (!core)
        return;
    core->setEquationFontSize(points);
    repaint();
}

double VisualEquationEditorEngine::zoomScale() const { return core ? core->zoomScale() : 1.0; }

// The scale is given to both the core and the widget, since zoomScale() reads the core's value
// while the widget has its own zoom. This setter calls setZoom() in place of repaint().
void VisualEquationEditorEngine::setZoomScale(double scale)
{
    if (!core)
        return;
    core->setZoomScale(scale);
    if (editorWidget)
        editorWidget->setZoom(scale);
}

void VisualEquationEditorEngine::setTextRenderSchema(VisualEquationTextRenderSchema schema)
{
    if (!core)
        return;
    // The core knows only a yes or no: Path gives true and any other schema gives false.
    core->setTextRenderSchema(schema == VisualEquationTextRenderSchema::Path);
    repaint();
}

bool VisualEquationEditorEngine::rendersTextAsPath() const { return core && core->rendersTextAsPath(); }
