/*
 * Checks the soft members of Message, alone and in a list, and the raw texts of MessagesAppId.
 */
#include "rest-kit/orvio/Message/Message.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;

TEST(Message, SoftMembers) {
    // In the first message the text "5" leaves the id absent, and the second link, which has no
    // href, empties the list of links. The second message has one good link and keeps it.
    auto list = decodeText<std::vector<Message>>(
        R"([{"id":"5","interval":30,"count":2,"title":"T","links":[{"href":"/a"},{"title":"no href"}]},{"id":7,"links":[{"href":"/a"}]}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_FALSE((*list)[0].messageId);
    EXPECT_EQ((*list)[0].interval, 30.0);
    EXPECT_EQ((*list)[0].count, 2u);
    EXPECT_TRUE((*list)[0].links.empty());
    EXPECT_EQ((*list)[1].messageId, 7u);
    EXPECT_EQ((*list)[1].links.size(), 1u);
    EXPECT_TRUE(decodeText<std::vector<Message>>("[]")->empty());
    EXPECT_FALSE(decodeText<std::vector<Message>>("{}"));
    // An empty object is a valid message, so the text "x" is what fails this list.
    EXPECT_FALSE(decodeText<std::vector<Message>>(R"([{},"x"])"));
}

TEST(MessagesAppId, RawValues) {
    EXPECT_EQ(fromRaw<MessagesAppId>("bexil"), MessagesAppId::Jexbexil);
    EXPECT_EQ(toRaw(MessagesAppId::OrvioInternational), "orvio int");
    EXPECT_FALSE(fromRaw<MessagesAppId>("Orvio"));
}

}  // namespace
}  // namespace restkit
