#pragma once

#include <QStringList>

// The installed sans-serif CJK families, most preferred first.
QStringList installedSansCjkFamilies();

// Puts those families behind the application font's own, so that Chinese
// text the font lacks falls back to a plain sans face rather than to
// whatever the system sorts first (often a calligraphic Kai face).
void preferSansCjkFallback();
