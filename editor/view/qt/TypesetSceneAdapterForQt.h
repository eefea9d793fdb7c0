#pragma once

#include "editor/view/EditorFontSet.h"
#include "proto/EquationModel.pb.h"

#include <memory>

class QObject;
class TypesetScene;

// A scene whose host is a TypesetSceneQtWidget: built with its math font
// and initialised, or empty when the math font or the first line cannot be
// made.
std::shared_ptr<TypesetScene> createQtTypesetScene(EquationModel::GlobalSetting setting, EditorFontSet fontSet,
                                                   int textRenderMode);

// Makes the widget the host of a scene made by createQtTypesetScene; nothing
// for other scenes or a null widget.
void attachSceneWidget(const std::shared_ptr<TypesetScene> &scene, QObject *widget);
