// Search result records: the required keys, the card lines of programme and episode hits, the image through the
// resizing at the screen scale, the status tag, the overlay badge (duration texts and episode counts) and the
// category record.
#include "shared/AlgoliaSearch/JEXAlgoliaSearchResult.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "shared/AlgoliaSearch/JEXAlgoliaCategorySearchResult.h"
#include "shared/Components/RichMediaOverlay/JEXRichMediaIcon.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "testing/MainLoopTest.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

using json::Object;
using json::Value;

/// A hit with the four required keys; `extra` members are added or replace these.
Object hit(std::initializer_list<json::Member> extra = {}) {
    Object h{{"title", "Show - Episode 3"},
             {"media", Object{}},
             {"docType", "VideoEpisode"},
             {"canonicalURL", "https://orvio.example/show/show-slug/video/AB1234"}};
    for (const json::Member& m : extra) h.set(m.key, m.value);
    return h;
}

JEXAlgoliaSearchResult record(const Object& h) {
    auto r = JEXAlgoliaSearchResult::make(h, "query-1");
    if (!r) ADD_FAILURE() << "the hit yields no record";
    return r ? *r : *JEXAlgoliaSearchResult::make(hit(), std::nullopt);
}

std::optional<std::string> primaryText(const JEXAlgoliaSearchResult& r) {
    auto item = r.primaryTextStyleItem();
    return item ? std::optional<std::string>(item->text) : std::nullopt;
}

std::optional<std::string> secondaryText(const JEXAlgoliaSearchResult& r) {
    auto item = r.secondaryTextStyleItem();
    return item ? std::optional<std::string>(item->text) : std::nullopt;
}

