#pragma once

// Scores of recognised LaTeX against the expected source, on LaTeX tokens:
// control words and symbols, single characters; spaces count only inside
// \text arguments, where they show.

#include <string>
#include <vector>

std::vector<std::string> latexTokens(const std::string& source);

// The tokens without the spacing commands (\, \; \quad ~ …) outside text arguments:
// two readings that differ only in spacing read the same formula.
std::vector<std::string> withoutSpacing(const std::vector<std::string>& tokens);

// The tokens with one spelling for what LaTeX defines as one thing: \ne and
// \not= are \neq, so a reading of either is as right as the other.
std::vector<std::string> oneSpelling(const std::vector<std::string>& tokens);

// Levenshtein distance over tokens divided by the longer length (0 when both are empty).
double normalisedEditDistance(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Corpus BLEU-4 (uniform weights, brevity penalty) of candidates against one reference each.
double corpusBleu4(const std::vector<std::vector<std::string>>& candidates,
                   const std::vector<std::vector<std::string>>& references);
