#pragma once

// The static tables of the LaTeX palette: 12 categories in tab order, their
// sections and items. The items come from data/latex_palette.txt, turned into
// C++ at build time; they are built at start-up and never change.

#include <QString>
#include <QtGlobal>

// One snippet of the palette.
struct LatexTemplateItem
{
    QString latex;              // inserted verbatim; ends with one space
    QString iconId;             // the item's image set
    const char *name = nullptr; // English display name ("LatexTemplate"), or null
};

struct LatexTemplateSection
{
    const char *title; // translation source in "LatexTemplate"; not displayed
    const LatexTemplateItem *items;
    qint64 count;
};

struct LatexTemplateCategory
{
    const char *name; // the key, also the name of the tab's icon
    const LatexTemplateSection *const *sections;
    qint64 sectionCount;
};

struct LatexTemplateTab
{
    const char *iconName;
    const char *label; // translation source in "TemplateCategoryTabBar"
};

inline constexpr int kLatexTemplateCategoryCount = 12;

extern const LatexTemplateCategory *const latexTemplateCategories[kLatexTemplateCategoryCount];
extern const LatexTemplateTab templateCategoryTabs[kLatexTemplateCategoryCount];
