/*
 * Checks how a status badge and a theme are read from text. Both fall back to `Default` on an
 * unknown name, but a status still needs its two members to be present as strings.
 */
#include "rest-kit/orvio/Status/Status.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Support/TestDecode.h"
#include "rest-kit/orvio/Theme/Theme.h"

namespace restkit {
namespace {

using testing::decodeText;

TEST(Status, DecodesTitleAndLook) {
    struct Case {
        const char* json;
        const char* title;
        StatusTheme theme;
    };
    // "Live" with a capital falls back to `Default`, since raw names match by exact case. An empty
    // title is accepted and an extra member is ignored.
    const Case cases[] = {
        {R"({"title":"LIVE","theme":"live"})", "LIVE", StatusTheme::Live},
        {R"({"title":"New","theme":"breaking"})", "New", StatusTheme::Default},
        {R"({"title":"x","theme":"Live"})", "x", StatusTheme::Default},
        {R"({"title":"","theme":"default","extra":1})", "", StatusTheme::Default},
    };
    for (const Case& c : cases) {
        auto s = decodeText<Status>(c.json);
        ASSERT_TRUE(s) << c.json;
        EXPECT_EQ(s->title, c.title);
        EXPECT_EQ(s->theme, c.theme) << c.json;
    }
}

TEST(Status, BothMembersAreRequired) {
    // A theme of 1 fails the record, whereas an unknown theme string does not: the fallback covers
    // names, not kinds.
    for (const char* json : {R"({"title":"x"})", R"({"theme":"live"})", R"({"title":null,"theme":"live"})",
                             R"({"title":"x","theme":1})", R"("LIVE")"}) {
        EXPECT_FALSE(decodeText<Status>(json)) << json;
    }
}

TEST(Theme, RawValuesAndTheRecordFallback) {
    EXPECT_EQ(fromRaw<Theme>("light"), Theme::Light);
    EXPECT_EQ(fromRaw<Theme>("default"), Theme::Default);
    EXPECT_FALSE(fromRaw<Theme>("Light"));
    EXPECT_FALSE(fromRaw<Theme>(""));
    EXPECT_EQ(themeFrom(std::string("Light")), Theme::Default);
    EXPECT_EQ(themeFrom(std::nullopt), Theme::Default);
    EXPECT_EQ(toRaw(StatusTheme::Live), "live");
}

}  // namespace
}  // namespace restkit
