// The analytics part of a playback built on a small fake of the playback's facts instead of its view model: what it
// reports follows the facts as they are at the time of asking.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/Testing/AppTest.h"
#include "shared/Testing/SettableConfigProvider.h"
#include "tvOS/Screens/Player/JEXPlayerAnalyticsModel.h"
#include "tvOS/Screens/Player/PlayerTestSupport.h"

namespace orvio {
namespace {

using testing::ItemType;
using testing::simpleItem;
using testing::video;
using testing::withFields;

/// The facts of a playback, set by the test.
class FakePlayback : public JEXPlayerPlayback {
public:
    // The accessors that return references hand out the fields below, so whatever a test assigns
    // to a field is what the next question sees.
    const restkit::Video& model() const override { return video; }
    const JEXConfigProvider& config() const override { return *provider; }
    const std::optional<analytics::LinkReferrer>& linkReferrer() const override { return referrer; }
    const std::optional<JEXPlayerPlaylistModel>& playlistCollection() const override { return playlist; }
    const std::optional<std::string>& playlistChannelID() const override { return channelID; }
    bool autoPlays() const override { return false; }
    bool captionsEnabled() const override { return false; }
    std::string videoHouseNumber() const override { return "H"; }
    std::string title() const override { return ""; }
    std::string mediaTitle() const override { return ""; }
    bool isLiveStream() const override { return live; }
    bool isPlaylistVideo() const override { return false; }
    std::optional<restkit::PlaylistItem> findPlaylist(ItemType) const override { return std::nullopt; }
    std::vector<JEXPlayerAuthVideo> authVideos() const override { return queued; }
    std::vector<restkit::Video> playlistItems() const override { return {}; }
    std::optional<restkit::Video> nextEpisodeInPlaylistVideo() override { return std::nullopt; }
    std::shared_ptr<const void> keepAlive() const override { return nullptr; }

    // The qualified call is needed: inside this class the bare name video finds this field, not
    // the helper brought in by the using declaration.
    restkit::Video video = testing::video("H");
    bool live = false;
    std::vector<JEXPlayerAuthVideo> queued;
    std::shared_ptr<testing::SettableConfigProvider> provider = std::make_shared<testing::SettableConfigProvider>();
    std::optional<analytics::LinkReferrer> referrer;
    std::optional<JEXPlayerPlaylistModel> playlist;
    std::optional<std::string> channelID;
};

class PlayerAnalyticsModelTest : public testing::AppTest {
protected:
    // Declared before the model because members are built in this order and the model is
    // constructed from a reference to it. The same playback then serves the whole test, and
    // changes to it reach the model.
    FakePlayback playback;
    JEXPlayerAnalyticsModel model{playback, nullptr};
};

// The three rows walk down the fallbacks. A live stream gives the video's series title Harbour
// even though the block names Harbour Lights; on demand, the block's name wins; without that name
// the answer is the block's video type, episode.
TEST_F(PlayerAnalyticsModelTest, TheSeasonIsALiveChannelsSeriesTitleElseTheAnalyticsSeriesElseTheVideoType) {
    struct Case {
        bool live;
        std::optional<std::string> seriesName;
        std::optional<std::string> season;
    };
    for (const Case& c : {Case{true, "Harbour Lights", "Harbour"}, Case{false, "Harbour Lights", "Harbour Lights"},
                          Case{false, std::nullopt, "episode"}}) {
        SCOPED_TRACE(std::to_string(c.live) + " " + c.seriesName.value_or("-"));
        restkit::VideoAnalytics block;
        block.dataLayerdSeriesName = c.seriesName;
        block.dataLayerVideoType = "episode";
        // The block is filled in afresh for each row, so a missing series name really is absent
        // and is not left over from the row before.
        playback.video = withFields(video("H"), [&block](auto& f) {
            f.analytics = block;
            f.seriesTitle = "Harbour";
        });
        playback.live = c.live;  // read at each question, not when the part was made
        EXPECT_EQ(model.season(), c.season);
    }
}

TEST_F(PlayerAnalyticsModelTest, TheInitialContentTypeIsTheFirstQueuedEntrys) {
    // An empty queue gives no type at all, not an empty text.
    EXPECT_EQ(model.initialContentType(), std::nullopt);
    // The queue is filled after the model was made and after it has already answered once, so the
    // second answer shows that the first was not kept. The preroll stands ahead of the programme
    // and decides the result.
    playback.queued = {{ItemType::Preroll, "p", simpleItem(ItemType::Preroll, "p")},
                       {ItemType::Program, "m", simpleItem(ItemType::Program, "m")}};
    EXPECT_EQ(model.initialContentType(), "preroll");
}

}  // namespace
}  // namespace orvio
