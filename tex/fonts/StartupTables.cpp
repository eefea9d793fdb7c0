/*
 * Holds the constant tables the font code looks things up in: font parameters, script character
 * maps, command names and keyword maps. Each accessor keeps its table in a function-local static,
 * so the table is built on the first call, even one made from another file's static initializer,
 * and later calls return the same object. resourceRoot and columnTypes hand out mutable references
 * instead: a write through one is seen by every later caller, and synchronizing threads is left to
 * the callers.
 */
#include "tex/fonts/StartupTables.h"

#include <cmath>

namespace tex {

const std::map<std::string, float, std::less<>>& fontParameterTable() {
    // The transparent comparator std::less<> lets find() take a string_view or literal without
    // building a std::string.
    static const std::map<std::string, float, std::less<>> table{
        {"num1", 0.676508f},          {"num2", 0.393732f},          {"num3", 0.443731f},
        {"denom1", 0.685951f},        {"denom2", 0.344841f},        {"sup1", 0.412892f},
        {"sup2", 0.362892f},          {"sup3", 0.288889f},          {"sub1", 0.15f},
        {"sub2", 0.247217f},          {"supdrop", 0.386108f},       {"subdrop", 0.05f},
        {"axisheight", 0.25f},        {"defaultrulethickness", 0.039999f},
        {"delim1", 2.39f},            {"delim2", 1.01f},
        {"bigopspacing1", 0.111112f}, {"bigopspacing2", 0.166667f}, {"bigopspacing3", 0.2f},
        {"bigopspacing4", 0.6f},      {"bigopspacing5", 0.1f},
    };
    return table;
}

const std::map<std::string, float, std::less<>>& scriptFontParameterTable(int level) {
    // cmsy7 and cmsy5, and the rule thickness of cmex7 (amsfonts sets scripts'
    // large symbols from it); the big-operator spacings stay cmex10's.
    static const std::map<std::string, float, std::less<>> script{
        {"num1", 0.732313f},    {"num2", 0.383903f},     {"num3", 0.471205f}, {"denom1", 0.75215f},
        {"denom2", 0.344214f},  {"sup1", 0.502543f},     {"sup2", 0.431115f}, {"sup3", 0.285714f},
        {"sub1", 0.142858f},    {"sub2", 0.285714f},     {"supdrop", 0.353171f}, {"subdrop", 0.071428f},
        {"axisheight", 0.25f},    {"delim1", 1.7f},        {"delim2", 1.157143f},
        {"defaultrulethickness", 0.048571f},
    };
    static const std::map<std::string, float, std::less<>> scriptScript{
        {"num1", 0.925241f},    {"num2", 0.387464f},     {"num3", 0.504132f}, {"denom1", 1.025241f},
        {"denom2", 0.531909f},  {"sup1", 0.503555f},     {"sup2", 0.403555f}, {"sup3", 0.294446f},
        {"sub1", 0.2f},         {"sub2", 0.4f},          {"supdrop", 0.494446f}, {"subdrop", 0.1f},
        {"axisheight", 0.25f},    {"delim1", 1.98f},       {"delim2", 1.42f},
        {"defaultrulethickness", 0.048571f},
    };
    // Levels such as 0 or 3 get this empty map, so a lookup simply misses and the caller needs no
    // null check.
    static const std::map<std::string, float, std::less<>> none;
    return level == 1 ? script : level == 2 ? scriptScript : none;
}

const std::unordered_map<uint16_t, char>& unicodeSubscriptMap() {
    // The lambda runs once and lets the map be filled by a loop yet stay const afterwards.
    static const std::unordered_map<uint16_t, char> map = [] {
        std::unordered_map<uint16_t, char> m;
        // The subscript digits are contiguous, so the digit is the offset: i = 7 maps 0x2087 to
        // '7'.
        for (int i = 0; i < 10; ++i) m[static_cast<uint16_t>(0x2080 + i)] = static_cast<char>('0' + i);
        m[0x208A] = '+';
        m[0x208B] = '-';
        m[0x208C] = '=';
        m[0x208D] = '(';
        m[0x208E] = ')';
        return m;
    }();
    return map;
}

const std::unordered_map<uint16_t, char>& unicodeSuperscriptMap() {
    static const std::unordered_map<uint16_t, char> map = [] {
        // Superscript 1, 2 and 3 lie in Latin-1, away from the block at 0x2070, so they are listed
        // by hand and the loop starts at 4. Starting it at 1 would add 0x2071 to 0x2073, which are
        // not those digits.
        std::unordered_map<uint16_t, char> m{{0x2070, '0'}, {0x00B9, '1'}, {0x00B2, '2'}, {0x00B3, '3'}};
        for (int i = 4; i < 10; ++i) m[static_cast<uint16_t>(0x2070 + i)] = static_cast<char>('0' + i);
        m[0x207A] = '+';
        m[0x207B] = '-';
        m[0x207C] = '=';
        m[0x207D] = '(';
        m[0x207E] = ')';
        m[0x207F] = 'n';
        return m;
    }();
    return map;
}

const std::unordered_set<std::wstring>& firstPassSingleArgCommands() {
    static const std::unordered_set<std::wstring> set{L"dynamic", L"Text",     L"Textit",
                                                      L"Textbf",  L"Textitbf", L"externalFont"};
    return set;
}

const std::map<std::string, FontCharChild>& fontCharChildReaders() {
    static const std::map<std::string, FontCharChild> map{{"Kern", FontCharChild::Kern},
                                                          {"Lig", FontCharChild::Lig},
                                                          {"NextLarger", FontCharChild::NextLarger},
                                                          {"Extension", FontCharChild::Extension}};
    return map;
}

const std::map<std::string, int>& textStyleRangeKinds() {
    static const std::map<std::string, int> map{{"numbers", 0}, {"capitals", 1}, {"small", 2}, {"unicode", 3}};
    return map;
}

// Assigning through the reference changes the root for the whole process; a copy taken earlier
// keeps the old path.
std::string& resourceRoot() {
    static std::string root = "res";
    return root;
}

std::map<std::wstring, std::wstring>& columnTypes() {
    static std::map<std::wstring, std::wstring> types;
    return types;
}

// atan(1) is a quarter of pi. Static initializers in other files must not count on this value
// being set yet.
const double pi = 4.0 * std::atan(1.0);

}  // namespace tex
