#pragma once

// The element base lives with the element library; the core only lays out
// through its virtual operations.
#include "tex/element/Element.h"
