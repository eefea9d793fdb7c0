#include "tex/parser/handlers/HandlerFamilies.h"

void registerHandlerFamilies(HandlerRegistry& registry) {
  registerAtomSpacingHandlers(registry);
  registerComposedRelationHandlers(registry);
  registerDefinitionHandlers(registry);
  registerDelimiterHandlers(registry);
  registerDiscardHandlers(registry);
  registerLineBreakHandlers(registry);
}
