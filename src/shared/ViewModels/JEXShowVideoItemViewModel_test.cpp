// The display values of one video row of a show page.
#include <gtest/gtest.h>

#include <memory>

#include "shared/Models/JEXProgressValuesModel.h"
#include "shared/Testing/SettableConfigProvider.h"
#include "shared/ViewModels/JEXShowVideoItemViewModel.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

// A complete, available video of 1200 seconds that the tests start from, adding or clearing the
// fields they look at.
restkit::Video::Fields baseFields() {
    restkit::Video::Fields f;
    f.selfHref = "/video/zw1234a001s00";
    f.houseNumber = "ZW1234A001S00";
    f.title = "Episode title";
    f.displaySubtitle = "Episode 1";
    f.duration = 1200;
    f.displayDuration = "20m";
    return f;
}

// Rows made within one test share its `config`, so a setting changed there also shows in rows that
// were built earlier.
class VideoItemTest : public testing_support::MainLoopTest {
protected:
    JEXShowVideoItemViewModel make(const restkit::Video::Fields& fields,
                                   std::optional<std::uint64_t> progress = std::nullopt) {
        // Without a progress value the provider stays null, so those tests cover a row with no
        // provider, not a provider that lacks the video.
        std::shared_ptr<const ProgressValuesProvider> provider;
        if (progress) {
            // The key is in small letters while baseFields() has the house number in capitals; the
            // progress cases pass because the lookup bridges that difference.
            provider = std::make_shared<JEXProgressValuesModel>(
                std::map<std::string, ProgressValue>{{"zw1234a001s00", {*progress, false}}}, std::nullopt);
        }
        return JEXShowVideoItemViewModel(restkit::Video(fields), provider, config);
    }
    std::shared_ptr<testing::SettableConfigProvider> config = std::make_shared<testing::SettableConfigProvider>();
};

TEST_F(VideoItemTest, CollapseAndTitle) {
    auto fields = baseFields();
    // The title stays set while the subtitle is cleared, so falling back to the title would show
    // up as a failure below.
    fields.displaySubtitle.reset();
    auto vm = make(fields);
    EXPECT_EQ(vm.collapseExpand(), (IconItem{"Chevron Down", "more details"}));
    vm.isCollapsed = false;
    EXPECT_EQ(vm.collapseExpand(), (IconItem{"Chevron Up", "hide details"}));
    EXPECT_EQ(vm.title(), "") << "the display subtitle, not the title";
    EXPECT_EQ(name(JEXShowSeriesType::extras), "extras");
}

TEST_F(VideoItemTest, ClassificationCaptionsAndAudioDescription) {
    auto fields = baseFields();
    fields.classification = "PG";
    fields.captionsAvailable = true;
    auto vm = make(fields);
    ASSERT_TRUE(vm.classification());
    EXPECT_EQ(vm.classification()->code, "PG");
    EXPECT_EQ(vm.classification()->accessibilityText, "p g for Parental Guidance for people aged under 15 years");
    EXPECT_EQ(vm.closedCaption(), (IconItem{"Rating_Closed_Captions", "closed captions available"}));
    // The same code in small letters is not recognised, and the whole classification goes, code
    // included.
    fields.classification = "pg";
    EXPECT_FALSE(make(fields).classification());

    EXPECT_FALSE(vm.audioDescription());
    EXPECT_EQ(vm.audioDescriptionAccessibilityText(), "") << "switched off in the configuration";
    // Switched on after `vm` was made, which shows that the row asks the configuration at each
    // read instead of keeping the first answer.
    config->audioDescription = true;
    EXPECT_EQ(vm.audioDescriptionAccessibilityText(), "no audio description available");
    // The feature is on but this video has no audio description: the text says so, and the icon
    // stays away.
    EXPECT_FALSE(vm.audioDescription());
    fields.audioDescriptionAvailable = true;
    EXPECT_EQ(make(fields).audioDescription(), (IconItem{"ADLogo", "Audio Description available"}));
}

TEST_F(VideoItemTest, CastAndRelatedLinksReadOnlyWhatTheyShow) {
    auto fields = baseFields();
    EXPECT_FALSE(make(fields).cast());
    EXPECT_FALSE(make(fields).relatedLinks());
    // The first entry has a title but no names; the complete second entry must not stand in for
    // it.
    fields.participants = {{"Cast", std::nullopt}, {"Crew", "A, B"}};
    EXPECT_FALSE(make(fields).cast()) << "only the first entry counts";
    fields.participants = {{"Cast", "A, B"}};
    EXPECT_EQ(make(fields).cast(), (JEXShowVideoItemViewModel::Cast{"Cast", "A, B"}));

    restkit::Link untitled;
    untitled.href = "/a";
    restkit::Link titled;
    titled.href = "/b";
    titled.title = "More";
    // One link of each kind, so the expected list shows both that the untitled link is dropped and
    // that the titled one stays.
    fields.relatedLinks = {untitled, titled};
    auto related = make(fields).relatedLinks();
    ASSERT_TRUE(related);
    EXPECT_EQ(related->title, "Links");
    EXPECT_EQ(related->links, std::vector{JEXLink::withTitle("/b", "More")});
    // A video whose links all lack a title still gets a section, just an empty one; the
    // dereference here relies on that.
    fields.relatedLinks = {untitled};
    EXPECT_TRUE(make(fields).relatedLinks()->links.empty());
}

