#include "app/window/EquationTemplateAdd.h"

namespace EquationTemplateAdd {

void beginAddTemplate(EquationEditorMode, EditAndPreviewPanel *, LaTeXEnginePanel *, VisualEquationEditorPanel *,
                      qint64, QWidget *, std::function<void()>)
{
}

void beginModifyTemplate(const EquationTemplateEntry &, qint64, QWidget *, std::function<void()>)
{
}

bool deleteTemplate(const EquationTemplateEntry &)
{
    return false;
}

void beginAddGroup(EquationEditorMode, QWidget *, std::function<void(qint64)>)
{
}

void beginModifyGroup(qint64, const QString &, EquationEditorMode, QWidget *, std::function<void()>)
{
}

bool deleteGroup(qint64)
{
    return false;
}

} // namespace EquationTemplateAdd
