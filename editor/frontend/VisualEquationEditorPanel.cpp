/*
 * Places the engine's widget in a page and passes calls through to the engine. ensureEngine() is
 * the centre: the constructor, showing, focusing and palette actions all go through it, and after
 * a failed start both pointers are null, so the next such call tries again. The plain forwarding
 * methods don't create an engine; they check the pointer and otherwise return the value the engine
 * itself would give without a core. Caret and selection changes travel the other way, from widget
 * to engine to this panel's signal.
 */
#include "editor/frontend/VisualEquationEditorPanel.h"

#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorEngine.h"

#include "ui/fonts/MathFontCatalog.h"
#include "proto/Schemas.h"

#include <QTimer>
#include <QVBoxLayout>

VisualEquationEditorPanel::VisualEquationEditorPanel(QWidget *parent)
    : QWidget(parent)
{
    // A QWidget subclass doesn't paint a style sheet background by itself; this attribute makes it
    // do so.
    setAttribute(Qt::WA_StyledBackground, true);
    // The class selector keeps the background and the rounded corners on the panel, so the editor
    // inside doesn't inherit them.
    setStyleSheet(QStringLiteral("VisualEquationEditorPanel { background: %1; border-radius: 8px; }")
                      .arg(QStringLiteral("rgb(237, 240, 250)")));
    // The layout has to exist before ensureEngine() at the end, which adds the editor to layout().
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ensureEngine();
}

// Defined here and not in the header because the unique_ptr member needs the complete record type,
// which the header only forward-declares.
VisualEquationEditorPanel::~VisualEquationEditorPanel() = default;

void VisualEquationEditorPanel::ensureEngine()
{
    if (engine)
        return;
    engine = new VisualEquationEditorEngine(this);
    if (engine->initialize() && engine->widget()) {
        // A borrowed pointer: the engine deletes the widget, so editor must be cleared whenever
        // the engine is deleted.
        editor = engine->widget();
        editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout()->addWidget(editor);
        // Focus given to the panel goes on to the editor, so callers needn't know the inner
        // widget.
        setFocusProxy(editor);
        connect(engine, &VisualEquationEditorEngine::cursorSelectionChanged, this,
                &VisualEquationEditorPanel::cursorSelectionChanged);
        return;
    }
    // Deleting the engine also frees whatever a half-finished initialize() had built. The null
    // pointer is what allows another attempt later.
    delete engine;
    engine = nullptr;
    editor = nullptr;
}

void VisualEquationEditorPanel::focusEditor()
{
    ensureEngine();
    // isVisible() is false while any parent is hidden, so a call made for a page in the background
    // doesn't ask for focus.
    if (editor && editor->isVisible() && editor->isEnabled())
        editor->setFocus(Qt::OtherFocusReason);
}

void VisualEquationEditorPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (editor)
        editor->refresh();
    // The zero timer runs once control is back in the event loop, after the current show handling.
    // With the panel as context, the call is dropped if the panel is destroyed first.
    QTimer::singleShot(0, this, [this] {
        ensureEngine();
        if (editor && editor->isVisible() && editor->isEnabled())
            editor->setFocus(Qt::OtherFocusReason);
        // Refreshed again because ensureEngine() may have created the widget only now, after the
        // refresh above was skipped.
        if (editor)
            editor->refresh();
    });
}

bool VisualEquationEditorPanel::isEmpty() const
{
    return !engine || engine->isEmpty();
}

void VisualEquationEditorPanel::insertText(const QString &text)
{
    if (engine)
        engine->insertText(text);
}

void VisualEquationEditorPanel::setMathFont(const QString &displayName)
{
    if (engine)
        engine->setMathFont(displayName);
}

QString VisualEquationEditorPanel::mathFontName() const
{
    // The same default name the engine reports without a core, so a font list looks alike in both
    // cases.
    return engine ? engine->mathFontName() : MathFontCatalog::instance().defaultName;
}


void VisualEquationEditorPanel::performVisualAction(int action)
{
    // A palette pick tries to start a missing engine first, which insertText() and the setters
    // don't do.
    ensureEngine();
    if (engine)
        engine->performVisualAction(action);
}

