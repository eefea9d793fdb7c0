#pragma once

// Registers the icon resources compiled into a static library. Resources in a
// static library are only linked in when something refers to them, so every
// reader of the asset catalogue calls this first. Safe from any thread.
void ensureCompiledResources();
