#pragma once
// Shared by the player coordinator's tests: a root coordinator over a screen in the key window, with the player's
// screens registered and the app's managers installed; the catalogue's videos and the stream token answered on the
// fake session, the streams scripted; the now/next answer the test sets. Fixtures that need more (a configuration
// with remote values, the playlists) take them from the helpers here.
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/StreamScripts.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Screens/Player/JEXPlayerCoordinator.h"
#include "tvOS/Screens/Player/PlayerScreens.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio::testing {

inline constexpr const char* kCoordinatorTestVideo =
    R"({"_entity":"video","_links":{},"houseNumber":"HN1","duration":300,
  "showId":7,"title":"Low Tide","_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"1080":"https://cdn.example/vod/HN1/1080.m3u8",
   "720":"https://cdn.example/vod/HN1/720.m3u8","sd":"https://cdn.example/vod/HN1/sd.m3u8"}}}]}})";

inline constexpr const char* kCoordinatorTestLive = R"({"_entity":"video","_links":{},"houseNumber":"LIVE1",
  "_embedded":{"playlist":[{"type":"livestream","streams":{"hls":{"720":"https://cdn.example/live/LIVE1/720.m3u8"}}}]}})";

inline constexpr const char* kCoordinatorTestCaptioned =
    R"({"_entity":"video","_links":{},"houseNumber":"HN2","duration":300,
  "captionsAvailable":true,"_embedded":{"playlist":[{"type":"program","captions":{"src-vtt":"https://cdn.example/c/HN2.vtt"},
  "streams":{"hls":{"720":"https://cdn.example/vod/HN2/720.m3u8"}}}]}})";

inline constexpr const char* kCoordinatorTestEpisode =
    R"({"_entity":"video","_links":{"nextEpisode":{"href":"/video/HN3",
  "title":"Next one"}},"houseNumber":"HN4","duration":20,"nextVideoCuepoint":15,"_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN4/720.m3u8"}}}]}})";
inline constexpr const char* kCoordinatorTestRated =
    R"({"_entity":"video","_links":{},"houseNumber":"HN5","duration":300,
  "seriesTitle":"Harbour","title":"Storm","classification":"M","classificationAdvice":"Coarse language",
  "_embedded":{"playlist":[{"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN5/720.m3u8"}}}]}})";
inline constexpr const char* kCoordinatorTestNext = R"({"_entity":"video","_links":{},"houseNumber":"HN3","duration":20,
  "_embedded":{"playlist":[{"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN3/720.m3u8"}}}]}})";

inline constexpr const char* kCoordinatorTestPrerolled =
    R"({"_entity":"video","_links":{},"houseNumber":"HN6","duration":300,
  "_embedded":{"playlist":[{"type":"preroll","streams":{"hls":{"720":"https://cdn.example/ads/HN6/720.m3u8"}}},
  {"type":"rating","warning":"Coarse language","streams":{"hls":{"720":"https://cdn.example/rating/M.m3u8"}}},
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN6/720.m3u8"}}}]}})";

/// The videos of the playlists `routePlaylists()` answers: HN8, then HN9 (20-second programmes).
inline constexpr const char* kCoordinatorTestPlaylistVideo =
    R"({"_entity":"video","_links":{"deeplink":{"href":"/video/HN8"}},
  "houseNumber":"HN8","title":"Only one","duration":20,"_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN8/720.m3u8"}}}]}})";
inline constexpr const char* kCoordinatorTestNextPlaylistVideo =
    R"({"_entity":"video","_links":{"deeplink":{"href":"/video/HN9"}},
  "houseNumber":"HN9","title":"Next list","duration":20,"_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN9/720.m3u8"}}}]}})";
/// The remote value that names the playlists' category ("kp") for the channel "jex4wumbly".
inline constexpr const char* kCoordinatorTestPlaylistConfigs =
    R"([{"channelID":"jex4wumbly","playlistID":"kp","position":2}])";

