#include "editor/frontend/VisualEquationEditorEngine.h"

#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/qt/TypesetSceneAdapterForQt.h"
#include "editor/view/qt/TypesetSceneQtWidget.h"

#include "app/fonts/MathFontCatalog.h"

VisualEquationEditorEngine::VisualEquationEditorEngine(QObject *parent)
    : QObject(parent)
{
}

VisualEquationEditorEngine::~VisualEquationEditorEngine()
{
    delete editorWidget;
    editorWidget = nullptr;
    core.reset();
}

bool VisualEquationEditorEngine::initialize()
{
    if (initialized)
        return true;
    const std::string mathFont = defaultMathFontPath();
    if (mathFont.empty())
        return false;
    core = std::make_shared<VisualEquationEditorCore>();
    core->setMathFont(mathFont);
    core->setEditable(true);
    std::shared_ptr<TypesetScene> scene = core->typesetScene();
    if (!scene)
        return false;
    editorWidget = new TypesetSceneQtWidget(scene, nullptr);
    attachSceneWidget(scene, editorWidget);
    connect(editorWidget, &TypesetSceneQtWidget::cursorSelectionChanged, this,
            &VisualEquationEditorEngine::cursorSelectionChanged);
    initialized = true;
    return true;
}

void VisualEquationEditorEngine::repaint()
{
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

void VisualEquationEditorEngine::setMathFont(const QString &displayName)
{
    if (!core || displayName.isEmpty())
        return;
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
    const QString name = catalog.nameForPath(QString::fromStdString(core->mathFontPath()));
    return name.isEmpty() ? catalog.defaultName : name;
}
