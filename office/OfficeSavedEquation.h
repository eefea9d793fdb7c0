#pragma once
// The equation an office object hands over for editing: its saved bytes hold
// an UpdateEquationMessage, framed or bare, whose `meta` is the record.

#include "proto/Schemas.h"

#include <QByteArray>

// The payload when `data` is a whole typed frame, else `data` itself. The
// frame's type name is not compared.
QByteArray savedMessageBytes(const QByteArray &data);

// The record inside the saved bytes, or the new-equation record when there
// is none (empty data, no message, empty `meta`, a `meta` that does not parse).
OvexIM::Node::Equation equationFromSavedData(const QByteArray &data);
