/*
 * Checks the card against a settable item, a switchable configuration and a hand-driven now/next
 * stream. The first tests send pairs through a subject and then let the main queue run, to pin
 * down filtering, order and lifetime. The later ones are mostly tables whose rows change one input
 * at a time and compare the getters' answers. The fixture's item and switch are shared by every
 * card of a test, so a change to either also reaches cards made earlier.
 */
#include "tvOS/Components/Aggregation/JEXAggregationDataSource.h"

#include <gtest/gtest.h>

#include <thread>

#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "rx/PassthroughSubject.h"
#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "tvOS/Components/Aggregation/AggregationTestSupport.h"
#include "ui/toolkit/Screen.h"

namespace orvio {
namespace {

using cards_test::entry;
using cards_test::nowNext;
using EventType = restkit::NowNextContainer::EventType;

// A card item whose every answer the test sets.
struct CardItem final : restkit::CollectionItem {
    // `title_` answers both `title()` and `displayTitle()`; the underscore keeps the field apart
    // from the method. Fields left alone answer none.
    Text title_, subtitle, kicker, house, thumb, durationText, durationSpoken;
    std::optional<restkit::OrvioSubtype> kind;
    std::optional<restkit::Status> statusValue;
    // `length` is what `duration()` answers.
    std::optional<std::uint64_t> episodes, length;

    Text selfHref() const override { return std::nullopt; }
    Text deeplinkHref() const override { return std::nullopt; }
    std::optional<restkit::Trailer> trailerInfo() const override { return std::nullopt; }
    Text title() const override { return title_; }
    Text displayTitle() const override { return title_; }
    Text thumbnail() const override { return thumb; }
    Text showTitle() const override { return std::nullopt; }
    std::optional<std::uint64_t> showId() const override { return std::nullopt; }
    std::optional<restkit::DirectPlayableVideo> playableVideo() const override { return std::nullopt; }
    Text kickerTitle() const override { return kicker; }
    std::vector<std::string> tags() const override { return {}; }
    Text showHref() const override { return std::nullopt; }
    Text channel() const override { return std::nullopt; }
    Text channelTitle() const override { return std::nullopt; }
    Text derivedShowSlug() const override { return std::nullopt; }
    std::optional<restkit::OrvioSubtype> subtype() const override { return kind; }
    std::optional<restkit::Status> status() const override { return statusValue; }
    Text displaySubtitle() const override { return subtitle; }
    Text houseNumber() const override { return house; }
    std::optional<std::uint64_t> duration() const override { return length; }
    Text displayDuration() const override { return durationText; }
    Text displayDurationAccessible() const override { return durationSpoken; }
    std::optional<std::uint64_t> episodeCount() const override { return episodes; }
};

// Supplies one item and one now/next switch per test, and two helpers that build cards from them.
class AggregationCardTest : public cards_test::CardTest {
protected:
    std::shared_ptr<testing::SettableConfigProvider> nowNextSwitch = cards_test::nowNextSwitch();
    std::shared_ptr<CardItem> item = std::make_shared<CardItem>();

