/*
 * Builds the settings of a new document from two fixed lists, type sizes and spacings, each entry
 * a number and a unit in one string. The entries carry no key and are told apart by position
 * alone, so an entry inserted or removed in the middle shifts the meaning of those after it.
 */
#include "editor/frontend/VisualEquationDefaultSetting.h"

namespace {

// Indexed by TypeSize: Full, Subscript, SubSubscript, Symbol, SubSymbol, User1, User2, DeltaIncrement.
const char *const typeSizes[] = {
    "12 points", "58 percentage", "42 percentage", "150 percentage",
    "100 percentage", "75 percentage", "150 percentage", "1 points",
};

// Indexed by the spacing parameters of the typography settings.
const char *const spaces[] = {
    "150 percentage", "150 percentage", "100 percentage", "45 percentage", "25 percentage", "8 percentage",
    "25 percentage", "100 percentage", "100 percentage", "35 percentage", "100 percentage", "8 percentage",
    "5 percentage", "2.5 percentage", "8 percentage", "8 percentage", "100 percentage", "100 percentage",
    "0 percentage", "8 percentage", "17 percentage", "8 percentage", "100 percentage", "12.5 percentage",
    "45 percentage", "5 percentage", "5 percentage", "5 percentage", "5 percentage", "10 percentage",
    "20 percentage", "20 percentage", "20 percentage",
};

} // namespace

EquationModel::GlobalSetting defaultVisualEquationGlobalSetting()
{
    EquationModel::GlobalSetting setting;
    // These strings equal the built-in definitions of VisualEditorTypeSizeDefinitionDialog; change
    // both together, or its Defaults button no longer restores the sizes of a new document.
    for (const char *entry : typeSizes)
        setting.add_typesize(entry);
    for (const char *entry : spaces)
        setting.add_space(entry);
    return setting;
}
