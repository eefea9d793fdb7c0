/*
 * Splits LaTeX source into tokens and scores one token list against another. latexTokens produces
 * the lists; withoutSpacing and oneSpelling each return a normalised copy, to be applied to both
 * sides before comparing. normalisedEditDistance rates a single pair, while corpusBleu4 pools its
 * counts over a whole set. The functions keep no state between calls.
 */
#include "FormulaScores.h"

#include "recognition/TextRecognitionEngine/tests/CharacterAccuracy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

// Reads the source once from left to right, with whitespace only remembered until the next token
// decides whether it counts. For example, "\text{a b} c" gives \text, {, a, a space, b, } and c:
// the second space falls outside the argument.
std::vector<std::string> latexTokens(const std::string& s) {
    std::vector<std::string> out;
    int depth = 0;
    std::vector<int> textDepths; // brace depths at which a \text argument opened
    // Set by a text command and cleared only by the next {, so a space or the star of
    // \operatorname* in between does not lose the argument.
    bool textPending = false;
    bool space = false;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            space = true;
            ++i;
            continue;
        }
        std::string tok;
        // A lone backslash at the end of the source fails this test and becomes a one-byte token
        // below.
        if (c == '\\' && i + 1 < s.size()) {
            size_t j = i + 1;
            while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j])))
                ++j;
            if (j == i + 1)
                j = i + 2; // a control symbol
            tok = s.substr(i, j - i);
            i = j;
        } else {
            // One UTF-8 character.
            size_t len = 1;
            // The lead byte gives the length. substr() stops at the end of the source, so a
            // truncated character yields a shorter token and the loop then ends.
            if (c >= 0xF0) len = 4;
            else if (c >= 0xE0) len = 3;
            else if (c >= 0xC0) len = 2;
            tok = s.substr(i, len);
            i += len;
        }
        // A run of whitespace gives one space token, and none before a closing brace. This must
        // come before the token updates textDepths, since the space precedes it.
        if (space && !textDepths.empty() && tok != "}")
            out.emplace_back(" ");
        space = false;
        if (tok == "{") {
            ++depth;
            if (textPending)
                textDepths.push_back(depth);
            textPending = false;
        } else if (tok == "}") {
            // Compared before depth is lowered, because the opening brace stored it after raising
            // it. Inner braces thus leave the argument open: in "\text{a{b}c}" only the last }
            // matches the stored 1.
            if (!textDepths.empty() && textDepths.back() == depth)
                textDepths.pop_back();
            --depth;
        } else if (tok == "\\text" || tok == "\\textbf" || tok == "\\textit" || tok == "\\textrm" ||
                   tok == "\\operatorname" || tok == "\\operatorname*" || tok == "\\textsf" || tok == "\\texttt") {
            textPending = true;
        }
        out.push_back(tok);
    }
    return out;
}

std::vector<std::string> withoutSpacing(const std::vector<std::string>& tokens)
{
    static const char* const kSpacing[] = {"\\,",
                                           "\\;",
                                           "\\:",
                                           "\\!",
                                           "\\>",
                                           "\\ ",
                                           "~",
                                           "\\quad",
                                           "\\qquad",
                                           "\\enspace",
                                           "\\thinspace",
                                           "\\medspace",
                                           "\\thickspace",
                                           "\\negthinspace",
                                           "\\negmedspace",
                                           "\\negthickspace"};
    std::vector<std::string> out;
    out.reserve(tokens.size());
    for (const std::string& t : tokens) {
        // Spaces inside text arguments show; the commands do wherever they are,
        // but only as spacing.
        if (std::find(std::begin(kSpacing), std::end(kSpacing), t) == std::end(kSpacing))
            out.push_back(t);
    }
    return out;
}

// Apply it after withoutSpacing: removing a spacing command can bring \not and = together, and
// only neighbours are joined here.
std::vector<std::string> oneSpelling(const std::vector<std::string>& tokens)
{
    std::vector<std::string> out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "\\not" && i + 1 < tokens.size() && tokens[i + 1] == "=") {
            out.push_back("\\neq");
            ++i;
        } else {
            out.push_back(tokens[i] == "\\ne" ? "\\neq" : tokens[i]);
        }
    }
    return out;
}

double normalisedEditDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Also keeps the division below from being by zero. One token missing from a list of four
    // scores 1/4 = 0.25.
    if (a.empty() && b.empty())
        return 0.0;
    return double(editDistance(a, b)) / double(std::max(a.size(), b.size()));
}

// Lists are paired by index, and extra entries in the longer argument are ignored.
double corpusBleu4(const std::vector<std::vector<std::string>>& candidates,
                   const std::vector<std::vector<std::string>>& references) {
    double matches[4] = {0, 0, 0, 0}, totals[4] = {0, 0, 0, 0};
    size_t candLength = 0, refLength = 0;
    for (size_t k = 0; k < candidates.size() && k < references.size(); ++k) {
        const auto& c = candidates[k];
        const auto& r = references[k];
        candLength += c.size();
        refLength += r.size();
        for (size_t n = 1; n <= 4; ++n) {
            std::map<std::vector<std::string>, int> refCounts;
            for (size_t i = 0; i + n <= r.size(); ++i)
                ++refCounts[std::vector<std::string>(r.begin() + long(i), r.begin() + long(i + n))];
            for (size_t i = 0; i + n <= c.size(); ++i) {
                auto it = refCounts.find(std::vector<std::string>(c.begin() + long(i), c.begin() + long(i + n)));
                // Each reference n-gram can be matched only as often as it occurs: candidate "a a
                // a" against "a a" has 2 of 3 single tokens right.
                if (it != refCounts.end() && it->second > 0) {
                    --it->second;
                    matches[n - 1] += 1;
                }
                totals[n - 1] += 1;
            }
        }
    }
    double logSum = 0;
    for (int n = 0; n < 4; ++n) {
        // One n-gram length without a match makes the whole score 0, and log(0) and 0/0 are
        // avoided.
        if (matches[n] == 0 || totals[n] == 0)
            return 0.0;
        logSum += std::log(matches[n] / totals[n]) / 4.0;
    }
    // Only candidates shorter than the references in total are penalised: 8 tokens against 10 give
    // exp(1 - 10/8), about 0.78.
    const double brevity =
        candLength >= refLength || candLength == 0 ? 1.0 : std::exp(1.0 - double(refLength) / double(candLength));
    return brevity * std::exp(logSum);
}
