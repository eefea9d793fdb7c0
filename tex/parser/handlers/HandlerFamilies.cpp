#include "tex/parser/handlers/HandlerFamilies.h"

void registerHandlerFamilies(HandlerRegistry& registry) {
  registerArrayHandlers(registry);
  registerCellOptionHandlers(registry);
  registerDefinitionHandlers(registry);
  registerDiscardHandlers(registry);
  registerLineBreakHandlers(registry);
}
