#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Character accuracy of recognised text, for the tests and the benchmarks.

// Code points of a UTF-8 text, spaces dropped (the models often merge or
// split spaces, which is not what is measured) and full-width forms of ASCII
// characters (U+FF01..U+FF5E) taken as the ASCII ones.
inline std::u32string letters(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + size_t(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        if (cp >= 0xFF01 && cp <= 0xFF5E)
            cp -= 0xFEE0;
        if (cp != U' ' && cp != U'\u3000')
            out.push_back(cp);
        i += size_t(n);
    }
    return out;
}

// Levenshtein distance between two sequences (code points, tokens).
template <class Sequence>
size_t editDistance(const Sequence& a, const Sequence& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

// Share of the expected characters that the recognised text gets right
// (1 − edit distance / expected length).
inline double accuracy(const std::string& expected, const std::string& got) {
    const std::u32string a = letters(expected), b = letters(got);
    return 1.0 - double(editDistance(a, b)) / double(std::max<size_t>(a.size(), 1));
}