TEST(JEXAlgoliaSearchResult, RequiredKeysOfTheRightKind) {
    struct Case {
        const char* name;
        const char* key;
        Value value;
    };
    const Case cases[] = {
        {"title a number", "title", 12},
        {"title null", "title", nullptr},
        {"media text", "media", "https://img.example/i/a.jpg"},
        {"media a list", "media", json::Array{}},
        {"docType a number", "docType", 1},
        {"canonicalURL an object", "canonicalURL", Object{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(JEXAlgoliaSearchResult::make(hit({{c.key, c.value}}), "q"));
    }
    for (const char* key : {"title", "media", "docType", "canonicalURL"}) {
        SCOPED_TRACE(key);
        Object h = hit();
        h.erase(key);
        EXPECT_FALSE(JEXAlgoliaSearchResult::make(h, "q"));
    }

    const Object h = hit({{"extra", json::Array{1, 2}}});
    auto r = JEXAlgoliaSearchResult::make(h, "query-7");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->canonicalURL(), "https://orvio.example/show/show-slug/video/AB1234");
    EXPECT_EQ(r->queryId(), "query-7");
    EXPECT_EQ(r->rawDictionary(), h);
    EXPECT_EQ(r->theme(), JEXBrandTheme::defaultTheme);
    EXPECT_TRUE(r->isVerticalLayout());
    EXPECT_FALSE(JEXAlgoliaSearchResult::make(h, std::nullopt)->queryId());
}

TEST(JEXAlgoliaSearchResult, CardLines) {
    struct Case {
        const char* name;
        Object hit;
        std::optional<std::string> primary, secondary;
        std::int64_t primaryLines, secondaryLines;
    };
    const Case cases[] = {
        {"programme: untrimmed title, whatever the show and episode titles",
         hit({{"docType", "Program"}, {"title", " News - Late "}, {"showTitle", "S"}, {"episodeTitle", "E"}}),
         " News - Late ", std::nullopt, 3, 0},
        {"lower-case programme is an episode", hit({{"docType", "program"}, {"title", "A - B"}}), "A", "B", 1, 2},
        {"show and episode titles, untrimmed", hit({{"showTitle", " Show "}, {"episodeTitle", " Ep 1 "}}), " Show ",
         " Ep 1 ", 1, 2},
        {"show title only: the title is split", hit({{"showTitle", "Show"}}), "Show", "Episode 3", 1, 2},
        {"episode title a number: the title is split", hit({{"showTitle", "S"}, {"episodeTitle", 3}}), "Show",
         "Episode 3", 1, 2},
        {"three pieces: first and last", hit({{"title", "One - Two - Three"}}), "One", "Three", 1, 2},
        {"no dash: one piece on both lines", hit({{"title", "\tSolo "}}), "Solo", "Solo", 1, 2},
        {"leading dash: empty first line", hit({{"title", "-Rest"}}), "", "Rest", 1, 2},
        {"empty title", hit({{"title", ""}}), "", "", 1, 2},
        {"line breaks are not trimmed", hit({{"title", "A\n- B"}}), "A\n", "B", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JEXAlgoliaSearchResult r = record(c.hit);
        EXPECT_EQ(primaryText(r), c.primary);
        EXPECT_EQ(secondaryText(r), c.secondary);
        EXPECT_EQ(r.primaryTextNumberOfLines(), c.primaryLines);
        EXPECT_EQ(r.secondaryTextNumberOfLines(), c.secondaryLines);
    }

    const JEXAlgoliaSearchResult r = record(hit());
    EXPECT_EQ(r.primaryTextStyleItem(), (TextStyleItem{"Show", design::VELTextStyleName::bodyBold, orvioWhite()}));
    EXPECT_EQ(r.secondaryTextStyleItem(),
              (TextStyleItem{"Episode 3", design::VELTextStyleName::bodyCard, orvioWhite()}));
}

class JEXAlgoliaSearchResultImage : public testing_support::MainLoopTest {};

TEST_F(JEXAlgoliaSearchResultImage, The16x9ImageIsResizedAtTheScreenScale) {
    ui::testing::ScopedScreenScale scale(2.0);
    const auto images = [](Value v) {
        return Object{{"image", Object{{"thumbnail", Object{{"images", Object{{"16x9", std::move(v)}}}}}}}};
    };
    EXPECT_EQ(record(hit({{"media", images("https://img.example/i/a/i/b.jpg")}})).imagePath(),
              "https://img.example/2048/a/2048/b.jpg");
    EXPECT_EQ(record(hit({{"media", images("local_name")}})).imagePath(), "local_name");
    EXPECT_FALSE(record(hit({{"media", images(16)}})).imagePath());
    EXPECT_FALSE(record(hit({{"media", Object{{"16x9", "https://img.example/i/a.jpg"}}}})).imagePath())
        << "a 16x9 anywhere else is ignored";
    EXPECT_FALSE(record(hit({{"media", Object{{"image", Object{{"thumbnail", "x"}}}}}})).imagePath());
}

TEST(JEXAlgoliaSearchResult, StatusTag) {
    struct Case {
        const char* name;
        Value status;
        std::optional<JEXStatusTheme> expected;
    };
    const Case cases[] = {
        {"live", Object{{"theme", "live"}, {"title", "LIVE"}}, JEXStatusTheme(JEXStatusTheme::Kind::live, "LIVE")},
        {"default, extra text member", Object{{"theme", "default"}, {"title", "New"}, {"note", "x"}},
         JEXStatusTheme(JEXStatusTheme::Kind::default_, "New")},
        {"unknown id", Object{{"theme", "Live"}, {"title", "LIVE"}}, std::nullopt},
        {"numeric member beside theme and title", Object{{"theme", "live"}, {"title", "LIVE"}, {"rank", 1}},
         std::nullopt},
        {"no title", Object{{"theme", "live"}}, std::nullopt},
        {"not an object", "live", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(record(hit({{"status", c.status}})).statusItem(), c.expected);
    }
    EXPECT_FALSE(record(hit()).statusItem());
}

/// The badge of a hit with this "duration": visible text and spoken text.
struct Badge {
    std::optional<std::string> text;
    std::string spoken;
};

Badge durationBadge(Value duration) {
    const JEXRichMediaType type = record(hit({{"duration", std::move(duration)}})).richMediaOverlayType();
    EXPECT_FALSE(type.imgPath());
    return Badge{type.text(), type.accessibilityText()};
}

TEST(JEXAlgoliaSearchResult, DurationBadgeTexts) {
    struct Case {
        std::int64_t seconds;
        const char* visible;
        const char* spoken;
    };
    const Case cases[] = {
        {3725, "1h 2m", "duration, 1 hour 2 minutes"},
        {7260, "2h 1m", "duration, 2 hours 1 minute"},
        {3600, "1h", "duration, 1 hour"},
        {125, "2m 5s", "duration, 2 minutes 5 seconds"},
        {62, "1m 2s", "duration, 1 minute 2 seconds"},
        {330, "5m", "duration, 5 minutes"},
        {45, "0m 45s", "duration, 0 minute 45 seconds"},
        {0, "0m", "duration, 0 minute"},
        {61, "1m 1s", "duration, 1 minute 1 second"},
        {59 * 60 + 30, "59m", "duration, 59 minutes"},
        {4 * 60, "4m", "duration, 4 minutes"},
        {3659, "1h", "duration, 1 hour"},
        {std::numeric_limits<std::int64_t>::max(), "2562047788015215h 30m",
         "duration, 2562047788015215 hours 30 minutes"},
        // Negative counts: division truncates toward zero and the remainder keeps the sign.
        {-125, "-2m", "duration, -2 minute"},
        {-45, "0m", "duration, 0 minute"},
        {-3725, "-2m", "duration, -2 minute"},
        {std::numeric_limits<std::int64_t>::min(), "-30m", "duration, -30 minute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const Badge badge = durationBadge(c.seconds);
        EXPECT_EQ(badge.text, c.visible);
        EXPECT_EQ(badge.spoken, c.spoken);
    }
    EXPECT_EQ(durationBadge(125.0).text, "2m 5s") << "a whole double is a whole number";
    EXPECT_EQ(durationBadge(std::uint64_t{125}).text, "2m 5s");
}

TEST(JEXAlgoliaSearchResult, BadgeChoice) {
    const auto series = [](Value count) { return Object{{"episodeCount", std::move(count)}}; };
    const auto collections = JEXRichMediaIcon::collections.image();
    struct Case {
        const char* name;
        Object hit;
        JEXRichMediaType expected;
    };
    const Case cases[] = {
        {"duration beats series", hit({{"duration", 330}, {"series", series(12)}}),
         JEXRichMediaType::small(std::nullopt, "5m", "duration, 5 minutes")},
        {"12 episodes", hit({{"series", series(12)}}), JEXRichMediaType::small(collections, "12", "12 episodes")},
        {"1 episode", hit({{"series", series(1)}}), JEXRichMediaType::small(collections, "1", "1 episode")},
        {"0 behaves like 1", hit({{"series", series(0)}}), JEXRichMediaType::small(collections, "0", "0 episode")},
        {"fractional duration is missing: series", hit({{"duration", 12.5}, {"series", series(2)}}),
         JEXRichMediaType::small(collections, "2", "2 episodes")},
        {"text duration is missing", hit({{"duration", "330"}}), JEXRichMediaType::none()},
        {"a negative duration is a duration", hit({{"duration", -125}, {"series", series(3)}}),
         JEXRichMediaType::small(std::nullopt, "-2m", "duration, -2 minute")},
        {"a negative whole double too", hit({{"duration", -125.0}}),
         JEXRichMediaType::small(std::nullopt, "-2m", "duration, -2 minute")},
        {"duration beyond 64 bits is missing", hit({{"duration", 1e30}}), JEXRichMediaType::none()},
        {"unsigned duration beyond the signed range is missing",
         hit({{"duration", std::numeric_limits<std::uint64_t>::max()}}), JEXRichMediaType::none()},
        {"a negative episode count is a count", hit({{"series", series(-2)}}),
         JEXRichMediaType::small(collections, "-2", "-2 episode")},
        {"duration below the signed range is missing", hit({{"duration", -1e30}, {"series", series(2)}}),
         JEXRichMediaType::small(collections, "2", "2 episodes")},
        {"text episode count", hit({{"series", series("12")}}), JEXRichMediaType::none()},
        {"series without a count", hit({{"series", Object{}}}), JEXRichMediaType::none()},
        {"nothing", hit(), JEXRichMediaType::none()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(record(c.hit).richMediaOverlayType(), c.expected);
    }
    EXPECT_EQ(collections, "series/vector");
}

TEST(JEXAlgoliaSearchResult, OtherCardMembersKeepTheDefaults) {
    const auto r = std::make_shared<const JEXAlgoliaSearchResult>(record(hit()));
    const std::shared_ptr<const JEXCardViewDataSource> card = r;
    EXPECT_EQ(card->kickerTitle(), "");
    EXPECT_EQ(card->preferredWidth(), 0);
    EXPECT_FALSE(card->preferredHeight());
    EXPECT_FALSE(card->preferredAccessibilityText());
    EXPECT_FALSE(card->houseNumber());
    EXPECT_EQ(card->backgroundColor(), ui::Color::clear());
}

TEST(JEXAlgoliaCategorySearchResult, TitleAndLink) {
    const Object h{{"title", "Drama"}, {"canonicalURL", "https://orvio.example/category/drama"}, {"n", 1}};
    auto r = JEXAlgoliaCategorySearchResult::make(h, "q-2");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title(), "Drama");
    EXPECT_EQ(r->canonicalURL(), "https://orvio.example/category/drama");
    EXPECT_EQ(r->queryId(), "q-2");
    EXPECT_EQ(r->rawDictionary(), h);

    EXPECT_FALSE(JEXAlgoliaCategorySearchResult::make(Object{{"title", "Drama"}}, "q"));
    EXPECT_FALSE(JEXAlgoliaCategorySearchResult::make(Object{{"title", 1}, {"canonicalURL", "u"}}, "q"));
    EXPECT_FALSE(JEXAlgoliaCategorySearchResult::make(Object{{"title", "t"}, {"canonicalURL", nullptr}}, "q"));
}

}  // namespace
}  // namespace orvio
