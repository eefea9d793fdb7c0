/*
 * Declares the registration functions through which the handler families add their commands to a
 * shared HandlerRegistry, and the one function that runs them all. Each family keeps its handlers
 * private to its source file, so callers depend on these entry points alone.
 */
#pragma once

// The declarations take the registry by reference only, so its full definition is needed just
// where its members are used.
class HandlerRegistry;

// One registration function per family of command handlers; each lives in
// the family's own file.
void registerAtomSpacingHandlers(HandlerRegistry& registry);
void registerComposedRelationHandlers(HandlerRegistry& registry);
void registerAccentHandlers(HandlerRegistry& registry);
void registerComposedLetterHandlers(HandlerRegistry& registry);
void registerArrayHandlers(HandlerRegistry& registry);
void registerCellOptionHandlers(HandlerRegistry& registry);
void registerBoxTransformHandlers(HandlerRegistry& registry);
void registerColourHandlers(HandlerRegistry& registry);
void registerDefinitionHandlers(HandlerRegistry& registry);
void registerDelimiterHandlers(HandlerRegistry& registry);
void registerDiscardHandlers(HandlerRegistry& registry);
void registerFontSwitchHandlers(HandlerRegistry& registry);
void registerLineBreakHandlers(HandlerRegistry& registry);
void registerStyleSizeHandlers(HandlerRegistry& registry);
void registerTextModeHandlers(HandlerRegistry& registry);
void registerFractionHandlers(HandlerRegistry& registry);
void registerStackingHandlers(HandlerRegistry& registry);
void registerRootArrowHandlers(HandlerRegistry& registry);
void registerLapPhantomHandlers(HandlerRegistry& registry);

// Calls each function declared above once, on the same registry.
void registerHandlerFamilies(HandlerRegistry& registry);
