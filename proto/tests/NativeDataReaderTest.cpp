// The safe entry point for untrusted native data: nesting and size caps.
#include "NativeDataTestSupport.h"
#include "proto/NativeDataReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace testsupport;
namespace NM = EquationModel;

std::string varint(std::uint64_t v) {
  std::string s;
  do {
    unsigned char b = v & 0x7F;
    v >>= 7;
    s.push_back(static_cast<char>(v ? (b | 0x80) : b));
  } while (v);
  return s;
}

// Serialised fractions nested `depth` deep, each holding the next in its
// numerator: Views of kind 16 whose Any value holds Fraction > SubPhrase >
// View. Built outside-in from prefixes so the cost stays linear in depth.
std::string nestedFractions(int depth) {
  const std::string url = "type.googleapis.com/EquationModel.Fraction";
  const std::string core = NativeData::textView().SerializeAsString();
  std::vector<std::string> prefixes;
  std::uint64_t inner = core.size();
  for (int i = 0; i < depth; ++i) {
    const std::uint64_t phrase = 1 + varint(inner).size() + inner;
    const std::uint64_t fraction = 1 + varint(phrase).size() + phrase;
    const std::uint64_t any = 2 + url.size() + 1 + varint(fraction).size() + fraction;
    std::string p = bytes({0x08, 0x10, 0x12}) + varint(any) + bytes({0x0A, int(url.size())}) + url +
                    bytes({0x12}) + varint(fraction) + bytes({0x0A}) + varint(phrase) + bytes({0x0A}) + varint(inner);
    inner = 2 + 1 + varint(any).size() + any;
    prefixes.push_back(std::move(p));
  }
  std::string out;
  out.reserve(inner);
  for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it)
    out += *it;
  out += core;
  EXPECT_EQ(out.size(), inner);
  return out;
}

TEST(NativeDataReader, NestingUpToTheLimitIsAcceptedAndOneMoreIsRefused) {
  NativeData::ReadLimits limits;
  limits.maxDepth = 12;
  NM::View root;
  // 11 fractions plus the innermost text: 12 nested Views.
  EXPECT_TRUE(NativeData::parseNativeData(nestedFractions(11), root, limits));
  EXPECT_EQ(root.view_type(), NM::ViewType_Fraction);

  const auto result = NativeData::parseNativeData(nestedFractions(12), root, limits);
  EXPECT_EQ(result.error, NativeData::ReadError::TooDeep);
  EXPECT_FALSE(result.message.empty());
  EXPECT_EQ(root.ByteSizeLong(), 0u) << "nothing partial is handed out";
}

TEST(NativeDataReader, HostileDepthIsRefusedWithoutRecursing) {
  // Far deeper than any stack would survive in a recursive reader.
  const std::string hostile = nestedFractions(200000);
  NM::View root;
  // Unpacking level by level would copy the ~11 MB below each level again.
  EXPECT_EQ(NativeData::parseNativeData(hostile, root).error, NativeData::ReadError::TooLarge);
  NativeData::ReadLimits noSizeCap;
  noSizeCap.maxUnpackedBytes = SIZE_MAX;
  EXPECT_EQ(NativeData::parseNativeData(hostile, root, noSizeCap).error, NativeData::ReadError::TooDeep);
}

TEST(NativeDataReader, NodeCountIsCapped) {
  NM::SubPhrase phrase;
  for (int i = 0; i < 25; ++i)
    *phrase.add_child() = i % 2 ? fractionView() : textView("x");
  const std::string data = NativeData::packed(phrase).SerializeAsString();
  NM::View root;
  NativeData::ReadLimits limits;
  limits.maxNodes = 20;
  EXPECT_EQ(NativeData::parseNativeData(data, root, limits).error, NativeData::ReadError::TooManyNodes);
  EXPECT_TRUE(NativeData::parseNativeData(data, root));
}

TEST(NativeDataReader, DamagedBytesFailButUnusableNodesDoNot) {
  NM::View root;
  const std::string good = NativeData::packed(NM::LineList()).SerializeAsString();
  for (const std::string& damaged : {good.substr(0, good.size() - 3), bytes({0x12, 0x7F, 0x01}), bytes({0x0F})}) {
    const auto result = NativeData::parseNativeData(damaged, root);
    EXPECT_EQ(result.error, NativeData::ReadError::Malformed);
  }

  NM::SubPhrase phrase;
  *phrase.add_child() = textView("a");
  *phrase.add_child() = mislabelled(NM::ViewType_Fraction, NM::Matrix());
  *phrase.add_child() = textView("b");
  NM::View withBadNode = NativeData::packed(phrase);
  EXPECT_TRUE(NativeData::parseNativeData(withBadNode.SerializeAsString(), root)) << "the phrase reader skips it";
  EXPECT_TRUE(NativeData::checkNativeData(withBadNode));
}

}  // namespace
