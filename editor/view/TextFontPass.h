#pragma once
// The passes that turn a Text's stored fragments into the fragments it lays
// out: a font for every character (function names upright, then the font of
// the character's class or a fallback face), then colours and sizes.

#include <memory>
#include <vector>

#include "editor/view/Fragment.h"

class TypesetScene;
class SizeInfo;
struct TextColor;
namespace gfx {
class Font;
}

// Appends f, merged into the list's last fragment when both are unmarked and
// equal; fragments without characters are skipped.
void appendMerged(std::vector<Fragment>& list, Fragment f);

// Appends the characters of f with their fonts.
void appendWithFonts(TypesetScene& scene, const Fragment& f, std::vector<Fragment>& list);

// The font the editor's own fonts give each character of f where it stands,
// as if f named none.
std::vector<std::shared_ptr<const gfx::Font>> ownFontsOf(TypesetScene& scene, const Fragment& f);

class AttributeString;
struct AtomGap;
// Appends the fragments, the characters with room around them on their own,
// one room per character (none when rooms is empty).
void appendWithRooms(AttributeString& out, const std::vector<Fragment>& fragments, const std::vector<AtomGap>& rooms);

// Fragments without a colour take the run's, those without a size its size.
std::vector<Fragment> withColorsAndSizes(std::vector<Fragment> list, const TextColor& color,
                                         const std::shared_ptr<SizeInfo>& size);
