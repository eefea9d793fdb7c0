/*
 * Keeps the inline or display choice in the scene; without one, setting does nothing and the query
 * gives false.
 */
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/TypesetScene.h"

void VisualEquationEditorCore::setLayoutMode(bool display)
{
    if (auto s = scene())
        s->setLayoutMode(display ? 1 : 0);
}

bool VisualEquationEditorCore::isDisplayLayout() const
{
    auto s = scene();
    return s && s->layoutMode == 1;
}