class PlayerCoordinatorFixture : public WithAppManagers<CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        registerPlayerScreens(JEXScreenCoordinatorTable::shared());
        rootScreen = ui::make<ui::ViewController>();
        h().setRoot(rootScreen);
        root = std::make_shared<TestRootCoordinator>(rootScreen);
        fake->route(
            [](const foundation::URLRequest& r) {
                return r.url().absoluteString().find("/auth/hls/sign") != std::string::npos;
            },
            [this](const foundation::URLRequest&) {
                const int n = ++tokenRequests;
                if (tokenStatus != 200) return Answer::status(tokenStatus);
                return Answer::status(200, "tok" + std::to_string(n));
            });
        routeVideo("/v2/video/hn1", kCoordinatorTestVideo);
        routeVideo("/v2/video/live1", kCoordinatorTestLive);
        routeVideo("/v2/video/hn2", kCoordinatorTestCaptioned);
        routeVideo("/v2/video/hn4", kCoordinatorTestEpisode);
        routeVideo("/v2/video/hn6", kCoordinatorTestPrerolled);
        routeVideo("/v2/video/hn5", kCoordinatorTestRated);
        routeVideo("/v2/video/HN3", kCoordinatorTestNext);
        routeVideo("/v2/video/hn3", kCoordinatorTestNext);
        fake->route(
            [](const foundation::URLRequest& r) {
                return r.url().absoluteString().find("/v2/nownext/") != std::string::npos;
            },
            [this](const foundation::URLRequest& r) {
                nowNextRequests.push_back(r.url().absoluteString());
                return Answer::json(200, nowNextBody);
            });
    }
    void TearDown() override {
        root.reset();
        WithAppManagers::TearDown();
    }
    void routeVideo(const std::string& path, const std::string& body) {
        fake->route(
            [path](const foundation::URLRequest& r) {
                return r.url().absoluteString().find(path) != std::string::npos;
            },
            Answer::json(200, body));
    }
    /// A configuration off the unit-test host with these remote values (for a fixture's `makeConfiguration()`).
    std::shared_ptr<JEXConfig> remoteConfiguration(std::initializer_list<std::pair<const char*, std::string>> values) {
        for (const auto& [key, value] : values) configFixture.remote->set(key, value);
        return configFixture.make({.unitTestHost = false, .withRemote = true});
    }
    /// The playlists of the category "kp" (with `kCoordinatorTestPlaylistConfigs`): 77 holds HN8 alone, 78 HN9
    /// alone; 79 (outside the category) holds both. Their videos' streams are scripted.
    void routePlaylists() {
        routeVideo("/v2/video/hn8", kCoordinatorTestPlaylistVideo);
        routeVideo("/v2/video/HN8", kCoordinatorTestPlaylistVideo);
        routeVideo("/v2/video/hn9", kCoordinatorTestNextPlaylistVideo);
        routeVideo("/v2/video/HN9", kCoordinatorTestNextPlaylistVideo);
        const std::string first =
            std::string(R"({"title":"First","id":"77","items":[)") + kCoordinatorTestPlaylistVideo + "]}";
        const std::string second =
            std::string(R"({"title":"Second","id":"78","items":[)") + kCoordinatorTestNextPlaylistVideo + "]}";
        routeVideo("/v3/collection/77", first);
        routeVideo("/v3/collection/78", second);
        routeVideo("/v3/collection/79", std::string(R"({"title":"Both","id":"79","items":[)") +
                                            kCoordinatorTestPlaylistVideo + "," + kCoordinatorTestNextPlaylistVideo +
                                            "]}");
        routeVideo("/v3/category/kp", R"({"title":"Playlists","_links":{"self":{"href":"/category/kp"}},
            "_embedded":{"featuredCollection":{"title":"F","items":[]},"collections":[)" +
                                          first + "," + second + "]}}");
        scripts->set("https://cdn.example/vod/HN8/720.m3u8", media::StreamScript::onDemand(20));
        scripts->set("https://cdn.example/vod/HN9/720.m3u8", media::StreamScript::onDemand(20));
    }

    /// Opens a player link as the show page does (the query is kept) and waits for playback or an alert.
    std::shared_ptr<JEXPlayerCoordinator> open(const std::string& path) {
        root->performStandardNavigationRouting(JEXLink(path), false);
        EXPECT_FALSE(root->childCoordinators().empty());
        if (root->childCoordinators().empty()) return nullptr;
        auto player = std::dynamic_pointer_cast<JEXPlayerCoordinator>(root->childCoordinators().back());
        EXPECT_NE(player, nullptr);
        return player;
    }
    /// Moves the virtual clock in small steps until `condition` holds (network answers arrive between steps).
    bool advanceUntil(const std::function<bool()>& condition, double limit = 30) {
        for (double waited = 0; waited <= limit; waited += 0.1) {
            settle();
            if (condition()) return true;
            advance(0.1);
        }
        return false;
    }
    bool playing(const JEXPlayerCoordinator& c) {
        auto item = c.vc()->avPlayer()->currentItem();
        return item && item->status() == media::PlayerItemStatus::ReadyToPlay && c.vc()->avPlayer()->rate() == 1.0F;
    }
    std::string currentURL(const JEXPlayerCoordinator& c) {
        auto item = c.vc()->avPlayer()->currentItem();
        return item ? item->asset()->url().absoluteString() : std::string();
    }
    /// The proposal screen of type `Proposal` presented over the video now; null when none is.
    template <class Proposal>
    std::shared_ptr<Proposal> presented(const JEXPlayerCoordinator& c) {
        if (!c.vc()->playerVC()->presentedContentProposal()) return nullptr;
        return std::dynamic_pointer_cast<Proposal>(c.vc()->playerVC()->contentProposalViewController());
    }

    media::ScopedStreamScripts scripts{{"hdnea"}};
    std::shared_ptr<ui::ViewController> rootScreen;
    std::shared_ptr<TestRootCoordinator> root;
    std::atomic<int> tokenRequests{0};
    std::atomic<int> tokenStatus{200};
    std::vector<std::string> nowNextRequests;
    std::string nowNextBody = R"({"now":{"houseNumber":"LIVE1","displayTitle":"News","displaySubtitle":"",
        "start":1,"end":2,"duration":1,"playable":true,"captions":false,"eventType":"ONAIR","isLiveRewind":false,
        "_entity":"nownext"}})";
};

}  // namespace orvio::testing
