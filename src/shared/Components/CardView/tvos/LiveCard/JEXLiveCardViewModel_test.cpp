// The live card's date formatting and view model: time ranges in the device's zone, the elapsed share (with the
// end-before-start guard), the off-air rule, the now/next switch, the spoken description, and following the
// now/next stream on the main queue.
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardViewModel.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/TimeZone.h"
#include "rx/PassthroughSubject.h"
#include "rx/TestSubscriber.h"
#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "shared/EnumsOptionsSets/JEXClassificationType.h"

namespace orvio {
namespace {

using cards_test::entry;
using cards_test::nowNext;
using EventType = restkit::NowNextContainer::EventType;

// 2023-11-14T00:00:00Z.
constexpr std::uint64_t kDay = 1'699'920'000;

/// The device in UTC.
class JEXLiveCardDateFormatterTest : public testing::AppTest {
protected:
    // googletest runs the constructor before `SetUp`, so the zone is already chosen by then.
    JEXLiveCardDateFormatterTest() { timeZone = foundation::TimeZone::utc(); }
};
/// The device ten hours east of UTC.
class JEXLiveCardDateFormatterSydneyTest : public testing::AppTest {
protected:
    // The offset is given in seconds, 36000 here; being fixed, no daylight saving can shift the
    // expected times.
    JEXLiveCardDateFormatterSydneyTest() { timeZone = *foundation::TimeZone::fixed(10 * 3600); }
};

TEST_F(JEXLiveCardDateFormatterTest, TimeRangeIsTwelveHourLowerCaseInTheDevicesZone) {
    const JEXLiveCardDateFormatter formatter;
    // 19 h 30 min after midnight UTC is 07:30pm, and 20 h is 08:00pm.
    EXPECT_EQ(formatter.getNowTimeText(kDay + 19 * 3600 + 1800, kDay + 20 * 3600), "07:30pm - 08:00pm");
    // The end lies twelve hours before the start and is formatted all the same: the formatter
    // neither swaps nor rejects the pair. Both hours read 12, never 00.
    EXPECT_EQ(formatter.getNowTimeText(kDay + 12 * 3600, kDay), "12:00pm - 12:00am") << "noon, midnight; unchecked";
}

TEST_F(JEXLiveCardDateFormatterSydneyTest, TimeRangeIsTwelveHourLowerCaseInTheDevicesZone) {
    const JEXLiveCardDateFormatter formatter;
    // 11:00 UTC plus ten hours is 21:00, so 09:00pm; 12:30 UTC becomes 22:30, so 10:30pm.
    EXPECT_EQ(formatter.getNowTimeText(kDay + 11 * 3600, kDay + 12 * 3600 + 1800), "09:00pm - 10:30pm");
}

TEST(JEXLiveCardDateFormatter, ProgressIsStrictlyInsideTheProgramme) {
    const JEXLiveCardDateFormatter formatter;
    struct Case {
        const char* name;
        std::uint64_t now, start, end;
        std::optional<float> expected;
    };
    // The share is the time since the start over the length: (125 - 100) / (200 - 100) = 0.25. The
    // last two rows have a length of zero and a negative one, where the unsigned arithmetic would
    // divide by zero or wrap round.
    const Case cases[] = {
        {"halfway", 150, 100, 200, 0.5f},
        {"a quarter", 125, 100, 200, 0.25f},
        {"at the start", 100, 100, 200, std::nullopt},
        {"at the end", 200, 100, 200, std::nullopt},
        {"before the start", 50, 100, 200, std::nullopt},
        {"after the end", 250, 100, 200, std::nullopt},
        {"no length", 100, 100, 100, std::nullopt},
        {"end before start", 150, 200, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        // Exact comparison works because 0.5 and 0.25 have exact float values; a row such as a
        // third would need a tolerance.
        EXPECT_EQ(formatter.getProgressPercentage(c.now, c.start, c.end), c.expected) << c.name;
    }
}

class JEXLiveCardViewModelTest : public cards_test::CardTest {
protected:
    void SetUp() override {
        // Set ahead of the base `SetUp`, so the expected times in these tests can be written in
        // UTC.
        timeZone = foundation::TimeZone::utc();
        CardTest::SetUp();
        // Only the text reaches the card: the model draws titles with its own font, size and
        // colours, so this style and colour affect no expectation.
        source.primary = TextStyleItem{"Channel One", design::VELTextStyleName::bodyBold, ui::Color::white()};
        source.house = "CH1";
        source.squareOne = "one";
        source.squareTwo = "two";
    }
    std::shared_ptr<JEXLiveCardViewModel> model(std::optional<restkit::NowNext> value,
                                                std::optional<NowNextPublisher> publisher = std::nullopt) {
        // The null formatter selects the real `JEXLiveCardDateFormatter`. The configuration is
        // shared with the fixture, so a test can flip `config_->nowNext` after the model is built
        // and the next read sees it.
        return JEXLiveCardViewModel::make(source, std::move(value), std::move(publisher), nullptr, config_);
    }
    /// A programme from 20 minutes ago to 40 minutes from now (a third gone) and one after it.
    restkit::NowNext onAir(EventType type = EventType::OnAir) {
        // 1200 s gone out of 3600 s is the third that the progress checks expect. With another
        // `type` the record keeps its title, captions and rating, so a missing line can only come
        // from the event type.
        auto now = entry("News", nowSeconds() - 1200, nowSeconds() + 2400, type);
        now.captions = true;
        now.classification = "PG";
        return nowNext(now, entry("Weather", nowSeconds() + 2400, nowSeconds() + 3000));
    }

    cards_test::TestCardDataSource source;
    std::shared_ptr<testing::SettableConfigProvider> config_ = cards_test::nowNextSwitch();
};

TEST_F(JEXLiveCardViewModelTest, CopiesTheDataSourceAndDefaultsTheAlignmentToLeft) {
    source.background = ui::Color::rgb(0.1, 0.2, 0.3);
    source.imageBackground = ui::Color::black();
    source.contentMode = ui::ContentMode::scaleAspectFit;
    // Built after the source is filled in, because the model copies the values once and does not
    // look at the source again.
    const auto m = model(std::nullopt);
    EXPECT_EQ(m->backgroundColor, ui::Color::rgb(0.1, 0.2, 0.3));
    EXPECT_EQ(m->houseNumber, "CH1");
    EXPECT_EQ(m->imageBackgroundColor, ui::Color::black());
    EXPECT_EQ(m->imageContentMode, ui::ContentMode::scaleAspectFit);
    EXPECT_EQ(m->primaryTextAlignment, ui::TextAlignment::left);
    EXPECT_EQ(m->squareOneThumbnailImagePath, "one");
    EXPECT_EQ(m->squareTwoThumbnailImagePath, "two");
    EXPECT_FALSE(m->isSubscribed());

    source.primaryAlignment = ui::TextAlignment::center;
    // A second model is needed to see the new alignment; the first keeps its copy.
    EXPECT_EQ(model(std::nullopt)->primaryTextAlignment, ui::TextAlignment::center);
}

TEST_F(JEXLiveCardViewModelTest, OnAirProgrammeGivesEveryLine) {
    const auto m = model(onAir());
    EXPECT_FALSE(m->statusTextStyleItem());
    ASSERT_TRUE(m->streamTitle());
    EXPECT_EQ(m->streamTitle()->string(), "Channel One");
    EXPECT_EQ(m->nowProgramTitle()->string(), "News");
    ASSERT_TRUE(m->nowTimeText());
    EXPECT_EQ(m->nowTimeText()->styleName, design::VELTextStyleName::bodySmall);
    EXPECT_EQ(m->nowTimeText()->color, ui::Color::white().withAlpha(0.7));
    // The range runs from 20 minutes before to 40 minutes after the test clock, which therefore
    // stands at 10:13pm UTC.
    EXPECT_EQ(m->nowTimeText()->text, "09:53pm - 10:53pm");
    EXPECT_EQ(m->upNextText()->text, "Up next: Weather");
    ASSERT_TRUE(m->nowClosedCaption());
    EXPECT_EQ(m->nowClosedCaption()->iconName, "closed_captions/24");
    EXPECT_EQ(m->nowClosedCaption()->accessibilityText, "closed captions available");
    ASSERT_TRUE(m->nowClassification());
    EXPECT_EQ(m->nowClassification()->code, "PG");
    EXPECT_EQ(m->nowClassification()->accessibilityText, std::string(accessibilityText(JEXClassificationType::PG)));
    ASSERT_TRUE(m->progressPercentage());
    EXPECT_FLOAT_EQ(*m->progressPercentage(), 1.0f / 3.0f);
    // Pins the order of the parts, the bare comma between them, the hyphen turned into "to" and
    // 33.3 rounded to 33.
    EXPECT_EQ(*m->preferredAccessibilityText(), "Channel One,News,09:53pm to 10:53pm,closed captions available," +
                                                    std::string(accessibilityText(JEXClassificationType::PG)) +
                                                    ",33 % elapsed,Up next: Weather");

    // 2400 s takes the clock exactly to the programme's end, which no longer counts as inside it.
    advance(2400);
    EXPECT_FALSE(m->progressPercentage()) << "the clock reached the end";
    // `nowData` does not look at the clock, so the title remains until the stream brings a new
    // record.
    EXPECT_EQ(m->nowProgramTitle()->string(), "News") << "stale titles stay";
}

TEST_F(JEXLiveCardViewModelTest, OffAirShowsOnlyTheStatus) {
    // The record still holds a title, captions, a rating and a next programme, so each empty
    // result below comes from the off-air rule and not from missing data.
    const auto m = model(onAir(EventType::OffAir));
    ASSERT_TRUE(m->statusTextStyleItem());
    EXPECT_EQ(m->statusTextStyleItem()->text, "OFF AIR");
    EXPECT_EQ(m->statusTextStyleItem()->styleName, design::VELTextStyleName::utility);
    EXPECT_EQ(m->statusTextStyleItem()->color, ui::Color::rgb(1, 1, 1, 0.7));
    EXPECT_FALSE(m->streamTitle());
    // The title line falls back to the channel, while the spoken text below still names the
    // programme, "News".
    EXPECT_EQ(m->nowProgramTitle()->string(), "Channel One");
    EXPECT_FALSE(m->nowTimeText());
    EXPECT_FALSE(m->upNextText());
    EXPECT_FALSE(m->nowClosedCaption());
    EXPECT_FALSE(m->nowClassification());
    EXPECT_FALSE(m->progressPercentage());
    EXPECT_EQ(m->preferredAccessibilityText(), "News. Subtitle");

    // The off-air rule ignores the switch.
    config_->nowNext = false;
    // The status and the spoken off-air text read the record itself and not `nowData`, so they
    // outlive the switch.
    EXPECT_TRUE(m->statusTextStyleItem());
    EXPECT_EQ(m->preferredAccessibilityText(), "News. Subtitle");
}

// Only the type `OffAir` silences the card; `NoStream` is shown like a programme on air.
TEST_F(JEXLiveCardViewModelTest, NoStreamIsNotOffAir) {
    const auto m = model(onAir(EventType::NoStream));
    EXPECT_FALSE(m->statusTextStyleItem());
    EXPECT_EQ(m->nowProgramTitle()->string(), "News");
    EXPECT_TRUE(m->nowTimeText());
}

TEST_F(JEXLiveCardViewModelTest, TheSwitchOffOrNoRecordFallsBackToTheChannelName) {
    struct Case {
        const char* name;
        bool enabled;
        std::optional<restkit::NowNext> value;
        bool streamTitle;
    };
    // The third row differs because `streamTitle` only asks for a record to exist. The title then
    // falls back to the channel's name too, so the name is spoken twice.
    const Case cases[] = {
        {"switch off", false, onAir(), false},
        {"no record", true, std::nullopt, false},
        {"record without now", true, nowNext(std::nullopt), true},
    };
    for (const auto& c : cases) {
        config_->nowNext = c.enabled;
        const auto m = model(c.value);
        EXPECT_EQ(m->streamTitle().has_value(), c.streamTitle) << c.name;
        EXPECT_EQ(m->nowProgramTitle()->string(), "Channel One") << c.name;
        EXPECT_FALSE(m->nowTimeText()) << c.name;
        EXPECT_FALSE(m->nowClassification()) << c.name;
        EXPECT_FALSE(m->progressPercentage()) << c.name;
        EXPECT_FALSE(m->statusTextStyleItem()) << c.name;
        EXPECT_EQ(m->preferredAccessibilityText(), c.streamTitle ? "Channel One,Channel One" : "Channel One") << c.name;
    }
    // With neither a programme nor a channel name no title is left, yet the description is still a
    // present text with no parts in it, not `nullopt`.
    source.primary.reset();
    const auto nameless = model(std::nullopt);
    EXPECT_FALSE(nameless->nowProgramTitle());
    EXPECT_EQ(nameless->preferredAccessibilityText(), "");
}

TEST_F(JEXLiveCardViewModelTest, BadgesAndProgressEdgeCases) {
    auto value = onAir();
    // Ratings are matched by letter case: "PG" is known, "pg" is not.
    value.now->classification = "pg";
    value.now->captions = false;
    const auto m = model(value);
    EXPECT_FALSE(m->nowClassification()) << "an unrecognised code";
    EXPECT_FALSE(m->nowClosedCaption());

    auto backwards = onAir();
    backwards.now->start = nowSeconds() + 100;
    backwards.now->end = nowSeconds() - 100;
    // The model turns this down before asking the formatter. In unsigned arithmetic the length of
    // -200 s would become a huge number.
    EXPECT_FALSE(model(backwards)->progressPercentage()) << "an end before the start gives none";
    auto empty = onAir();
    // A zero length would mean dividing by zero, so the model requires the end to be later than
    // the start.
    empty.now->end = empty.now->start;
    EXPECT_FALSE(model(empty)->progressPercentage());
}

TEST_F(JEXLiveCardViewModelTest, SpokenProgressRoundsHalvesAwayFromZero) {
    // Overrides the progress alone; the time range comes from the protocol's own implementation.
    // The stub ignores its arguments, so the value under test reaches the rounding unchanged.
    struct FixedFormatter final : JEXLiveCardDateFormatterProtocol {
        float value = 0;
        std::optional<float> getProgressPercentage(std::uint64_t, std::uint64_t, std::uint64_t) const override {
            return value;
        }
    };
    // 0.125 times 100 is exactly 12.5 in floating point, a true half: rounding to even would say
    // 12. The 0.004 and 0.996 rows show that 0 and 100 can be spoken while the programme is still
    // running.
    for (const auto& [value, spoken] : {std::pair{0.53f, "53 % elapsed"}, std::pair{0.004f, "0 % elapsed"},
                                        std::pair{0.996f, "100 % elapsed"}, std::pair{0.125f, "13 % elapsed"}}) {
        auto formatter = std::make_shared<FixedFormatter>();
        formatter->value = value;
        // The record must have its end after its start, or the model would return before it
        // consults the formatter.
        const auto m = JEXLiveCardViewModel::make(source, onAir(), std::nullopt, formatter, config_);
        EXPECT_NE(m->preferredAccessibilityText()->find(spoken), std::string::npos) << spoken;
    }
}

TEST_F(JEXLiveCardViewModelTest, FollowsItsOwnChannelOnTheMainQueue) {
    rx::PassthroughSubject<NowNextUpdate, rx::Never> stream;
    const auto m = model(std::nullopt, stream.publisher());
    EXPECT_TRUE(m->isSubscribed());
    rx::TestSubscriber<std::optional<restkit::NowNext>, rx::Never> seen(m->nowNextPublisher());
    ASSERT_EQ(seen.values().size(), 1u) << "the current value at once";

    // Sent from another thread: nothing is stored until the main queue runs.
    std::thread sender([&] { stream.send({"CH1", onAir()}); });
    // After the join the send has certainly finished, so the empty model below shows that the
    // value waits for the main queue and not for the thread.
    sender.join();
    EXPECT_FALSE(m->nowNext());
    settle();
    ASSERT_TRUE(m->nowNext());
    EXPECT_EQ(m->nowNext()->now->displayTitle, "News");

    // Both updates carry a record without `now`; had either been accepted, the programme stored
    // above would be gone.
    stream.send({"ch1", nowNext(std::nullopt)});
    stream.send({"CH2", nowNext(std::nullopt)});
    settle();
    EXPECT_TRUE(m->nowNext()->now) << "other channels and other letter cases are ignored";

    stream.send({"CH1", onAir()});
    stream.send({"CH1", onAir()});
    settle();
    // The four are the empty value at subscription, the first "News" and the two equal sends; the
    // updates for "ch1" and "CH2" add nothing.
    EXPECT_EQ(seen.values().size(), 4u) << "equal values are stored and announced each time";

    // The house number matches, so the absent now/next is stored like any other value and replaces
    // the programme.
    stream.send({"CH1", std::nullopt});
    settle();
    EXPECT_FALSE(m->nowNext()) << "a failed load clears it";
}

TEST_F(JEXLiveCardViewModelTest, WithoutHouseNumberOrStreamNothingChanges) {
    rx::PassthroughSubject<NowNextUpdate, rx::Never> stream;
    // Must come before the model is built, since the house number is copied then.
    source.house.reset();
    const auto houseless = model(onAir(), stream.publisher());
    stream.send({"", nowNext(std::nullopt)});
    settle();
    // `receive` returns as soon as the house number is missing, before any comparison, so no
    // update can match.
    EXPECT_TRUE(houseless->nowNext()) << "a model without a house number keeps what it was built with";

    source.house = "CH1";
    std::weak_ptr<JEXLiveCardViewModel> weak;
    {
        // The only owner, in a scope of its own: the model goes at the closing brace, while the
        // stream lives on.
        const auto released = model(std::nullopt, stream.publisher());
        weak = released;
        stream.send({"CH1", onAir()});  // queued for the main queue while the model lives
    }
    // Checked before the main queue runs, so neither the subscription nor the value still queued
    // may hold the model.
    EXPECT_TRUE(weak.expired()) << "the subscription does not keep the model alive";
    settle();  // the queued value finds it gone
}

}  // namespace
}  // namespace orvio
