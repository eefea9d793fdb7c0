#pragma once

#include <QFont>
#include <QStringList>

// The installed sans-serif CJK families, most preferred first.
QStringList installedSansCjkFamilies();

// The font with those families behind its own.
QFont withSansCjkFallback(QFont font);

// Puts those families behind the application font's own, so that Chinese
// text the font lacks falls back to a plain sans face rather than to
// whatever the system sorts first (often a calligraphic Kai face).
void preferSansCjkFallback();
