#include "tex/parser/handlers/HandlerFamilies.h"

void registerHandlerFamilies(HandlerRegistry& registry) {
  registerAccentHandlers(registry);
  registerComposedLetterHandlers(registry);
  registerDefinitionHandlers(registry);
  registerDiscardHandlers(registry);
  registerLineBreakHandlers(registry);
}
