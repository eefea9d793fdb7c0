#pragma once

#include "export/EquationEditorMode.h"
#include "proto/EquationTemplateEntry.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class EditAndPreviewPanel;
class LaTeXEnginePanel;
class QWidget;
class VisualEquationEditorPanel;

// Keeping the current equation as a template, and managing the template
// panel's templates and groups. Every alert is a warning on the parent; a
// failure stores nothing and never runs the completion callback.
namespace EquationTemplateAdd {

void beginAddTemplate(EquationEditorMode mode, EditAndPreviewPanel *latexPage, LaTeXEnginePanel *enginePage,
                      VisualEquationEditorPanel *visualPage, qint64 groupId, QWidget *parent,
                      std::function<void()> onSaved);
void beginModifyTemplate(const EquationTemplateEntry &entry, qint64 groupId, QWidget *parent,
                         std::function<void()> onSaved);
bool deleteTemplate(const EquationTemplateEntry &entry);
void beginAddGroup(EquationEditorMode mode, QWidget *parent, std::function<void(qint64 groupId)> onAdded);
void beginModifyGroup(qint64 groupId, const QString &groupName, EquationEditorMode mode, QWidget *parent,
                      std::function<void()> onSaved);
bool deleteGroup(qint64 groupId);

} // namespace EquationTemplateAdd
