// The resolver: the table of paths (lower-casing, bare paths, user information by type), the fallback, the
// show-video and remap lookups against the fake session (requests recorded, no request when none is needed),
// failures, the deadline, and the way back from generated links.
#include "shared/Routing/JEXScreenTypeResolver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dispatch/Activity.h"
#include "foundation/Console.h"
#include "net/FakeSession.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "shared/Testing/RoutingTestSupport.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

using Answer = net::FakeSession::Answer;
using S = JEXScreenType;
using testing::referrer;

// The four show answers differ in the highlight video, which is what the lookup decides on: a
// livestream, an episode, one without a type, and none at all.
constexpr const char* kLiveShow =
    R"({"_entity":"show","id":7,"_embedded":{"highlightVideo":{"type":"livestream","_links":{}}}})";
constexpr const char* kEpisodeShow =
    R"({"_entity":"show","id":7,"_embedded":{"highlightVideo":{"type":"episode","_links":{}}}})";
constexpr const char* kUntypedShow = R"({"_entity":"show","id":7,"_embedded":{"highlightVideo":{"_links":{}}}})";
constexpr const char* kNoHighlightShow = R"({"_entity":"show","id":7})";

std::string remapAnswer(const std::string& status, const std::string& deeplink) {
    // Holds an "api" link beside the deep link, as an answer may have both; the resolver reads
    // only the deep link.
    return R"({"status":")" + status + R"(","_links":{"deeplink":{"href":")" + deeplink +
           R"("},"api":{"href":"v2/collection/x"}}})";
}

class ResolverTest : public testing::RoutingFixture {
protected:
    // Remapping is allowed unless a test forbids it, so an expected count of zero requests also
    // shows that the path never reached the remap lookup.
    std::optional<S> resolve(const std::string& path, std::any userInfo = {}, bool remap = true) {
        return resolver->resolveLinkToScreenType(JEXLink::withUserInfo(path, std::move(userInfo)),
                                                 {.allowApiRemapping = remap});
    }
};

