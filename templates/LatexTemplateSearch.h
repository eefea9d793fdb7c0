#pragma once

#include "templates/LatexTemplateTables.h"

#include <QList>

// The category of tab `index` (0 to 11); null for any other index.
const LatexTemplateCategory *latexTemplateCategoryAt(int index);

// The items, in table order, whose display name or tab label (translated or
// in English) or one of whose LaTeX command names contains the trimmed text,
// case-insensitive. Icon ids are never searched; a blank text finds nothing.
QList<LatexTemplateItem> searchLatexTemplates(const QString &text);
