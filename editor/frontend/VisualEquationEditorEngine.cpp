/*
 * Puts Qt-typed calls in front of the equation core. initialize() creates the core, its delegate
 * and settings, takes the scene from the core and builds the widget around it; without a core,
 * queries give defaults and edits do nothing. An edit converts its argument to std types, calls
 * the core and ends in repaint(). exportViewState() is the one path that answers through
 * callbacks: the core's results are copied and queued to the application's event loop.
 */
#include "editor/frontend/VisualEquationEditorEngine.h"

#include "editor/frontend/TypesetSceneAdapterForQt.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorDelegate.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"

#include <QCoreApplication>
#include <QMetaObject>

VisualEquationEditorEngine::VisualEquationEditorEngine(QObject *parent)
    : QObject(parent)
{
}

VisualEquationEditorEngine::~VisualEquationEditorEngine()
{
    // The widget goes before the engine lets go of the core whose scene it was built on. If a
    // layout has given it a parent by then, its deletion also takes it off that parent's child
    // list, so it isn't deleted twice.
    delete editorWidget;
    editorWidget = nullptr;
    core.reset();
}

bool VisualEquationEditorEngine::initialize()
{
    if (initialized)
        return true;
    // Looked up before anything is built, so without a font the engine keeps no core and its
    // methods give their no-core answers.
    const std::string mathFont = defaultMathFontPath();
    if (mathFont.empty())
        return false;
    core = std::make_shared<VisualEquationEditorCore>();
    delegate = std::make_shared<VisualEquationEditorDelegate>();
    core->setDelegate(delegate);
    core->setMathFont(mathFont);
    core->setEditable(true);
    core->setTextRenderSchema(false);
    core->setEquationFontSize(12.0);
    core->setDefaultForegroundColor(RgbaColor{0, 0, 0, 1, true});
    core->setLayoutMode(false);
    std::shared_ptr<TypesetScene> scene = core->typesetScene();
    if (!scene)
        return false;
    // Made without a parent; the engine's destructor deletes it. At 96 logical dpi the zoom set
    // next is 96 / 72 = 1.333, which makes 12 pt come out as 16 pixels.
    editorWidget = new TypesetSceneQtWidget(scene, nullptr);
    // A new page shows its points as the screen shows a document's: a 12 pt
    // formula then stands as large as body text.
    editorWidget->setZoom(editorWidget->logicalDpiY() / 72.0);
    attachSceneWidget(scene, editorWidget);
    connect(editorWidget, &TypesetSceneQtWidget::cursorSelectionChanged, this,
            &VisualEquationEditorEngine::cursorSelectionChanged);
    // Set only after every step has succeeded, so a call that returned false isn't taken for a
    // finished one.
    initialized = true;
    return true;
}

void VisualEquationEditorEngine::repaint()
{
    // The core is created before the widget, so a core without a widget is possible and this check
    // covers it.
    if (editorWidget)
        editorWidget->refresh();
}

bool VisualEquationEditorEngine::isEmpty() const
{
    return !core || core->isEmpty();
}

void VisualEquationEditorEngine::insertText(const QString &text)
{
    if (!core || text.isEmpty())
        return;
    core->insertText(text.toStdString());
    repaint();
}

void VisualEquationEditorEngine::performVisualAction(int action)
{
    if (!core)
        return;
    core->performAction(action);
    repaint();
}

void VisualEquationEditorEngine::setLayoutMode(int mode)
{
    if (!core)
        return;
    core->setLayoutMode(mode != 0);
    repaint();
}

bool VisualEquationEditorEngine::isDisplayLayout() const
{
    return core && core->isDisplayLayout();
}

void VisualEquationEditorEngine::setMathFont(const QString &displayName)
{
    if (!core || displayName.isEmpty())
        return;
    // An unknown name gives an empty path, and the return below keeps the current font.
    const QString path = MathFontCatalog::instance().pathFor(displayName);
    if (path.isEmpty())
        return;
    core->setMathFont(path.toStdString());
    repaint();
}

QString VisualEquationEditorEngine::mathFontName() const
{
    const MathFontCatalog &catalog = MathFontCatalog::instance();
    if (!core)
        return catalog.defaultName;
    // The core keeps the font's path, not its display name, so the name is looked up backwards. A
    // path with no name in the catalogue is reported as the default font.
    const QString name = catalog.nameForPath(QString::fromStdString(core->mathFontPath()));
    return name.isEmpty() ? catalog.defaultName : name;
}

QByteArray VisualEquationEditorEngine::exportDocument() const
{
    if (!core)
        return {};
    const std::vector<uint8_t> bytes = core->exportDocument();
    // The length is passed explicitly, so zero bytes inside the data are kept. The array makes its
    // own copy, as the vector ends with this call.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

namespace {

std::vector<uint8_t> byteVector(const QByteArray &bytes)
{
    // Copies byte by byte into unsigned values: a char holding 0xff arrives as 255, whatever the
    // sign of char.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

void VisualEquationEditorEngine::loadDocument(const QByteArray &bytes)
{
    if (!core || bytes.isEmpty())
        return;
    core->loadDocument(byteVector(bytes));
    repaint();
}

void VisualEquationEditorEngine::insertModelData(const QByteArray &bytes)
{
    if (!core || bytes.isEmpty())
        return;
    core->insertModelData(byteVector(bytes));
    repaint();
}

bool VisualEquationEditorEngine::canUndo() const
{
    return core && core->canUndo();
}

void VisualEquationEditorEngine::undo()
{
    // With nothing to undo, neither the core nor the widget is touched.
    if (!core || !core->canUndo())
        return;
    core->undo();
    repaint();
}

namespace {

// Runs the call later on the main thread. The application object is the
// context: the call owns what it uses and is dropped, not run on a dead
// receiver, if the application goes first.
void postToMainThread(std::function<void()> call)
{
    // Without an application object there is no event loop to post to, and the call is dropped.
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

} // namespace

void VisualEquationEditorEngine::exportViewState(std::function<void(const QByteArray &)> done,
                                                 std::function<void()> failed) const
{
    if (!core) {
        if (failed)
            failed();
        return;
    }
    // Both lambdas hold their own copies of the callbacks and don't capture the engine, so a late
    // answer needs no live engine.
    core->exportViewState(
        [done](const std::vector<uint8_t> &bytes) {
            if (!done)
                return;
            // The posted call runs after this lambda has returned, so it must carry its own bytes
            // and not the reference. Capturing the QByteArray afterwards shares the data and
            // doesn't copy it again.
            QByteArray copy(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
            postToMainThread([done, copy] { done(copy); });
        },
        [failed] {
            if (failed)
                postToMainThread([failed] { failed(); });
        });
}
