#include "templates/LatexTemplateTables.h"

// In the order of latexTemplateCategories; each icon name is its category's key.
const LatexTemplateTab templateCategoryTabs[kLatexTemplateCategoryCount] = {
    {"Symbol", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Symbol")},
    {"Fraction", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Fraction")},
    {"Script", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Script")},
    {"Radical", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Radical")},
    {"Integral", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Integral")},
    {"LargeOperator", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Large Operator")},
    {"Bracket", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Bracket")},
    {"Function", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Function")},
    {"Accent", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Accent")},
    {"LimitAndLog", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Limit & Log")},
    {"Operator", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Operator")},
    {"Matrix", QT_TRANSLATE_NOOP("TemplateCategoryTabBar", "Matrix")},
};
