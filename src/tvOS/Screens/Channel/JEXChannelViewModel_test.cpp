// A channel page's model: the order of its sections with and without user data and an active profile, the
// placement of the playlist rail (never at or past the end), and its analytics path on a tab and when pushed.
#include "tvOS/Screens/Channel/JEXChannelViewModel.h"

#include <gtest/gtest.h>

#include "shared/Models/JEXProgressValuesModel.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Components/Testing/BrowsePageFixtures.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio {
namespace {

using testing::collectionJson;
using testing::pageJson;
using testing::videoJson;

// Builds the page the tests share: a featured collection with no videos, then the rails "Latest"
// and "Drama" with one video each. An empty id is turned into no id at all, which the analytics
// test uses for a channel without one.
restkit::Category channelViewModelPage(const std::string& id,
                                       const std::optional<std::string>& selfHref = "/channel/x") {
    return testing::decodeFixture<restkit::Category>(pageJson(
        "Kids", selfHref.value_or("/channel/x"), collectionJson("Featured", "100", {}),
        {collectionJson("Latest", "101", {videoJson("E1")}), collectionJson("Drama", "102", {videoJson("E2")})},
        id.empty() ? std::nullopt : std::optional<std::string>(id)));
}

// Flattens the sections into strings so that a case can compare order and presence in one
// equality. The header and the playlist rail get markers instead of titles. A section of any other
// kind adds nothing to the list, so a new kind needs a branch here before a test can see it.
std::vector<std::string> channelViewModelTitles(const JEXChannelViewModel& vm) {
    std::vector<std::string> out;
    for (const auto& s : vm.sections()) {
        if (s.isHeader()) {
            out.push_back("<header>");
        } else if (s.asCategory()) {
            // The playlist rail is the section that holds a whole category, so the marker stands
            // in for its own title, "Playlists".
            out.push_back("<playlist>");
        } else if (const auto* c = s.asMixedCollection()) {
            out.push_back(c->title);
        }
    }
    return out;
}

class JEXChannelViewModelTest : public testing::WithAppManagers<testing::AppTest> {
protected:
    // The least a model is given here: page, config, updater and the profile question, with no
    // user data. The callback captures the fixture and reads profileActive when it is called, so a
    // test can flip the flag after the arguments are built, and the model must not be asked once
    // the fixture is gone.
    JEXChannelViewModel::Arguments arguments(const std::string& id = "jex4wumbly") {
        JEXChannelViewModel::Arguments a;
        a.model = channelViewModelPage(id);
        a.jexConfig = config;
        a.nowNextUpdater = NowNextUpdater::make();
        a.hasActiveProfile = [this] { return profileActive; };
        return a;
    }
    // Fills in the optional inputs. One progress object serves twice, as the progress provider
    // and, through its aggregation view, as the recently viewed list, so both describe the same
    // video.
    void withUserData(JEXChannelViewModel::Arguments& a) {
        auto progress = std::make_shared<const JEXProgressValuesModel>(
            std::map<std::string, ProgressValue>{{"CW1", {10, false}}}, testing::videoItems(1, "CW"));
        a.progressValuesProvider = progress;
        a.recentlyViewed = progress->asAggregationModel();
        a.watchlist = restkit::MixedCollection("Watchlist", std::nullopt, testing::videoItems(2));
        a.recommendations = restkit::MixedCollection("Recommended", std::nullopt, testing::videoItems(1, "R"));
        a.playlist = testing::decodeFixture<restkit::Category>(
            pageJson("Playlists", "/category/kids-playlists", collectionJson("F", "1", {}), {}, "kids-playlists"));
    }

