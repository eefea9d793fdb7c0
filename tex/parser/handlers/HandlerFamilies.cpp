#include "tex/parser/handlers/HandlerFamilies.h"

void registerHandlerFamilies(HandlerRegistry& registry) {
  registerDefinitionHandlers(registry);
  registerDiscardHandlers(registry);
  registerLineBreakHandlers(registry);
  registerFontSwitchHandlers(registry);
  registerTextModeHandlers(registry);
  registerStyleSizeHandlers(registry);
}
