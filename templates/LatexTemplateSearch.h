#pragma once

#include "templates/LatexTemplateTables.h"

#include <QList>

// The category of tab `index` (0 to 11); null for any other index.
const LatexTemplateCategory *latexTemplateCategoryAt(int index);

// The items whose display name, translated or in English, contains the
// trimmed text (case-insensitive), in table order. Snippets, icon ids and
// titles are never searched; a blank text finds nothing.
QList<LatexTemplateItem> searchLatexTemplates(const QString &text);
