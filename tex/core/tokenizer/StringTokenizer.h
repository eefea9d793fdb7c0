#pragma once

#include <cstdint>
#include <string>

namespace tex {

// Splits a narrow string at any of a set of delimiter bytes. Consecutive
// delimiters produce no empty tokens; with returnDelimiters each delimiter is
// a one-character token of its own.
class StringTokenizer {
public:
  StringTokenizer(std::string text, std::string delimiters, bool returnDelimiters);

  // Tokens left from the current position, without moving.
  int32_t countTokens() const;
  // The next token, or an empty string when none is left.
  std::string nextToken();

private:
  bool isDelimiter(char c) const;

  std::string text;
  std::string delimiters;
  bool returnDelimiters;
  int32_t position = 0;
};

}  // namespace tex
