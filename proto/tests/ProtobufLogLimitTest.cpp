/*
 * Checks that a flood of protobuf parse errors from one place reaches the installed callback only
 * up to a fixed count, followed by one closing notice. The callback appends to a local vector, and
 * the test counts and reads those lines.
 */
#include "proto/EquationModel.pb.h"
#include "proto/ProtobufLogLimit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A GlobalSetting whose one string is not UTF-8: protobuf refuses it and logs.
std::string settingWithBadText()
{
    EquationModel::GlobalSetting setting;
    setting.add_typesize("12pt");
    std::string bytes = setting.SerializeAsString();
    // Overwriting the last two characters keeps the length prefix true, so the message is still
    // well framed and only the UTF-8 check can fail.
    bytes[bytes.size() - 2] = char(0xC3);  // a lead byte with no continuation
    bytes[bytes.size() - 1] = char(0x28);
    return bytes;
}

TEST(ProtobufLogLimit, HostileDataCannotFloodTheLog)
{
    std::vector<std::string> lines;
    protolog::installProtobufLogLimit([&lines](const std::string &line) { lines.push_back(line); });
    const std::string bytes = settingWithBadText();
    for (int i = 0; i < 50; ++i) {
        EquationModel::GlobalSetting parsed;
        EXPECT_FALSE(parsed.ParseFromString(bytes));
    }
    // Fifty failures leave the permitted messages plus one notice. The loop below indexes lines,
    // so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), std::size_t(protolog::kMessagesPerSite + 1));
    for (int i = 0; i < protolog::kMessagesPerSite; ++i)
        EXPECT_NE(lines[std::size_t(i)].find("invalid UTF-8"), std::string::npos) << lines[std::size_t(i)];
    EXPECT_NE(lines.back().find("further messages from here are dropped"), std::string::npos) << lines.back();

    // Installing again starts the counts afresh.
    lines.clear();
    protolog::installProtobufLogLimit([&lines](const std::string &line) { lines.push_back(line); });
    EquationModel::GlobalSetting parsed;
    EXPECT_FALSE(parsed.ParseFromString(bytes));
    EXPECT_EQ(lines.size(), 1u);
    // The callback refers to the local vector, so it is replaced before that vector goes out of
    // scope.
    protolog::installProtobufLogLimit();
}

} // namespace
