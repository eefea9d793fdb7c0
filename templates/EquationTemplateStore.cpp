#include "templates/EquationTemplateStore.h"

EquationTemplateStore &EquationTemplateStore::instance()
{
    static EquationTemplateStore store;
    return store;
}

bool EquationTemplateStore::initialize()
{
    return false;
}

void EquationTemplateStore::resetConnection()
{
}