// Each case must be settled by the mapping alone. The profile rows without user information and
// the malformed show path give none here without falling back, which the request count at the end
// confirms.
TEST_F(ResolverTest, TableOfPathsWithoutRequests) {
    const auto web = std::string("https://") + JEXConfig::orvioWebHost;
    struct Case {
        std::string path;
        std::optional<S> expected;
    };
    // The identifiers are expected in lower case even where the path has capitals: "/channel/ABC"
    // gives "abc" and "/playList/P1" gives "p1".
    const Case cases[] = {
        {"", std::nullopt},
        {"/home", S::Home{}},
        {"home", S::Home{}},
        {"orvio://home", S::Home{}},
        {"ORVIO://HOME", S::Home{}},
        {"/search", S::Search{}},
        {"/channel/ABC", S::channel("abc")},
        {"/category/news", S::category("news")},
        {"/collection/C1", S::collection("c1")},
        {"/show/abc", S::show({"abc"})},
        {"/show/abc/series/2", S::show({"abc", "series", "2"})},
        {"/show/abc/extra/x", std::nullopt},
        {"/link-account", S::LinkAccount{}},
        {"/player-setting", S::PlayerSetting{}},
        {"/watchlist", S::Watchlist{}},
        {"/continue-watching", S::ContinueWatching{}},
        {"/loginuplift", S::LoginUplift{}},
        {"/watchLive", S::WatchLive{}},
        {"/watchlive", S::WatchLive{}},
        {"/video/live", S::player(JEXPlayerInfo{"live", std::nullopt, std::nullopt, std::nullopt, std::nullopt})},
        {"/playList/P1", S::PlaylistDetail{"p1", std::nullopt, std::nullopt}},
        {web + "/collection/abc", S::collection("abc")},
        {web, S::Home{}},
        {web + "/", S::Home{}},
        {"https://elsewhere.example/collection/abc", std::nullopt},
        {"/subprofiles", std::nullopt},      // no flag
        {"/edit-subprofile", std::nullopt},  // no profile
        {"/subprofile-type", std::nullopt},  // no context
        {"/subprofile-avatar-list", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = resolve(c.path);
        // Compares presence first, so that a wrong none is reported with its path and the values
        // are read only when both exist.
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.path;
        if (got && c.expected) {
            EXPECT_EQ(*got, *c.expected) << c.path;
        }
    }
    // Remapping was allowed for every case, so a path that slipped through to the fallback as an
    // app link would show up here as a request.
    EXPECT_EQ(fake->requestCount(), 0u) << ::testing::PrintToString(requested());
}

TEST_F(ResolverTest, ChannelRowNeedsExactlyOneComponentAndNoTitle) {
    const auto channel = resolve("orvio://channel/abc");
    ASSERT_TRUE(channel && channel->is<S::Channel>());
    EXPECT_EQ(channel->as<S::Channel>()->defaultTitle, std::nullopt);
    EXPECT_FALSE(channel->as<S::Channel>()->isTabbarItem);
    // With two components or none the row does not match and the path goes to the fallback;
    // remapping is forbidden so that this ends in none without a request.
    EXPECT_FALSE(resolve("/channel/abc/def", {}, false));
    EXPECT_FALSE(resolve("/channel", {}, false));
    EXPECT_EQ(fake->requestCount(), 0u);
}

TEST_F(ResolverTest, VideoRowKeepsTheWholeQueryInLowerCase) {
    const auto player = resolve("/video/ZW1234A001S00?play=1&resumeTime=30&Playlist=P9&channelid=C2", referrer());
    ASSERT_TRUE(player && player->is<S::Player>());
    const auto& info = player->as<S::Player>()->info;
    EXPECT_EQ(info.houseNumber, "zw1234a001s00");
    // The playlist and channel stay in the query although they are also read into their own
    // fields.
    EXPECT_EQ(info.queryParams, "play=1&resumetime=30&playlist=p9&channelid=c2");
    EXPECT_EQ(info.playlistCollectionID, "p9");
    EXPECT_EQ(info.playlistChannelID, "c2");
    EXPECT_EQ(info.linkReferrer, referrer());
    // The lower-cased "resumetime" must still be understood when the player parameters are read
    // from the query: play=1 gives true and the time gives 30.
    EXPECT_EQ(player->toPlayerParams(), (S::PlayerParams{true, 30}));

    // Two things at once: an integer as user information must not be taken for a referrer, and
    // "?playlist" without "=" is an item that has no value.
    const auto other = resolve("/video/abc?playlist", std::int64_t{3});
    ASSERT_TRUE(other && other->is<S::Player>());
    EXPECT_EQ(other->as<S::Player>()->info.linkReferrer, std::nullopt) << "user info of another type";
    EXPECT_EQ(other->as<S::Player>()->info.playlistCollectionID, std::nullopt) << "an item without value";
    // Without a question mark the query is absent, not an empty string.
    EXPECT_EQ(resolve("/video/abc")->as<S::Player>()->info.queryParams, std::nullopt);
}

TEST_F(ResolverTest, PlaylistRowReadsTheChannelAndReferrer) {
    const auto playlist = resolve("/playlist/p1?channelid=c1", referrer());
    ASSERT_TRUE(playlist && playlist->is<S::PlaylistDetail>());
    EXPECT_EQ(playlist->as<S::PlaylistDetail>()->collectionId, "p1");
    // The path's "channelid" is looked up after lower-casing, so the "channelID" spelling used
    // further down finds the same value.
    EXPECT_EQ(playlist->as<S::PlaylistDetail>()->channelId, "c1");
    EXPECT_EQ(playlist->as<S::PlaylistDetail>()->linkReferrer, referrer());

    // An id the link builders encoded as one segment comes back whole.
    const auto encoded = resolve("/playlist/a%2Fb%3Fc%23d%20e?channelID=c1", referrer());
    ASSERT_TRUE(encoded && encoded->is<S::PlaylistDetail>());
    // The path is split before it is decoded, so the encoded "/" stays inside the one component
    // and the row still sees exactly one.
    EXPECT_EQ(encoded->as<S::PlaylistDetail>()->collectionId, "a/b?c#d e");
    EXPECT_EQ(encoded->as<S::PlaylistDetail>()->channelId, "c1");
}

TEST_F(ResolverTest, ProfileRowsTakeTheirUserInformationByType) {
    const auto ctx = SubprofileScreenContext::editting(nullptr);
    // The literal is stored as a bool, the exact type the row casts to; the string "true" two
    // checks below is refused.
    const auto subprofiles = resolve("/subprofiles", true);
    ASSERT_TRUE(subprofiles && subprofiles->is<S::Subprofiles>());
    EXPECT_TRUE(subprofiles->as<S::Subprofiles>()->shouldCheckViewCountToSkipForSingleProfileUser);
    EXPECT_FALSE(resolve("/subprofiles", std::string("true")));
    // Also covers a bare path without a leading slash.
    EXPECT_EQ(
        resolve("edit-subprofile", testing::flaggedProfile("p1", true))->as<S::EditSubprofile>()->subprofile.uid(),
        "p1");
    EXPECT_TRUE(resolve("/subprofile-name-input", ctx)->is<S::SubprofileNameInput>());
    EXPECT_TRUE(resolve("/subprofile-type", ctx)->is<S::SubprofileType>());
    for (const char* slash : {"", "/"}) {
        SCOPED_TRACE(slash);  // the step links are made without a leading "/"; both forms resolve
        EXPECT_TRUE(resolve(std::string(slash) + "subprofile-yob-input", ctx)->is<S::SubprofileYOBInput>());
        EXPECT_TRUE(resolve(std::string(slash) + "subprofile-channel-filter", ctx)->is<S::SubprofileChannelFilter>());
    }
    EXPECT_FALSE(resolve("/subprofile-avatar-list", ctx)) << "the avatar step wants the pair";
    // One image in the list is enough to tell whether the avatars came through the pair together
    // with the context.
    const auto avatars = resolve("/subprofile-avatar-list", SubprofileAvatarListInfo{ctx, {restkit::Image{}}});
    ASSERT_TRUE(avatars && avatars->is<S::SubprofileAvatarList>());
    EXPECT_EQ(avatars->as<S::SubprofileAvatarList>()->avatars.size(), 1u);
    EXPECT_EQ(avatars->as<S::SubprofileAvatarList>()->context.editedSubprofile(), ctx.editedSubprofile());

    const devicelink::LinkedAccountConsent consent{false, "agree", std::nullopt};
    const auto reconsent = resolve("/reconsent", consent);
    ASSERT_TRUE(reconsent && reconsent->is<S::Reconsent>());
    EXPECT_EQ(reconsent->as<S::Reconsent>()->consent, consent);
    // Without consent data this row goes to the fallback, so remapping is forbidden here to keep
    // the request count at zero.
    EXPECT_FALSE(resolve("/reconsent", {}, /*remap=*/false));
    EXPECT_EQ(fake->requestCount(), 0u);
}

// Sends each screen through link generation and back. Screens whose links carry less than the
// screen holds, or have no row, are checked separately below the list.
TEST_F(ResolverTest, GeneratedLinksResolveBack) {
    const auto ctx = SubprofileScreenContext::creating(nullptr);
    // Identifiers here are in lower case on purpose: resolving lower-cases them, so "C1" would
    // come back as "c1" and not compare equal.
    const S same[] = {S::Home{},
                      S::Search{},
                      S::category("k"),
                      S::collection("c"),
                      S::LinkAccount{},
                      S::PlayerSetting{},
                      S::Watchlist{},
                      S::ContinueWatching{},
                      S::LoginUplift{},
                      S::WatchLive{},
                      S::PlaylistDetail{"p1", "c1", std::nullopt},
                      S::Subprofiles{false},
                      S::SubprofileYOBInput{ctx},
                      S::SubprofileChannelFilter{ctx},
                      S::Reconsent{{true, {}, {}}},
                      S::show({"abc", "series", "2"})};
    for (const auto& t : same) {
        const auto back = resolver->resolveLinkToScreenType(toLink(t));
        // Asserts rather than expects, because the next line dereferences the result.
        ASSERT_TRUE(back) << toLink(t).path();
        EXPECT_EQ(*back, t) << toLink(t).path();
    }
    // The link holds only the channel's identifier, so the title "T" and the tab bar flag given
    // here are lost on the way back.
    const auto channel = resolver->resolveLinkToScreenType(toLink(S::channel("c9", "T", true)));
    ASSERT_TRUE(channel);
    EXPECT_FALSE(channel->as<S::Channel>()->isTabbarItem);
    EXPECT_EQ(channel->as<S::Channel>()->defaultTitle, std::nullopt);
    // "videos", "channelsCatgories" and "settings" have no row: with remapping forbidden they resolve to nothing.
    for (const S& t :
         {S::player(JEXPlayerInfo{"h", "play=1", {}, {}, {}}), S(S::ChannelsCategories{}), S(S::Settings{})}) {
        EXPECT_FALSE(resolver->resolveLinkToScreenType(toLink(t), {.allowApiRemapping = false})) << toLink(t).path();
    }
    EXPECT_EQ(fake->requestCount(), 0u);
}

TEST_F(ResolverTest, ShowPathWithPlayParameterGoesToThePlayerWithoutRequest) {
    // The "play" parameter alone decides this: no show answer is routed, and none is needed.
    const auto direct = resolve("/show/abc/video/ZW1234A001S00?play=1");
    ASSERT_TRUE(direct && direct->is<S::Player>());
    EXPECT_EQ(direct->as<S::Player>()->info.houseNumber, "zw1234a001s00");
    EXPECT_EQ(direct->as<S::Player>()->info.queryParams, "play=1");

    const auto playlist = resolve("/show/abc/video/v1?play=0&playlist=p1&channelid=c1", referrer());
    ASSERT_TRUE(playlist && playlist->is<S::Player>());
    const auto& info = playlist->as<S::Player>()->info;
    // Playlist and channel have been taken out of the query, leaving only "play=0"; the video row
    // would have kept all three.
    EXPECT_EQ(info.queryParams, "play=0");
    EXPECT_EQ(info.playlistCollectionID, "p1");
    EXPECT_EQ(info.playlistChannelID, "c1");
    EXPECT_EQ(info.linkReferrer, referrer());
    EXPECT_EQ(fake->requestCount(), 0u);
}

// Runs the same lookup against different answers and queries. The request goes out each time
// because none of the paths has a "play" parameter.
TEST_F(ResolverTest, ShowVideoLookupDecidesByTheHighlightVideo) {
    struct Case {
        const char* name;
        std::string path;
        std::string answer;
        std::optional<S> expected;
        std::optional<std::string> queryParams;  // of the player
    };
    // Builds the expected player without a referrer, while the links are resolved with one; the
    // referrer is therefore checked on its own in the loop.
    const auto player = [](std::optional<std::string> query, std::optional<std::string> playlist,
                           std::optional<std::string> channel) {
        return S::player(
            JEXPlayerInfo{"vid1", std::move(query), std::move(playlist), std::nullopt, std::move(channel)});
    };
    // The playlist cases show the stripping: with "foo=1" beside it the rest is "foo=1", and with
    // nothing beside it the rest is an empty string. A channel without a playlist does not lead to
    // the player, and neither does a playlist when the highlight has no type.
    const Case cases[] = {
        {"live", "/show/abc/video/vid1", kLiveShow, player(std::nullopt, {}, {}), std::nullopt},
        {"episode", "/show/abc/video/vid1", kEpisodeShow, S::show({"abc", "video", "vid1"}), std::nullopt},
        {"episode in a playlist", "/show/abc/video/vid1?playlist=p1&channelid=c1&foo=1", kEpisodeShow,
         player("foo=1", "p1", "c1"), "foo=1"},
        {"playlist only", "/show/abc/video/vid1?playlist=p1&channelid=c1", kLiveShow, player("", "p1", "c1"), ""},
        {"channel without playlist", "/show/abc/video/vid1?channelid=c1", kEpisodeShow,
         S::show({"abc", "video", "vid1"}), std::nullopt},
        {"no subtype with playlist", "/show/abc/video/vid1?playlist=p1", kUntypedShow,
         S::show({"abc", "video", "vid1"}), std::nullopt},
        {"no highlight", "/show/abc/series/2/video/vid1", kNoHighlightShow,
         S::show({"abc", "series", "2", "video", "vid1"}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case routes the same path prefix to another answer, so the routes and recorded
        // requests of the case before must go first.
        fake->removeAllRoutes();
        fake->clearRequests();
        routeCatalogue("v2/show/", Answer::json(200, c.answer));
        const auto got = resolve(c.path, referrer());
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, *c.expected);
        // Null when the screen is not a player; the equality above has already settled which of
        // the two kinds it must be.
        if (const auto* p = got->as<S::Player>()) {
            EXPECT_EQ(p->info.queryParams, c.queryParams);
            EXPECT_EQ(p->info.playlistCollectionID, c.expected->as<S::Player>()->info.playlistCollectionID);
            EXPECT_EQ(p->info.playlistChannelID, c.expected->as<S::Player>()->info.playlistChannelID);
            EXPECT_EQ(p->info.linkReferrer, referrer());
        } else {
            EXPECT_EQ(got->as<S::Show>()->linkReferrer, referrer());
        }
        // One lookup means one request; more would mean that the decision was made twice or a
        // remap followed.
        ASSERT_EQ(fake->requestCount(), 1u);
    }
    fake->clearRequests();
    resolve("/show/abc/video/vid1");
    // Pins the exact request: the show and the video are path segments, and the highlight video
    // has to be embedded because the decision is read from it.
    EXPECT_EQ(requested(), std::vector<std::string>{"v2/show/abc/video/vid1?embed=highlightVideo"});
}

TEST_F(ResolverTest, ShowVideoLookupFailuresGiveNone) {
    // Collects what the lookup prints on failure, so that the lines can be counted at the end.
    foundation::console::Capture console;
    routeCatalogue("v2/show/abc/video/gone", Answer::status(404));
    // A successful status with an array where an object is expected, so the failure comes from
    // decoding and not from the transport.
    routeCatalogue("v2/show/abc/video/broken", Answer::json(200, "[]"));
    fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/offline"); },
                Answer::urlError(foundation::URLErrorCode::NotConnectedToInternet));
    EXPECT_FALSE(resolve("/show/abc/video/gone"));
    EXPECT_FALSE(resolve("/show/abc/video/broken"));
    EXPECT_FALSE(resolve("/show/abc/video/offline"));
    // All three requests were really sent, so each none comes from its answer and not from a
    // refusal to build the request.
    EXPECT_EQ(fake->requestCount(), 3u);
    EXPECT_EQ(console.lines().size(), 3u) << "each failure's description goes to the console";
}

TEST_F(ResolverTest, IdentifiersStayOneEncodedSegment) {
    routeCatalogue("v2/show/", Answer::json(200, kEpisodeShow));
    // The show identifier decodes to "a/../kolvo" and the video identifier to "v?x=1". Both must
    // be encoded again as single segments, or the request would point to another path or gain a
    // query.
    const auto got = resolve("orvio://show/a%2F..%2Fkolvo/video/v%3Fx=1");
    ASSERT_TRUE(got);
    EXPECT_EQ(requested(), std::vector<std::string>{"v2/show/a%2F..%2Fkolvo/video/v%3Fx=1?embed=highlightVideo"});
    fake->clearRequests();
    // The escapes decode to "..", which must be refused before anything is sent.
    EXPECT_FALSE(resolve("/show/abc/video/%2E%2E")) << "a dot segment names no video";
    EXPECT_EQ(fake->requestCount(), 0u);
}

// Holds the request back and lets the timed wait expire at once, so the test need not last the
// real ten seconds.
TEST_F(ResolverTest, ShowVideoLookupDeadlineGivesNoneAndDropsTheLateAnswer) {
    fake->setHoldMode(true);
    dispatch::expireTimedWaitsAtOnce(true);
    EXPECT_FALSE(resolve("/show/abc/video/vid1"));
    // The lookup starts on the global queue, so the request may not be pending yet when the
    // resolver has already returned.
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    // The late answer still runs the whole callback and stores into the cell, which the closure
    // has kept alive after its caller left.
    EXPECT_TRUE(fake->respond(fake->pending()[0].id, Answer::json(200, kLiveShow)));  // nobody waits any more
    settle();
}

TEST_F(ResolverTest, RemapLookupOfUnknownAppPaths) {
    routeCatalogue("v2/remap/specials/today", Answer::json(200, remapAnswer("ok", "/collection/c1")));
    // The deep link is a good one; only the status makes this lookup give none.
    routeCatalogue("v2/remap/Specials/Gone", Answer::json(200, remapAnswer("notfound", "/collection/c1")));
    // The answer names another path without a row. If remapping were still allowed for it, a
    // request for "nowhere/else" would appear in the list below.
    routeCatalogue("v2/remap/loop", Answer::json(200, remapAnswer("ok", "/nowhere/else")));

    const auto remapped = resolve("orvio://specials/today?x=1", referrer());
    ASSERT_TRUE(remapped);
    EXPECT_EQ(*remapped, S::collection("c1"));
    EXPECT_FALSE(resolve("/Specials/Gone"));
    EXPECT_FALSE(resolve("/loop")) << "a remapped path is never remapped again";
    // Each call blocks until its answer is in, so the requests come in this order. The capitals of
    // "Specials/Gone" survive because the fallback gets the path before lower-casing, and the
    // link's own query item is sent along.
    EXPECT_EQ(requested(),
              (std::vector<std::string>{"v2/remap/specials/today?x=1", "v2/remap/Specials/Gone", "v2/remap/loop"}));
}

TEST_F(ResolverTest, RemapLookupOnlyForAppLinksAndCatalogueHosts) {
    // Answers any remap path with a good deep link, so a none below means that the lookup was
    // refused and not that an answer was lacking.
    routeCatalogue("v2/remap/", Answer::json(200, remapAnswer("ok", "/home")));
    EXPECT_FALSE(resolve("/specials/today", {}, /*remap=*/false));
    EXPECT_FALSE(resolve("https://elsewhere.example/specials"));
    EXPECT_FALSE(resolve("/reconsent", {}, false));
    EXPECT_EQ(fake->requestCount(), 0u);

    // The host contains "orvio." and would pass the remap lookup's own test, but no action is
    // found for it, so the mapping ends before the fallback is reached.
    EXPECT_FALSE(resolve("https://api.orvio.example/specials/today")) << "not the web site: no action";
    EXPECT_EQ(fake->requestCount(), 0u);

    const auto site = std::string("https://") + JEXConfig::orvioWebHost;
    // A web link is remapped by its path alone; the host does not appear in the request, unlike an
    // app link's.
    EXPECT_EQ(resolve(site + "/Specials/Today?a=b"), S(S::Home{}));
    EXPECT_EQ(resolve("/reconsent"), S(S::Home{})) << "reconsent without consent data goes to the fallback";
    // Two components do not fit the channel row, so a known action can still end up in the remap
    // lookup.
    EXPECT_EQ(resolve("/channel/a/b"), S(S::Home{}));
    EXPECT_EQ(requested(),
              (std::vector<std::string>{"v2/remap/Specials/Today?a=b", "v2/remap/reconsent", "v2/remap/channel/a/b"}));
}

// The routed answer would turn any remap request into the home screen, so each none shows that
// nothing was sent.
TEST_F(ResolverTest, RemapPathCannotLeaveItsPlace) {
    routeCatalogue("v2/remap/", Answer::json(200, remapAnswer("ok", "/home")));
    EXPECT_FALSE(resolve("orvio://specials/a%2F..%2F..%2Fkolvo")) << "an encoded \"/\" is not a separator";
    EXPECT_FALSE(resolve("orvio://specials/%2e%2e/%2e%2e/kolvo")) << "no dot segment";
    EXPECT_FALSE(resolve("orvio://specials/../../kolvo"));
    EXPECT_EQ(fake->requestCount(), 0u);
    // Other escapes are allowed: the space in the host and the "?" in the segment are encoded
    // again in the request, so the "?" does not start a query.
    EXPECT_EQ(resolve("orvio://special%20offers/a%3Fb"), S(S::Home{}));
    EXPECT_EQ(requested(), std::vector<std::string>{"v2/remap/special%20offers/a%3Fb"});
}

TEST_F(ResolverTest, RemapFailuresGiveNone) {
    routeCatalogue("v2/remap/error", Answer::status(500));
    // The status is "ok" but there is no deep link to follow, so the lookup has nothing to
    // resolve.
    routeCatalogue("v2/remap/undecodable", Answer::json(200, R"({"status":"ok"})"));
    EXPECT_FALSE(resolve("/error"));
    EXPECT_FALSE(resolve("/undecodable"));
    // Both requests were sent, so the nones come from the answers; neither failure leads to a
    // second attempt.
    EXPECT_EQ(fake->requestCount(), 2u);
}

// The remap's deep link needs a show lookup, which blocks its thread. Run on the callback queue,
// it would hold back the very answer it waits for, and the result would be none at the deadline
// instead of a player.
TEST_F(ResolverTest, RemapThatNeedsAShowLookupDoesNotHoldTheCallbackQueue) {
    routeCatalogue("v2/remap/promo", Answer::json(200, remapAnswer("ok", "/show/abc/video/vid1")));
    routeCatalogue("v2/show/abc/video/vid1", Answer::json(200, kLiveShow));
    const auto got = resolve("orvio://promo");
    ASSERT_TRUE(got && got->is<S::Player>());
    EXPECT_EQ(got->as<S::Player>()->info.houseNumber, "vid1");
    // The second request can only be made once the first answer has been read, so the order is
    // fixed.
    EXPECT_EQ(requested(), (std::vector<std::string>{"v2/remap/promo", "v2/show/abc/video/vid1?embed=highlightVideo"}));
}

TEST_F(ResolverTest, RemapDeadlineGivesNone) {
    fake->setHoldMode(true);
    dispatch::expireTimedWaitsAtOnce(true);
    EXPECT_FALSE(resolve("orvio://specials/today"));
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    // The late answer is a good one, so resolving its deep link still starts after the caller has
    // left; that work uses a resolver of its own made over the configuration.
    EXPECT_TRUE(fake->respond(fake->pending()[0].id, Answer::json(200, remapAnswer("ok", "/home"))));
    settle();
}

TEST(PathStartsWithProtocolScheme, CaseInsensitiveInListOrder) {
    // The matching scheme is second in the list, so the search must go on after the first one
    // fails; both sides are lower-cased before the comparison.
    EXPECT_TRUE(JEXScreenTypeResolver::pathStartsWithProtocolScheme("HTTPS://x", {"orvio://", "https://"}));
    EXPECT_TRUE(JEXScreenTypeResolver::pathStartsWithProtocolScheme("orvio://x", {"ORVIO://"}));
    // The scheme entries include both slashes, so a single slash is not enough to match.
    EXPECT_FALSE(JEXScreenTypeResolver::pathStartsWithProtocolScheme("orvio:/x", {"orvio://"}));
    EXPECT_FALSE(JEXScreenTypeResolver::pathStartsWithProtocolScheme("orvio://x", {}));
}

}  // namespace
}  // namespace orvio
