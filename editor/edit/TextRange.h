#pragma once
// Operations on everything between two carets: inside one run, between runs
// of one phrase (constructs taken whole), or over rows of one pile.

#include <utility>

#include "editor/view/TextCursor.h"
#include "proto/EquationModel.pb.h"

// The model of the range, first end before last: a Text, a SubPhrase or a
// LineList. False (out untouched) when the ends form no range in that order.
bool rangeToModel(TextCursor first, TextCursor last, EquationModel::View& out);

// Whether a scene point lies on the selected part of the scene.
bool rangeContainsPoint(TextCursor first, TextCursor last, std::pair<double, double> point);
