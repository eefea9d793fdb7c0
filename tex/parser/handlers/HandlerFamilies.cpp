/*
 * Fills one HandlerRegistry with the commands of every handler family by passing the same registry
 * to each family's registration function in turn. A new family needs its declaration in the header
 * and a call here; without the call, this function leaves its commands out.
 */
#include "tex/parser/handlers/HandlerFamilies.h"

void registerHandlerFamilies(HandlerRegistry& registry) {
  registerAtomSpacingHandlers(registry);
  registerComposedRelationHandlers(registry);
  registerAccentHandlers(registry);
  registerComposedLetterHandlers(registry);
  registerArrayHandlers(registry);
  registerCellOptionHandlers(registry);
  registerBoxTransformHandlers(registry);
  registerColourHandlers(registry);
  registerDefinitionHandlers(registry);
  registerDelimiterHandlers(registry);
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
