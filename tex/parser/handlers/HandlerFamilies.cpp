#include "tex/parser/handlers/HandlerFamilies.h"

void registerHandlerFamilies(HandlerRegistry& registry) {
  registerAccentHandlers(registry);
  registerComposedLetterHandlers(registry);
  registerBoxTransformHandlers(registry);
  registerColourHandlers(registry);
  registerDefinitionHandlers(registry);
  registerDiscardHandlers(registry);
  registerFractionHandlers(registry);
  registerLineBreakHandlers(registry);
  registerStackingHandlers(registry);
  registerRootArrowHandlers(registry);
  registerLapPhantomHandlers(registry);
}