    void SetUp() override {
        // The base fixture is set up first; the item then becomes a livestream on "CH1" with no
        // kicker, subtitle, status or duration. As a livestream it has no badge, so its overlay
        // text is empty and spoken texts in the tests below end in ". ".
        CardTest::SetUp();
        item->title_ = "Channel";
        item->house = "CH1";
        item->kind = restkit::OrvioSubtype::Livestream;
    }
    // Shorthand for the now/next tests. Display of progress stays off and no provider is given, so
    // these cards have no watch progress.
    std::shared_ptr<JEXAggregationDataSource> card(std::optional<restkit::NowNext> nownext = std::nullopt,
                                                   std::optional<NowNextPublisher> publisher = std::nullopt,
                                                   bool isFeatured = false) {
        JEXAggregationDataSource::Arguments arguments;
        arguments.nownext = std::move(nownext);
        arguments.nownextPublisher = std::move(publisher);
        arguments.isFeatured = isFeatured;
        return make(std::move(arguments));
    }
    std::shared_ptr<JEXAggregationDataSource> make(JEXAggregationDataSource::Arguments arguments) {
        // Overwrites any item or configuration the test put into `arguments`; to vary those,
        // change `item` or `nowNextSwitch` instead.
        arguments.model = item;
        arguments.jexConfig = nowNextSwitch;
        return JEXAggregationDataSource::make(std::move(arguments));
    }
};

// MARK: Following now/next

TEST_F(AggregationCardTest, PairsAreStoredAndAnnouncedOnTheMainQueueInOrder) {
    rx::PassthroughSubject<NowNextUpdate> poller;
    // The card starts with "First", so the subscriber below has a value to hear before the poller
    // sends anything.
    auto model = card(nowNext(entry("First", 0, 10)), poller.publisher());
    std::vector<std::string> heard;
    bool offMain = false;
    auto subscription = model->nowNextPublisher().sink([&](const std::optional<restkit::NowNext>& value) {
        // Recorded as a flag and checked at the end, so one delivery on another thread is enough
        // to fail the test.
        if (!dispatch::isMainThread()) offMain = true;
        heard.push_back(value && value->now ? value->now->displayTitle : "none");
    });
    ASSERT_EQ(heard, std::vector<std::string>{"First"}) << "a subscriber hears the current value at once";

    // The poller sends from its network thread: other channels, a case variant, two equal values, then a failure.
    std::thread network([&] {
        // Of the six sends, "CH2" and "ch1" fail the exact comparison and four pass. With the
        // initial "First" that makes five values heard, the repeated "Second" and the cleared pair
        // (heard as "none") included.
        poller.send({"CH2", nowNext(entry("Other", 0, 10))});
        poller.send({"ch1", nowNext(entry("Case", 0, 10))});
        poller.send({"CH1", nowNext(entry("Second", 0, 10))});
        poller.send({"CH1", nowNext(entry("Second", 0, 10))});
        poller.send({"CH1", std::nullopt});
        poller.send({"CH1", nowNext(entry("Third", 0, 10))});
    });
    // The test body occupies the main thread, so the queued pairs cannot be delivered during the
    // join. This makes the count of one below certain rather than a matter of timing, and `heard`
    // is not touched by two threads.
    network.join();
    EXPECT_EQ(heard.size(), 1u) << "nothing is stored before the main queue runs";
    ASSERT_TRUE(runUntil([&] { return heard.size() == 5; }));
    // The wait above ends as soon as the fifth value arrives; settling gives an unwanted sixth the
    // chance to show before the comparison.
    settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"First", "Second", "Second", "none", "Third"}));
    EXPECT_FALSE(offMain);
    EXPECT_EQ(model->nowNext()->now->displayTitle, "Third");
}

TEST_F(AggregationCardTest, CardsWithoutPublisherOrHouseNumberKeepTheirValue) {
    auto fixed = card(nowNext(entry("Kept", 0, 10)));
    EXPECT_FALSE(fixed->isSubscribed());
    EXPECT_EQ(fixed->nowNext()->now->displayTitle, "Kept");

    rx::PassthroughSubject<NowNextUpdate> poller;
    // The item is shared, so this also takes the house number from `fixed`, whose checks are
    // already done.
    item->house = std::nullopt;
    auto houseless = card(std::nullopt, poller.publisher());
    // An absent house number must not be treated as an empty one, or this pair would be stored.
    poller.send({"", nowNext(entry("Empty key", 0, 10))});
    settle();
    EXPECT_FALSE(houseless->nowNext()) << "a card without a house number keeps no pair, not even for \"\"";
}

TEST_F(AggregationCardTest, ReleasedCardsEndTheirSubscription) {
    rx::PassthroughSubject<NowNextUpdate> poller;
    std::weak_ptr<JEXAggregationDataSource> weak;
    {
        auto model = card(std::nullopt, poller.publisher());
        weak = model;
        // Sent while the card lives but not yet delivered: the card is released at the closing
        // brace, before the main queue gets to run.
        poller.send({"CH1", nowNext(entry("Pending", 0, 10))});  // queued for the main queue
    }
    // Checked before settling, while the pair is still queued: neither the sink nor the queued
    // delivery may own the card.
    EXPECT_TRUE(weak.expired()) << "the subscription does not keep the card";
    poller.send({"CH1", nowNext(entry("Late", 0, 10))});
    // Lets the main queue run with the card gone, so that a delivery reaching for it would show up
    // here.
    settle();
    EXPECT_TRUE(weak.expired());
}

// MARK: Now/next getters

