// Links: the initialisers, equality without user information, typed reads of the user information, and the play
// link of a catalogue video with its spoken text.
#include "shared/Routing/JEXLink.h"

#include <gtest/gtest.h>

#include "shared/Testing/RoutingTestSupport.h"
#include "shared/Utilities/StringExtensions.h"

namespace orvio {
namespace {

using Text = std::optional<std::string>;

// Checks which fields each way of making a link fills in. The title forms copy the title into the
// spoken text, and an absent title leaves both absent rather than empty.
TEST(JEXLink, InitialisersFillTheSpokenTextFromTheTitle) {
    struct Case {
        const char* name;
        JEXLink link;
        Text image, title, spoken;
        bool hasUserInfo;
    };
    // The last row gives a spoken text that differs from its title, which shows that the full
    // constructor takes both as they are.
    const Case cases[] = {
        {"path", JEXLink("/a"), {}, {}, {}, false},
        {"title", JEXLink::withTitle("/a", "T"), {}, "T", "T", false},
        {"no title", JEXLink::withTitle("/a", std::nullopt), {}, {}, {}, false},
        {"title and image", JEXLink::withTitle("/a", "T", "icon/vector"), "icon/vector", "T", "T", false},
        {"user info", JEXLink::withUserInfo("/a", std::int64_t{42}), {}, {}, {}, true},
        {"title and user info", JEXLink::withTitleAndUserInfo("/a", "T", true), {}, "T", "T", true},
        {"all", JEXLink("/a", "img", "T", "spoken", std::string("x")), "img", "T", "spoken", true},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since the checks below share the same lines for each
        // case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.link.path(), "/a");
        EXPECT_EQ(c.link.imageResource(), c.image);
        EXPECT_EQ(c.link.title(), c.title);
        EXPECT_EQ(c.link.accessibilityText(), c.spoken);
        EXPECT_EQ(c.link.userInfo.has_value(), c.hasUserInfo);
    }
}

// Pins the fields that equality looks at by changing one at a time. Two links to the same path
// stay equal even when their user information differs in type as well as value.
TEST(JEXLink, EqualityIgnoresUserInfoAndTellsAbsentFromEmpty) {
    EXPECT_EQ(JEXLink::withUserInfo("/a", std::int64_t{1}), JEXLink::withUserInfo("/a", std::string("other")));
    EXPECT_EQ(JEXLink::withTitle("/a", "T"), JEXLink("/a", std::nullopt, "T", "T", {}));
    // An absent title and an empty one must stay apart, so the optionals are compared themselves
    // rather than their text with a default.
    EXPECT_NE(JEXLink::withTitle("/a", std::nullopt), JEXLink::withTitle("/a", ""));
    EXPECT_NE(JEXLink("/a", "i", "T", "T", {}), JEXLink("/a", std::nullopt, "T", "T", {}));
    EXPECT_NE(JEXLink("/a", std::nullopt, "T", "S", {}), JEXLink::withTitle("/a", "T"));
    // Paths are compared with case, so "/a" and "/A" are different links.
    EXPECT_NE(JEXLink("/a"), JEXLink("/A"));
}

// The typed read relies on std::any_cast, which does no conversion: the reader has to name the
// very type that was stored.
TEST(JEXLink, UserInfoIsReadByItsExactType) {
    const JEXLink link = JEXLink::withUserInfo("/watchlist/add", std::int64_t{42});
    ASSERT_NE(link.userInfoAs<std::int64_t>(), nullptr);
    EXPECT_EQ(*link.userInfoAs<std::int64_t>(), 42);
    // 42 would fit an int, yet the read gives null because the stored type is std::int64_t. This
    // is why callers wrap such ids explicitly.
    EXPECT_EQ(link.userInfoAs<int>(), nullptr);
    EXPECT_EQ(link.userInfoAs<std::string>(), nullptr);
    // Copying a std::any copies the value it holds, so replacing the copy's value leaves the
    // original's id in place.
    JEXLink copy = link;
    copy.userInfo = testing::referrer();
    EXPECT_NE(copy.userInfoAs<analytics::LinkReferrer>(), nullptr);
    EXPECT_NE(link.userInfoAs<std::int64_t>(), nullptr) << "copies keep their own user information";
}

// The base video has both selfHref and houseNumber, so toPlayLink gives a link for it unless a
// test removes one of them. Without a duration, the spoken text loses that whole clause.
restkit::Video video(std::optional<restkit::OrvioSubtype> subtype, bool withDuration = true) {
    restkit::Video::Fields f;
    f.selfHref = "/video/zw1234a001s00";
    f.houseNumber = "ZW1234A001S00";
    f.subtype = subtype;
    f.displayTitle = "Title";
    f.displaySubtitle = "Episode 1";
    if (withDuration) f.displayDurationAccessible = "24 minutes";
    return restkit::Video(std::move(f));
}

// Runs toPlayLink over the choices that change its wording: progress, play flag, audio description
// and live stream.
TEST(PlayLink, WatchOrResumeWithTheSpokenText) {
    using restkit::OrvioSubtype;
    struct Case {
        const char* name;
        restkit::Video video;
        PlayLinkOptions options;
        std::string path, title, spoken;
    };
    // In the hours row, 3725 seconds is 1 hour, 2 minutes and 5 seconds; the query keeps the full
    // number while the spoken text drops the 5 seconds. The live row has both a duration and 90
    // seconds of progress, and neither may show up in the result.
    const Case cases[] = {
        {"no progress",
         video(OrvioSubtype::Episode),
         {},
         "/video/zw1234a001s00",
         "Watch",
         "Watch Episode 1, video duration 24 minutes, "},
        {"progress 0",
         video(OrvioSubtype::Episode),
         {.progressSeconds = 0},
         "/video/zw1234a001s00?play=1&resumeTime=0",
         "Resume",
         "Resume Episode 1, video duration 24 minutes, progress, 0 minutes"},
        {"no autoplay, hours",
         video(std::nullopt),
         {.shouldResumePlay = false, .progressSeconds = 3725},
         "/video/zw1234a001s00?play=0&resumeTime=3725",
         "Resume",
         "Resume Episode 1, video duration 24 minutes, progress, 1 hours, 2 minutes"},
        {"audio description",
         video(OrvioSubtype::Episode, false),
         {.audioDescriptionAccessibilityText = "AD"},
         "/video/zw1234a001s00",
         "Watch",
         "Watch Episode 1, AD"},
        {"live ignores progress",
         video(OrvioSubtype::Livestream),
         {.progressSeconds = 90},
         "/video/zw1234a001s00",
         "Watch",
         "Watch Episode 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto link = toPlayLink(c.video, c.options);
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(link->path(), c.path);
        EXPECT_EQ(link->title(), c.title);
        EXPECT_EQ(link->accessibilityText(), c.spoken);
        // No row sets a referrer, so the link must hold an empty std::any, not one wrapping an
        // empty optional.
        EXPECT_FALSE(link->userInfo.has_value());
    }
}

// Follows the name's fallback from subtitle to title to nothing, then checks that image and
// referrer reach the link.
TEST(PlayLink, NamesAndReferrer) {
    // A separate copy of the fields, which can be stripped step by step and made into a new video
    // each time.
    restkit::Video::Fields f = video(std::nullopt).fields();
    f.displaySubtitle.reset();
    EXPECT_EQ(toPlayLink(restkit::Video(f))->accessibilityText(), "Watch Title, video duration 24 minutes, ");
    f.displayTitle.reset();
    f.displayDurationAccessible.reset();
    // With no name and no duration, only the label and the space after it remain.
    EXPECT_EQ(toPlayLink(restkit::Video(f))->accessibilityText(), "Watch ");

    const auto withReferrer =
        toPlayLink(video(std::nullopt), {.imageResource = "img", .userInfo = testing::referrer()});
    // Stops the test here if there is no link, since the lines below dereference it.
    ASSERT_TRUE(withReferrer);
    EXPECT_EQ(withReferrer->imageResource(), "img");
    ASSERT_NE(withReferrer->userInfoAs<analytics::LinkReferrer>(), nullptr);
    EXPECT_EQ(*withReferrer->userInfoAs<analytics::LinkReferrer>(), testing::referrer());
}

TEST(PlayLink, NoneWithoutSelfHrefOrHouseNumber) {
    auto f = video(std::nullopt).fields();
    f.selfHref.reset();
    EXPECT_FALSE(toPlayLink(restkit::Video(f)));
    // Starting again from a full set brings selfHref back, so this half fails for the missing
    // houseNumber alone.
    f = video(std::nullopt).fields();
    f.houseNumber.reset();
    EXPECT_FALSE(toPlayLink(restkit::Video(f)));
}

TEST(StringExtensions, ToParamsAndSpokenProgress) {
    using Params = std::map<std::string, std::string>;
    EXPECT_EQ(toParams("play=1&resumeTime=30"), (Params{{"play", "1"}, {"resumeTime", "30"}}));
    // The later "a" replaces the earlier one, its value ends at the second "=", and "b" is dropped
    // for having no "=".
    EXPECT_EQ(toParams("a=1&a=2=3&b"), (Params{{"a", "2"}}));
    // Text without a single key and value gives no map at all, which toPlayerParams passes on as
    // no parameters.
    EXPECT_EQ(toParams("b&&c"), std::nullopt);
    EXPECT_EQ(toParams(""), std::nullopt);
    EXPECT_EQ(formatVideoProgressAccessible(59), "progress, 0 minutes");
    EXPECT_EQ(formatVideoProgressAccessible(3600), "progress, 1 hours, 0 minutes");
    // One second short of 8 hours: minutes are rounded down, never up.
    EXPECT_EQ(formatVideoProgressAccessible(7 * 3600 + 59 * 60 + 59), "progress, 7 hours, 59 minutes");
}

}  // namespace
}  // namespace orvio
