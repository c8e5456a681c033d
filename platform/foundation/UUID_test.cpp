#include "foundation/UUID.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace foundation {
namespace {

TEST(UUID, RandomIsUpperCaseVersion4AndDistinct) {
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = UUID::random().text();
        EXPECT_TRUE(std::regex_match(text, shape)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UUID, ZeroAndParsing) {
    EXPECT_EQ(UUID::zero().text(), "00000000-0000-0000-0000-000000000000");
    const auto parsed = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(parsed->bytes()[0], 0xE6);
    EXPECT_EQ(parsed->bytes()[15], 0x5F);
    EXPECT_EQ(UUID::parse(parsed->text()), parsed);
    EXPECT_NE(*parsed, UUID::zero());

    const UUID random = UUID::random();
    EXPECT_EQ(UUID::parse(random.text()), random);

    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5G", "E621E1F8-C36C-495A-93FC0-C247A3E6E5F",
                            " E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0"}) {
        EXPECT_FALSE(UUID::parse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace foundation