TEST_F(AggregationCardTest, ProgrammeLineFollowsTheSwitchAndTheEventType) {
    // Read once, so all rows are placed around the same second.
    const std::uint64_t now = nowSeconds();
    // `hidden` and `hasTime` are opposites in each row, while `share` can be absent even though
    // the programme is shown.
    struct Row {
        const char* what;
        bool enabled;
        std::optional<restkit::NowNext> value;
        bool hidden;
        bool hasTime;
        std::optional<float> share;
    };
    // The first row is 1620 s into a span of 1620 + 1980 = 3600 s, hence 0.45. The rows that have
    // not begun, are just over, or have an end at or before the start keep their time text but
    // have no share. The row ending before its start would wrap to a huge duration in unsigned
    // arithmetic.
    const std::vector<Row> rows{
        {"on air, 45% in", true, nowNext(entry("P", now - 1620, now + 1980)), false, true, 0.45f},
        {"switched off", false, nowNext(entry("P", now - 1620, now + 1980)), true, false, std::nullopt},
        {"off air", true, nowNext(entry("P", now - 10, now + 10, EventType::OffAir)), true, false, std::nullopt},
        {"no stream shows", true, nowNext(entry("P", now - 10, now + 10, EventType::NoStream)), false, true, 0.5f},
        {"not begun", true, nowNext(entry("P", now + 1, now + 100)), false, true, std::nullopt},
        {"just over", true, nowNext(entry("P", now - 100, now)), false, true, std::nullopt},
        {"start equals end", true, nowNext(entry("P", now, now)), false, true, std::nullopt},
        {"end before start", true, nowNext(entry("P", now + 100, now - 100)), false, true, std::nullopt},
        {"no current programme", true, nowNext(std::nullopt), true, false, std::nullopt},
        {"no now/next", true, std::nullopt, true, false, std::nullopt},
    };
    for (const auto& row : rows) {
        // Set before the getters run, since the card asks the configuration at each call.
        nowNextSwitch->nowNext = row.enabled;
        auto model = card(row.value);
        EXPECT_EQ(model->shouldHideNowNext(), row.hidden) << row.what;
        EXPECT_EQ(model->nowTimeText().has_value(), row.hasTime) << row.what;
        const auto share = model->nowProgressPercentage();
        // An assertion rather than an expectation: once presence matches, `*row.share` below is
        // certain to hold a value.
        ASSERT_EQ(share.has_value(), row.share.has_value()) << row.what;
        if (share) {
            EXPECT_NEAR(*share, *row.share, 1e-4) << row.what;
        }
    }
}

// The title and the time line follow different rules: a featured card takes the programme's title
// whatever its event type, while off air hides the range and the share.
TEST_F(AggregationCardTest, FeaturedOffAirCardShowsTheProgrammeTitleButNoTimes) {
    const std::uint64_t now = nowSeconds();
    auto model = card(nowNext(entry("Late film", now - 10, now + 10, EventType::OffAir)), std::nullopt, true);
    EXPECT_EQ(model->primaryTextStyleItem()->text, "Late film");
    EXPECT_EQ(model->secondaryTextStyleItem()->styleName, design::VELTextStyleName::bodySmall);
    // The text is "Late film", the separator and the livestream's empty overlay text; status,
    // kicker, range and share are absent and add nothing.
    EXPECT_EQ(model->preferredAccessibilityText(), "Late film. ") << "live form without time span and share";
    // Switched on the same card, which must fall back to the item's title without being rebuilt.
    nowNextSwitch->nowNext = false;
    EXPECT_EQ(model->primaryTextStyleItem()->text, "Channel");
    EXPECT_EQ(model->preferredAccessibilityText(), "Channel. ");
}

TEST_F(AggregationCardTest, SpokenLiveFormSaysTheTimeAsARangeAndTheShare) {
    const std::uint64_t now = nowSeconds();
    restkit::Status live;
    live.title = "LIVE";
    live.theme = restkit::StatusTheme::Live;
    item->statusValue = live;
    auto model = card(nowNext(entry("News", now - 1620, now + 1980)));
    // The expected range is built from the card's own time text, so the test does not depend on
    // the formatter's layout or the time zone.
    const auto time = model->nowTimeText()->text;
    const auto spoken = *model->preferredAccessibilityText();
    // Position 0 shows that the status comes first and that the absent kicker leaves no stray
    // separator between it and the title.
    EXPECT_EQ(spoken.find("LIVE. News. "), 0u) << spoken;
    EXPECT_NE(spoken.find(foundation::text::replacingOccurrences(time, "-", "to")), std::string::npos) << spoken;
    // The ". " after "elapsed" is there because the empty overlay text follows as a last entry.
    EXPECT_NE(spoken.find("45 % elapsed. "), std::string::npos) << spoken;
    EXPECT_EQ(model->statusItem()->title(), "LIVE");
}

// MARK: Card answers

