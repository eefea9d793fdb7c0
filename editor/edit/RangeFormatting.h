#pragma once
// Formatting everything between two carets (first end before last) and
// asking whether it has one font, colour or size. Constructs inside the
// range are formatted and asked whole. No undo step is recorded.

#include "editor/view/TextCursor.h"
#include "editor/view/View.h"

void applyFontToRange(TextCursor first, TextCursor last, FontRef font);
void applyColorToRange(TextCursor first, TextCursor last, TextColor color);
void applySizeInfoToRange(TextCursor first, TextCursor last, SizeInfo size);

// True when the whole range has one value, written to out. The font output
// is also meaningful on false: null when parts differ, the earlier parts'
// font when only the last part has none of its own.
bool rangeFont(TextCursor first, TextCursor last, FontRef& out);
bool rangeColor(TextCursor first, TextCursor last, TextColor& out);
bool rangeSizeInfo(TextCursor first, TextCursor last, SizeInfo& out);
