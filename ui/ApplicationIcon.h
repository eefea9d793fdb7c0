#pragma once

#include <QIcon>
#include <QList>

// The application's own icon, from the PNG set compiled into the program.
// Holds one pixmap per requested size; empty when no image is available.
QIcon applicationIcon();

// The square sizes the icon is requested at, smallest first.
const QList<int> &applicationIconSizes();