TEST_F(AggregationCardTest, ProgressNeedsEveryInputAndANonZeroDuration) {
    auto progress = std::make_shared<aggregation_test::TestProgress>();
    // Progress is looked up by house number, so the key must equal the one given to the item in
    // `SetUp`.
    progress->seconds["CH1"] = 600;
    item->kind = restkit::OrvioSubtype::Episode;
    struct Row {
        const char* what;
        bool display;
        std::optional<std::uint64_t> duration;
        bool withProvider;
        std::optional<float> share;
    };
    // All rows share a progress of 600. Against 300 the share is 2.0, which shows that it is not
    // clamped to 1; the last four rows each take away one input or make the duration 0.
    const std::vector<Row> rows{
        {"a third", true, 1800, true, 600.0f / 1800.0f},    {"beyond the end", true, 300, true, 2.0f},
        {"duration 0", true, 0, true, std::nullopt},        {"no duration", true, std::nullopt, true, std::nullopt},
        {"not displayed", false, 1800, true, std::nullopt}, {"no provider", true, 1800, false, std::nullopt},
    };
    for (const auto& row : rows) {
        item->length = row.duration;
        JEXAggregationDataSource::Arguments arguments;
        arguments.displayProgress = row.display;
        if (row.withProvider) arguments.progressValuesProvider = progress;
        auto model = make(std::move(arguments));
        // Exact comparison of floats works here because the expected third is written as the same
        // float division the card does.
        EXPECT_EQ(model->progressPercentage(), row.share) << row.what;
    }
}

TEST_F(AggregationCardTest, OverlayBadgeBySubtype) {
    struct Row {
        std::optional<restkit::OrvioSubtype> kind;
        std::optional<std::uint64_t> episodes;
        bool none;
        std::optional<std::string> text;
        std::string spoken;
    };
    using S = restkit::OrvioSubtype;
    // Set for all rows, so the livestream and the trailer show that a duration alone brings no
    // badge outside episodes and features.
    item->durationText = "30m";
    // The livestream has none despite its 3 episodes, and the item without a subtype is still
    // counted. The episode row has a visible "30m" but an empty spoken text, as no spoken duration
    // or progress is set. Counts 1 and 12 cover singular and plural.
    const std::vector<Row> rows{
        {S::Livestream, 3, true, std::nullopt, ""},   {S::Episode, std::nullopt, false, "30m", ""},
        {S::Series, 1, false, "1", "1 episode."},     {S::Series, 12, false, "12", "12 episodes."},
        {S::Series, 0, true, std::nullopt, ""},       {S::Trailer, std::nullopt, true, std::nullopt, ""},
        {std::nullopt, 2, false, "2", "2 episodes."},
    };
    for (const auto& row : rows) {
        item->kind = row.kind;
        item->episodes = row.episodes;
        // A badge of none still answers an empty spoken text rather than an absent one, which is
        // why `spoken` is a plain string.
        const auto overlay = card()->richMediaOverlayType();
        EXPECT_EQ(overlay.isNone(), row.none);
        EXPECT_EQ(overlay.text(), row.text);
        EXPECT_EQ(overlay.accessibilityText(), row.spoken);
    }
    item->kind = S::Episode;
    item->subtitle = std::nullopt;
    EXPECT_EQ(card()->preferredAccessibilityText(), "Channel. ") << "an empty overlay text keeps its separator";
    item->durationSpoken = "30 minutes";
    // Duration alone, with no separator after it, since this card has no progress to speak.
    EXPECT_EQ(card()->richMediaOverlayType().accessibilityText(), "duration. 30 minutes");
}

TEST_F(AggregationCardTest, TextsAndImages) {
    item->kind = restkit::OrvioSubtype::Episode;
    auto plain = card();
    EXPECT_EQ(plain->secondaryTextStyleItem()->text, " ") << "the subtitle line keeps its height";
    EXPECT_EQ(plain->secondaryTextStyleItem()->styleName, design::VELTextStyleName::body);
    EXPECT_EQ(plain->kickerTitle(), "");
    // Neither the item's thumbnail nor a `v3Image` fallback is set yet.
    EXPECT_FALSE(plain->imagePath());
    item->thumb = "https://img.example/i/show.jpg";
    const auto standard = *card()->imagePath();
    const auto featured = *card(std::nullopt, std::nullopt, true)->imagePath();
    EXPECT_NE(standard, featured) << "featured cards ask for the wider image";
    // The width in the path is in pixels: 1024 times the screen's scale, so 2048 at a scale of 2.
    EXPECT_NE(featured.find(std::to_string(static_cast<int>(1024 * ui::Screen::main().scale()))), std::string::npos)
        << featured;
    // Without now/next there is no programme title to stand in, so the primary text is absent and
    // the secondary goes with it, instead of leaving a lone " " line.
    item->title_ = std::nullopt;
    EXPECT_FALSE(card()->primaryTextStyleItem());
    EXPECT_FALSE(card()->secondaryTextStyleItem());
}

}  // namespace
}  // namespace orvio
