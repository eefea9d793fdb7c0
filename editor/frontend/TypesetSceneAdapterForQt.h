#pragma once

#include "editor/view/EditorFontSet.h"
#include "proto/EquationModel.pb.h"

#include <memory>
#include <utility>

class QMenu;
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

// What a right click at a scene point decides, without running the menu: the
// caret moves as the click moves it and the menu comes back filled (a child
// of the widget). Null when no menu shows: no widget, a point inside the
// selection (which stays), nothing under the point, or no entries.
std::unique_ptr<QMenu> contextMenuAt(TypesetScene &scene, std::pair<double, double> scenePoint);
