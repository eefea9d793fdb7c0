/*
 * Pins down utf8ToWide and wideToUtf8, which convert between UTF-8 bytes and wide strings holding
 * UTF-16 units. Tables of input and expected output cover well-formed text in both directions,
 * then each direction's handling of malformed input. The directions differ there: bad UTF-8
 * becomes U+FFFD or vanishes, while unpaired surrogates in wide text are dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "tex/core/utils/Utf.h"

namespace {

std::string bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

// Builds the string unit by unit, so surrogates can be placed singly or in the wrong order.
std::wstring units(std::initializer_list<unsigned> u) {
  std::wstring s;
  for (unsigned x : u)
    s.push_back(static_cast<wchar_t>(x));
  return s;
}

struct RoundTrip {
  std::string utf8;
  std::wstring wide;
};

TEST(GraphicsUtf, WellFormedTextConvertsBothWays) {
  const RoundTrip cases[] = {
      {bytes({0x41}), units({0x41})},
      {bytes({0xC3, 0xA9}), units({0xE9})},
      {bytes({0xE2, 0x82, 0xAC}), units({0x20AC})},
      {bytes({0xF0, 0x9F, 0x98, 0x80}), units({0xD83D, 0xDE00})},
      {bytes({0xF0, 0x9D, 0x90, 0x80}), units({0xD835, 0xDC00})},  // U+1D400
      {bytes({0xF4, 0x8F, 0xBF, 0xBF}), units({0xDBFF, 0xDFFF})},  // U+10FFFF
      {bytes({0xEF, 0xBF, 0xBF}), units({0xFFFF})},
      {"", L""},
      {"a\xC3\xA9z", units({'a', 0xE9, 'z'})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToWide(c.utf8), c.wide);
    EXPECT_EQ(wideToUtf8(c.wide), c.utf8);
  }
}

TEST(GraphicsUtf, InputEndsAtFirstZero) {
  // The explicit length is needed: without it the string constructor would itself stop at the zero
  // and the conversion would not be tested.
  EXPECT_EQ(utf8ToWide(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(wideToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(GraphicsUtf, MalformedUtf8BecomesReplacementOrNothing) {
  struct Case {
    std::string in;
    std::wstring out;
  } cases[] = {
      {bytes({0xED, 0xA0, 0x80}), L""},                      // encoded surrogate
      {bytes({0xC3, 0x41}), units({0xFFFD, 0x41})},          // truncated lead
      {bytes({0x41, 0x80, 0x42}), units({0x41, 0xFFFD, 0x42})},  // stray continuation
      {bytes({0xE2, 0x82}), units({0xFFFD})},                // truncated at end
      {bytes({0xC0, 0x80}), units({0xFFFD})},                // overlong NUL
      {bytes({0xE0, 0x80, 0xAF}), units({0xFFFD})},          // overlong '/'
      {bytes({0xF4, 0x90, 0x80, 0x80}), L""},                // above U+10FFFF
      {bytes({0xFF, 0x41}), units({0xFFFD, 0x41})},          // no encoding uses FF
      {bytes({0xC3, 0xA9, 0xA9}), units({0xE9, 0xFFFD})},    // one continuation too many
  };
  for (const auto& c : cases) {
    const std::wstring got = utf8ToWide(c.in);
    EXPECT_EQ(got, c.out);
    EXPECT_EQ(got.find(L'\0'), std::wstring::npos);
  }
}

TEST(GraphicsUtf, UnpairedSurrogatesAreDropped) {
  EXPECT_EQ(wideToUtf8(units({0xD800, 'A'})), "A");
  EXPECT_EQ(wideToUtf8(units({'A', 0xDBFF})), "A");
  EXPECT_EQ(wideToUtf8(units({0xDC41})), "");
  EXPECT_EQ(wideToUtf8(units({'x', 0xDC00, 'y'})), "xy");
  // A pair in reversed order does not combine, so both halves are dropped.
  EXPECT_EQ(wideToUtf8(units({0xDE00, 0xD83D})), "");
}

TEST(GraphicsUtf, WholeCodePointInWideUnitIsAccepted) {
  // On Linux a wchar_t literal can hold a code point above U+FFFF.
  EXPECT_EQ(wideToUtf8(units({0x1F600})), bytes({0xF0, 0x9F, 0x98, 0x80}));
  // A unit beyond U+10FFFF becomes EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(wideToUtf8(units({0x110000})), bytes({0xEF, 0xBF, 0xBD}));
}

}  // namespace
