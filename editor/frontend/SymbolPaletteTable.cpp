// The characters of the insert palette's symbol groups, by action id.
// Look-alikes are deliberate: U+223C not "~", U+2217 not "*", U+22C5 not
// U+00B7, U+2329/U+232A not U+27E8/U+27E9, U+301A/U+301B not U+27E6/U+27E7,
// U+0394 and U+03A9 not the increment and ohm signs.
#include "editor/frontend/PaletteActions.h"

#include <algorithm>
#include <iterator>

namespace PaletteActions {

namespace {

struct SymbolEntry {
    int action;
    char16_t character;
};

// Sorted by action id.
constexpr SymbolEntry symbolTable[] = {
    // group01: relation symbols
    {0, u'\u2264'}, {1, u'\u2265'}, {2, u'\u226a'}, {3, u'\u226b'}, {4, u'\u227a'}, {5, u'\u227b'},
    {6, u'\u22b2'}, {7, u'\u22b3'}, {8, u'\u223c'}, {9, u'\u2248'}, {10, u'\u2243'}, {11, u'\u2245'},
    {12, u'\u2260'}, {13, u'\u2261'}, {14, u'\u225c'}, {15, u'\u2259'}, {16, u'\u2250'}, {17, u'\u221d'},
    // group02: ellipses (its first six items, spacing and alignment marks, insert nothing)
    {24, u'\u2026'}, {25, u'\u22ef'}, {26, u'\u22ee'}, {27, u'\u22f0'}, {28, u'\u22f1'},
    // group04: operators, dots and brackets
    {66, u'\u00b1'}, {67, u'\u2213'}, {68, u'\u00d7'}, {69, u'\u2217'}, {70, u'\u00f7'}, {71, u'\u2295'},
    {72, u'\u2297'}, {73, u'\u2299'}, {74, u'\u22c5'}, {75, u'\u2219'}, {76, u'\u2022'}, {77, u'\u2218'},
    {78, u'\u2329'}, {79, u'\u232a'}, {80, u'\u301a'}, {81, u'\u301b'},
    // group05: arrows
    {82, u'\u2194'}, {83, u'\u2192'}, {84, u'\u2190'}, {85, u'\u2195'}, {86, u'\u2191'}, {87, u'\u2193'},
    {88, u'\u21d4'}, {89, u'\u21d2'}, {90, u'\u21d0'}, {91, u'\u21d5'}, {92, u'\u21d1'}, {93, u'\u21d3'},
    {94, u'\u2922'}, {95, u'\u2197'}, {96, u'\u2199'}, {97, u'\u2921'}, {98, u'\u2198'}, {99, u'\u2196'},
    {100, u'\u21c4'}, {101, u'\u21c6'}, {102, u'\u21cb'}, {103, u'\u21cc'}, {104, u'\u21c0'}, {105, u'\u21bd'},
    {106, u'\u21a6'}, {107, u'\u21b5'},
    // group06: logic
    {108, u'\u2234'}, {109, u'\u2235'}, {110, u'\u220d'}, {111, u'\u2203'}, {112, u'\u2200'}, {113, u'\u00ac'},
    {114, u'\u2227'}, {115, u'\u2228'},
    // group07: sets (items 5 and 6 share the ids of items 3 and 4)
    {116, u'\u2208'}, {117, u'\u2209'}, {118, u'\u222a'}, {119, u'\u2229'}, {120, u'\u2282'}, {121, u'\u2283'},
    {122, u'\u2286'}, {123, u'\u2287'}, {124, u'\u2284'}, {125, u'\u2205'},
    // group08: letter-like and miscellaneous symbols
    {126, u'\u2202'}, {127, u'\u2118'}, {128, u'\u2111'}, {129, u'\u211c'}, {130, u'\u2135'}, {131, u'\u211d'},
    {132, u'\u2124'}, {133, u'\u2102'}, {134, u'\u211a'}, {135, u'\u2115'}, {136, u'\u221e'}, {137, u'\u210f'},
    {138, u'\u019b'}, {139, u'\u2113'}, {140, u'\u2020'}, {141, u'\u0394'}, {142, u'\u2207'}, {143, u'\u03a9'},
    {144, u'\u2127'}, {145, u'\u22c4'}, {146, u'\u2211'}, {147, u'\u220f'}, {148, u'\u2210'}, {149, u'\u222b'},
    {150, u'\u00b0'}, {151, u'\u2220'}, {152, u'\u2221'}, {153, u'\u2222'}, {154, u'\u22a5'}, {155, u'\u2225'},
    {156, u'\u25b3'}, {157, u'\u25a1'}, {158, u'\u25ad'}, {159, u'\u25b1'}, {160, u'\u25cb'},
    // group09: small Greek letters
    {161, u'\u03b1'}, {162, u'\u03b2'}, {163, u'\u03c7'}, {164, u'\u03b4'}, {165, u'\u03b5'}, {166, u'\u03d5'},
    {167, u'\u03c6'}, {168, u'\u03b3'}, {169, u'\u03b7'}, {170, u'\u03b9'}, {171, u'\u03ba'}, {172, u'\u03bb'},
    {173, u'\u03bc'}, {174, u'\u03bd'}, {175, u'\u03bf'}, {176, u'\u03c0'}, {177, u'\u03d6'}, {178, u'\u03b8'},
    {179, u'\u03d1'}, {180, u'\u03c1'}, {181, u'\u03c3'}, {182, u'\u03c2'}, {183, u'\u03c4'}, {184, u'\u03c5'},
    {185, u'\u03c9'}, {186, u'\u03be'}, {187, u'\u03c8'}, {188, u'\u03b6'},
    // group10: capital Greek letters (items 4 and 21 share ids 141 and 143 of group08)
    {189, u'\u0391'}, {190, u'\u0392'}, {191, u'\u03a7'}, {192, u'\u0395'}, {193, u'\u03a6'}, {194, u'\u0393'},
    {195, u'\u0397'}, {196, u'\u0399'}, {197, u'\u039a'}, {198, u'\u039b'}, {199, u'\u039c'}, {200, u'\u039d'},
    {201, u'\u039f'}, {202, u'\u03a0'}, {203, u'\u0398'}, {204, u'\u03a1'}, {205, u'\u03a3'}, {206, u'\u03a4'},
    {207, u'\u03d2'}, {208, u'\u039e'}, {209, u'\u03a8'}, {210, u'\u0396'},
};

} // namespace

char16_t symbolForAction(int action)
{
    const auto *end = std::end(symbolTable);
    const auto *found = std::lower_bound(std::begin(symbolTable), end, action,
                                         [](const SymbolEntry &e, int a) { return e.action < a; });
    return found != end && found->action == action ? found->character : u'\0';
}

} // namespace PaletteActions