void VisualEquationEditorPanel::setLayoutMode(int mode)
{
    if (engine)
        engine->setLayoutMode(mode);
}

bool VisualEquationEditorPanel::isDisplayLayout() const
{
    return engine && engine->isDisplayLayout();
}

QByteArray VisualEquationEditorPanel::exportDocument() const
{
    return engine ? engine->exportDocument() : QByteArray();
}

bool VisualEquationEditorPanel::canUndo() const
{
    return engine && engine->canUndo();
}

void VisualEquationEditorPanel::undo()
{
    if (engine)
        engine->undo();
}

void VisualEquationEditorPanel::exportViewState(std::function<void(const QByteArray &)> done,
                                                std::function<void()> failed) const
{
    // Without an engine failed runs before this method returns, so a caller must be ready for it
    // during the call itself.
    if (!engine) {
        if (failed)
            failed();
        return;
    }
    // Both callbacks are the panel's own copies and aren't used again, so they are moved on.
    engine->exportViewState(std::move(done), std::move(failed));
}

bool VisualEquationEditorPanel::isComposingInput() const
{
    // Asked of the widget directly, because input-method state belongs to it and not to the
    // engine.
    return editor && editor->isInputMethodComposing();
}

QColor VisualEquationEditorPanel::foregroundColor() const
{
    return engine ? engine->foregroundColor() : QColor(Qt::black);
}

VisualEquationSizeInfo VisualEquationEditorPanel::currentSizeInfo() const
{
    return engine ? engine->currentSizeInfo() : VisualEquationSizeInfo{};
}

VisualEquationFontInfo VisualEquationEditorPanel::selectionFontInfo() const
{
    return engine ? engine->selectionFontInfo() : VisualEquationFontInfo{};
}

FontStyleAvailability VisualEquationEditorPanel::fontStyleAvailability(const QString &family) const
{
    return engine ? engine->fontStyleAvailability(family) : FontStyleAvailability{};
}

double VisualEquationEditorPanel::equationFontSize() const
{
    return engine ? engine->equationFontSize() : 12.0;
}

double VisualEquationEditorPanel::equationFontSizeOrZero() const
{
    // 0 stands for "no size known", while equationFontSize() answers 12 in the same situation.
    return engine ? engine->equationFontSizeOrZero() : 0.0;
}

bool VisualEquationEditorPanel::rendersTextAsPath() const
{
    return engine && engine->rendersTextAsPath();
}

double VisualEquationEditorPanel::zoomScale() const
{
    return engine ? engine->zoomScale() : 1.0;
}

QStringList VisualEquationEditorPanel::typeSizeDefinitions() const
{
    return engine ? engine->typeSizeDefinitions() : QStringList();
}

void VisualEquationEditorPanel::setForegroundColor(const QColor &color)
{
    if (engine)
        engine->setForegroundColor(color);
}

void VisualEquationEditorPanel::applyFont(const QString &family, bool bold, bool italic)
{
    if (engine)
        engine->applyFont(family, bold, italic);
}

// The custom size is handed on unchecked; the engine ignores it unless the action is
// CustomPointSize and the size is above 0.
void VisualEquationEditorPanel::applyTypeSizeAction(VisualEquationTypeSizeAction action, double customPointSize)
{
    if (engine)
        engine->applyTypeSizeAction(action, customPointSize);
}

void VisualEquationEditorPanel::setEquationFontSize(double points)
{
    if (engine)
        engine->setEquationFontSize(points);
}

void VisualEquationEditorPanel::setTypeSizeDefinitions(const QStringList &definitions)
{
    if (engine)
        engine->setTypeSizeDefinitions(definitions);
}

void VisualEquationEditorPanel::setTextRenderSchema(VisualEquationTextRenderSchema schema)
{
    if (engine)
        engine->setTextRenderSchema(schema);
}

// Without an engine the scale isn't remembered, and zoomScale() goes on answering 1.
void VisualEquationEditorPanel::setZoomScale(double scale)
{
    if (engine)
        engine->setZoomScale(scale);
}