// Crosses progress, duration and availability. The spoken text follows the progress alone, the
// fraction needs all three, and the play link is expected in every case.
TEST_F(VideoItemTest, ProgressResumeAndDuration) {
    struct Case {
        std::optional<std::uint64_t> progress;
        std::optional<std::uint64_t> duration;
        bool unavailable;
        std::optional<float> resume;
        std::optional<std::string> spoken;
    };
    // 1300 seconds hold 21 whole minutes, the remaining 40 seconds being dropped, and 1300 of 1200
    // gives a fraction above 1.
    const std::vector<Case> cases{
        {300, 1200, false, 0.25f, "progress, 5 minutes"},
        {1300, 1200, false, 1300.0f / 1200.0f, "progress, 21 minutes"},
        {std::nullopt, 1200, false, std::nullopt, std::nullopt},
        {300, std::nullopt, false, std::nullopt, "progress, 5 minutes"},
        {300, 0, false, std::nullopt, "progress, 5 minutes"},  // no fraction of a zero duration
        {300, 1200, true, std::nullopt, "progress, 5 minutes"},
    };
    for (const Case& c : cases) {
        auto fields = baseFields();
        fields.duration = c.duration;
        if (c.unavailable) fields.unavailableMessage = "Not available";
        auto vm = make(fields, c.progress);
        // Floats can be compared exactly here: 0.25 has an exact value, and 1300.0f / 1200.0f is
        // the same division that the row performs.
        EXPECT_EQ(vm.resumeProgress(), c.resume);
        EXPECT_EQ(vm.progressAccessible(), c.spoken);
        ASSERT_TRUE(vm.playLink()) << "unavailable videos keep their play link";
        // The case with a duration of 0 takes the other branch, since 0 is a present value: it has
        // a badge although it has no fraction.
        if (c.unavailable || !c.duration) {
            EXPECT_FALSE(vm.duration());
        } else {
            EXPECT_EQ(vm.duration(),
                      (JEXShowVideoDurationItem{static_cast<double>(*c.duration), "20m", "play_filled/vector"}));
        }
    }
    EXPECT_FALSE(make(baseFields()).videoProgressSeconds()) << "no provider";
}

TEST_F(VideoItemTest, ShareLinkNeedsAllFourFieldsAndAvailability) {
    auto fields = baseFields();
    fields.shareUrl = "https://orvio.example/show/1";
    fields.seriesTitle = "Series";
    fields.thumbnail = "https://img.example/i/thumb.jpg";
    auto link = make(fields).shareLink();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path(), "https://orvio.example/show/1");
    EXPECT_EQ(link->title(), "Share");
    EXPECT_EQ(link->accessibilityText(), "share this video");
    EXPECT_EQ(link->imageResource(), "Share");
    ASSERT_NE(link->userInfoAs<ShareInfo>(), nullptr);
    EXPECT_EQ(link->userInfoAs<ShareInfo>()->message, "Watching Series Episode title in orvio");
    EXPECT_EQ(link->userInfoAs<ShareInfo>()->imageUrlString, "https://img.example/i/thumb.jpg") << "not resized";

    // Each round clears one field of a full copy, so no other gap can explain the absent link. The
    // number printed on failure names the field: 0 the share URL, 1 the series title, 2 the title,
    // 3 the thumbnail.
    for (int missing = 0; missing < 4; ++missing) {
        auto partial = fields;
        if (missing == 0) partial.shareUrl.reset();
        if (missing == 1) partial.seriesTitle.reset();
        if (missing == 2) partial.title.reset();
        if (missing == 3) partial.thumbnail.reset();
        EXPECT_FALSE(make(partial).shareLink()) << missing;
    }
    // `fields` still has all four values, as the loop changed copies, so the message alone takes
    // the link away.
    fields.unavailableMessage = "Gone";
    EXPECT_FALSE(make(fields).shareLink());
}

TEST_F(VideoItemTest, StatusTheme) {
    auto fields = baseFields();
    EXPECT_FALSE(make(fields).statusTheme());
    // The catalogue's theme reaches the app's own type through its raw text, so this also checks
    // that both sides agree on the text for live; the title passes through unchanged.
    fields.status = restkit::Status{"LIVE NOW", restkit::StatusTheme::Live};
    const auto theme = make(fields).statusTheme();
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->kind(), JEXStatusTheme::Kind::live);
    EXPECT_EQ(theme->title(), "LIVE NOW");
}

}  // namespace
}  // namespace orvio
