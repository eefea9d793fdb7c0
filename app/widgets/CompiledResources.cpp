#include "app/widgets/CompiledResources.h"

#include <QtGlobal>

#include <mutex>

#ifdef TQ_HAVE_ICON_RESOURCES
// Q_INIT_RESOURCE must be used outside any namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(tq_icons);
}
#endif

void ensureCompiledResources()
{
#ifdef TQ_HAVE_ICON_RESOURCES
    static std::once_flag once;
    std::call_once(once, initIconResources);
#endif
}
