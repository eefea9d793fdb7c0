#include "tex/parser/handlers/HandlerFamilies.h"

void registerHandlerFamilies(HandlerRegistry& registry) {
  registerAccentHandlers(registry);
  registerComposedLetterHandlers(registry);
  registerArrayHandlers(registry);
  registerCellOptionHandlers(registry);
  registerBoxTransformHandlers(registry);
  registerColourHandlers(registry);
  registerDefinitionHandlers(registry);
  registerDiscardHandlers(registry);
  registerFractionHandlers(registry);
  registerLineBreakHandlers(registry);
  registerFontSwitchHandlers(registry);
  registerTextModeHandlers(registry);
  registerStyleSizeHandlers(registry);
  registerStackingHandlers(registry);
  registerRootArrowHandlers(registry);
  registerLapPhantomHandlers(registry);
}