    // The remote part must be asked for here, because the tests write "playlistConfigs" through
    // configFixture.remote.
    std::shared_ptr<JEXConfig> config = configFixture.make({.unitTestHost = false, .withRemote = true});
    bool profileActive = true;
};

// A position counts from the first rail after the user-data rails. Here the header and two
// user-data rails come first, so position 1 lands at index 3 + 1 = 4, between "Latest" and
// "Recommended".
TEST_F(JEXChannelViewModelTest, PlaylistRailPlacement) {
    struct Case {
        const char* name;
        const char* configs;  // "playlistConfigs"
        std::string channelId;
        std::vector<std::string> titles;
    };
    const std::string base = "<header>,Continue Watching,Watchlist,Latest,Recommended,Drama";
    // Without the playlist there are six sections, three of them after the user-data rails, so
    // positions 0 to 2 give a rail and 3 would be the end. The two extreme values are the limits
    // of a signed 64-bit integer: adding the 3 leading sections to the largest would overflow, so
    // the range has to be checked without that sum.
    const Case cases[] = {
        {"position 0: right after the user-data rails",
         R"([{"channelID":"jex4wumbly","playlistID":"p","position":0}])",
         "jex4wumbly",
         {"<header>", "Continue Watching", "Watchlist", "<playlist>", "Latest", "Recommended", "Drama"}},
        {"position 1: after the first catalogue rail",
         R"([{"channelID":"jex4wumbly","playlistID":"p","position":1}])",
         "jex4wumbly",
         {"<header>", "Continue Watching", "Watchlist", "Latest", "<playlist>", "Recommended", "Drama"}},
        {"the first entry of the channel wins",
         R"([{"channelID":"jex4wumbly","playlistID":"p","position":2},{"channelID":"jex4wumbly","playlistID":"q","position":0}])",
         "jex4wumbly",
         {"<header>", "Continue Watching", "Watchlist", "Latest", "Recommended", "<playlist>", "Drama"}},
        {"at the end: no rail",
         R"([{"channelID":"jex4wumbly","playlistID":"p","position":3}])",
         "jex4wumbly",
         {"<header>", "Continue Watching", "Watchlist", "Latest", "Recommended", "Drama"}},
        {"below zero: no rail",
         R"([{"channelID":"jex4wumbly","playlistID":"p","position":-4}])",
         "jex4wumbly",
         {"<header>", "Continue Watching", "Watchlist", "Latest", "Recommended", "Drama"}},
        {"the largest position: no rail, and no overflow",
         R"([{"channelID":"jex4wumbly","playlistID":"p","position":9223372036854775807}])",
         "jex4wumbly",
         {"<header>", "Continue Watching", "Watchlist", "Latest", "Recommended", "Drama"}},
        {"the smallest position: no rail",
         R"([{"channelID":"jex4wumbly","playlistID":"p","position":-9223372036854775808}])",
         "jex4wumbly",
         {"<header>", "Continue Watching", "Watchlist", "Latest", "Recommended", "Drama"}},
        {"not a playlist channel",
         R"([{"channelID":"jex3","playlistID":"p","position":0}])",
         "jex3",
         {"<header>", "Continue Watching", "Watchlist", "Latest", "Recommended", "Drama"}},
        {"no entry for the channel",
         R"([{"channelID":"jex3","playlistID":"p","position":0}])",
         "jex4wumbly",
         {"<header>", "Continue Watching", "Watchlist", "Latest", "Recommended", "Drama"}},
    };
    for (const auto& c : cases) {
        // The value is set before the model is made, so it is in place whenever the model reads
        // it.
        configFixture.remote->set("playlistConfigs", c.configs);
        auto a = arguments(c.channelId);
        // A playlist is supplied in each case, so a missing rail comes from the position or the
        // channel and not from missing data.
        withUserData(a);
        auto vm = JEXChannelViewModel::make(std::move(a));
        EXPECT_EQ(channelViewModelTitles(*vm), c.titles) << c.name;
    }
}

TEST_F(JEXChannelViewModelTest, UserDataRailsOnlyWhileAProfileIsActiveAndCountedForThePlaylist) {
    configFixture.remote->set("playlistConfigs", R"([{"channelID":"jex4wumbly","playlistID":"p","position":0}])");
    // The user data is still passed in, so its two rails vanish because of the profile alone.
    // Position 0 then falls right after the header, which shows that the offset follows the rails
    // really present.
    profileActive = false;
    auto a = arguments();
    withUserData(a);
    // The arguments are copied, not moved, because the second half of the test changes and reuses
    // them.
    EXPECT_EQ(channelViewModelTitles(*JEXChannelViewModel::make(a)),
              (std::vector<std::string>{"<header>", "<playlist>", "Latest", "Recommended", "Drama"}));

    // A progress provider that is not a progress model gives no continue-watching rail: the count is 2.
    struct OtherProgress final : ProgressValuesProvider {
        std::optional<std::uint64_t> progressTime(const std::optional<std::string>&) const override { return 5; }
        std::optional<bool> progressIsDone(const std::optional<std::string>&) const override { return false; }
    };
    profileActive = true;
    a.progressValuesProvider = std::make_shared<const OtherProgress>();
    auto vm = JEXChannelViewModel::make(a);
    EXPECT_EQ(channelViewModelTitles(*vm),
              (std::vector<std::string>{"<header>", "Watchlist", "<playlist>", "Latest", "Recommended", "Drama"}));
    // With the continue-watching rail gone, index 1 is the watchlist, and its cards show no
    // progress although the provider has an answer for any id.
    EXPECT_FALSE(vm->shouldCardsDisplayProgress(1));
}

TEST_F(JEXChannelViewModelTest, AnalyticsPathOnATabAndWhenPushed) {
    auto pushed = JEXChannelViewModel::make(arguments("jex3"));
    // A pushed page takes its path from the page's own href, "/channel/x". The id "jex3" plays no
    // part in it.
    EXPECT_EQ(pushed->uri(), "app://screen/channel/x");
    EXPECT_EQ(pushed->canonicalUrl(), std::string(JEXConfig::analyticsBaseUri) + "/channel/x");
    EXPECT_EQ(pushed->screenType(), "Channel/X");
    EXPECT_EQ(pushed->href(), "/channel/x");
    EXPECT_EQ(pushed->gTitle(), "Kids");
    EXPECT_EQ(pushed->contentType(), "channel");

    auto tab = arguments("jex3");
    tab.isTabbarItem = true;
    EXPECT_EQ(JEXChannelViewModel::make(tab)->uri(), "app://screen/home/jex3");
    auto noId = arguments("");
    noId.isTabbarItem = true;
    // A tab page without an id keeps the bare prefix with its closing slash; the address does not
    // become empty.
    EXPECT_EQ(JEXChannelViewModel::make(noId)->uri(), "app://screen/home/");

    // The shared placeholder has no page behind it, so its values are absent, not empty strings.
    const auto& empty = JEXChannelViewModel::empty();
    EXPECT_TRUE(empty->sections().empty());
    EXPECT_EQ(empty->uri(), std::nullopt);
    EXPECT_EQ(empty->gTitle(), std::nullopt);
    EXPECT_EQ(empty->titleItem(), std::nullopt);
}

}  // namespace
}  // namespace orvio
