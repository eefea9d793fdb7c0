#pragma once

class HandlerRegistry;

// One registration function per family of command handlers; each lives in
// the family's own file.
void registerDefinitionHandlers(HandlerRegistry& registry);
void registerDiscardHandlers(HandlerRegistry& registry);
void registerFontSwitchHandlers(HandlerRegistry& registry);
void registerLineBreakHandlers(HandlerRegistry& registry);
void registerStyleSizeHandlers(HandlerRegistry& registry);
void registerTextModeHandlers(HandlerRegistry& registry);

void registerHandlerFamilies(HandlerRegistry& registry);
