#pragma once

#include "proto/EquationModel.pb.h"

// The type sizes and spacings of a new visual-editor document.
EquationModel::GlobalSetting defaultVisualEquationGlobalSetting();
