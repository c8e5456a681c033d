// The player view model: construction and start times, playlist navigation, stream URLs and the quality ladder,
// proposals and links, live now/next. (Watch progress: WatchProgressSaver_test.cpp.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Console.h"
#include "foundation/URL.h"
#include "tvOS/Screens/Player/PlayerTestSupport.h"

namespace orvio {
namespace {

using testing::ItemType;
using testing::playlistItem;
using testing::simpleItem;
using testing::streamInfo;
using testing::video;
using testing::withFields;

// A literal that does not parse records a failure showing the text and falls back to a file URL,
// so the calling test runs on instead of reading an empty optional. ASSERT_TRUE would not compile
// here, since it can only return from a void function.
foundation::URL url(const std::string& text) {
    auto parsed = foundation::URL::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(foundation::URL::file("/"));
}

// The order of the videos is kept as given, and it decides which video is first, next and last in
// the tests below. The fixed title comes back as the subtitle in the playlist metadata test.
JEXPlayerPlaylistModel playlistOf(std::vector<restkit::Video> videos, std::string id = "pl-1") {
    JEXPlayerPlaylistModel model;
    model.title = "Playlist";
    model.collectionId = std::move(id);
    model.sortedItems = std::move(videos);
    return model;
}

class PlayerViewModelTest : public testing::PlayerViewModelFixture {};

// ---- Construction ----

TEST_F(PlayerViewModelTest, StartTimeNearTheEndRestartsTheProgramme) {
    struct Case {
        std::optional<std::uint64_t> duration;
        int start;
        int expected;
    };
    // The limit is 20 seconds before the end: of 1800 seconds, 1780 leaves exactly 20 and is kept,
    // while 1781 leaves 19 and starts again at 0. Without a duration the distance to the end is
    // unknown, and the requested 600 also becomes 0.
    for (const Case& c : std::vector<Case>{{1800, 1781, 0}, {1800, 1780, 1780}, {1800, 0, 0}, {std::nullopt, 600, 0}}) {
        auto model = make(video("H1", {}, c.duration), c.start);
        EXPECT_EQ(model->mainVideoStartTime(), c.expected) << c.start;
    }
}

TEST_F(PlayerViewModelTest, TokenUpdateKeepsOrReplacesTheStartTimeWithoutAdjusting) {
    auto model = make(video("H1", {simpleItem(ItemType::Program, "p")}), 300);
    model->updateTokenAndStartTime("T2", std::nullopt);
    // An absent start time keeps the old one while the token still changes, so a new token does
    // not lose the position.
    EXPECT_EQ(model->mainVideoStartTime(), 300);
    EXPECT_EQ(model->authVideos().at(0).path, "https://cdn.example/p.m3u8?hdnea=T2");
    // 1795 leaves 5 seconds of the 1800 that a fixture video has by default. Given at construction
    // it would become 0; the update stores it as it is and does not apply the near-the-end rule.
    model->updateTokenAndStartTime("T3", 1795);
    EXPECT_EQ(model->mainVideoStartTime(), 1795);
}

TEST_F(PlayerViewModelTest, ValuesFromTheVideoFallBackWhenAbsent) {
    restkit::Video::Fields f;
    // With no fields set, texts and numbers come back as "" and 0, but the image is an empty
    // optional, so a caller must test it before use.
    auto bare = make(restkit::Video(f));
    EXPECT_EQ(bare->videoHouseNumber(), "");
    EXPECT_EQ(bare->mediaDuration(), 0);
    EXPECT_FALSE(bare->keyartImage());
    EXPECT_EQ(bare->publisherId(), "");
    auto full = make(withFields(video("H1", {}, 3599), [](auto& g) { g.thumbnail = "https://img.example/i/key.jpg"; }));
    EXPECT_EQ(full->mediaDuration(), 3599);
    // The address is not passed through unchanged: the i segment of the path is replaced by 1280.
    EXPECT_EQ(full->keyartImage(), "https://img.example/1280/key.jpg");
}

// ---- Playlist items and navigation ----

TEST_F(PlayerViewModelTest, NextVideoOfTheCollectionByHouseNumber) {
    auto a = video("A"), b = video("B"), c = video("C");
    EXPECT_EQ(make(b, 0, playlistOf({a, b, c}))->isLastPlaylistVideo(), false);
    EXPECT_EQ(make(c, 0, playlistOf({a, b, c}))->isLastPlaylistVideo(), true);
    // A video that is not in the collection counts as its last. This differs from having no
    // collection at all, where isLastPlaylistVideo() is false, as checked next.
    EXPECT_EQ(make(video("X"), 0, playlistOf({a, b, c}))->isLastPlaylistVideo(), true);
    auto single = make(b);
    EXPECT_FALSE(single->isPlaylistVideo());
    EXPECT_FALSE(single->isLastPlaylistVideo());
    EXPECT_TRUE(single->playlistItems().empty());
    EXPECT_FALSE(single->playlistTitle());

    // Two absent house numbers match: the next of the first video is the second.
    restkit::Video::Fields none;
    // The playing video is found at index 0 by comparing two empty optionals, so B is next.
    // isLastPlaylistVideo() being false is what shows that B was found and that the empty link
    // does not mean the end of the list.
    auto model = make(restkit::Video(none), 0, playlistOf({restkit::Video(none), b}));
    auto link = model->nextEpisodeLink();
    ASSERT_FALSE(link.has_value());  // B has no deep link
    EXPECT_FALSE(model->isLastPlaylistVideo());
}

TEST_F(PlayerViewModelTest, TitlesForLiveAndOnDemand) {
    auto live = [](std::optional<std::string> series, std::optional<std::string> title, bool isLive) {
        auto v = video("H", {simpleItem(isLive ? ItemType::Livestream : ItemType::Program, "s")});
        return withFields(v, [&](auto& f) {
            f.seriesTitle = series;
            f.title = title;
        });
    };
    // Live takes the series title and on demand the title. Neither borrows from the other field: a
    // live video with only "Title" gives "", and so does a programme with only "Series".
    EXPECT_EQ(make(live("Series", "Title", true))->mediaTitle(), "Series");
    EXPECT_EQ(make(live(std::nullopt, "Title", true))->mediaTitle(), "");
    EXPECT_EQ(make(live("Series", std::nullopt, false))->mediaTitle(), "");
    // The livestream item need not come first; here it stands behind a rating card.
    EXPECT_TRUE(
        make(video("H", {simpleItem(ItemType::Rating, "r"), simpleItem(ItemType::Livestream, "l")}))->isLiveStream());
    EXPECT_FALSE(
        make(video("H", {simpleItem(ItemType::Preroll, "r"), simpleItem(ItemType::Program, "l")}))->isLiveStream());
}

// ---- Stream URLs ----

TEST_F(PlayerViewModelTest, ActiveItemsAndPlayableListFollowTheStartTime) {
    const std::vector<restkit::PlaylistItem> playlist{simpleItem(ItemType::Preroll, "pre"),
                                                      simpleItem(ItemType::Rating, "rat"),
                                                      simpleItem(ItemType::Program, "prog")};
    struct Case {
        int start;
        std::size_t active;
        std::vector<ItemType> playable;
    };
    // Up to and including 10 seconds the whole list stays active; from 11 the items ahead of the
    // programme are dropped. At 0 there are three active items but two playable ones, because the
    // rating card keeps its place in the active list and is left out of the queue. Positions in
    // the two lists can therefore differ.
    for (const Case& c : std::vector<Case>{{0, 3, {ItemType::Preroll, ItemType::Program}},
                                           {10, 3, {ItemType::Preroll, ItemType::Program}},
                                           {11, 1, {ItemType::Program}},
                                           {600, 1, {ItemType::Program}}}) {
        auto model = make(video("H", playlist), c.start);
        EXPECT_EQ(model->activePlayListItems().size(), c.active) << c.start;
        std::vector<ItemType> types;
        for (const auto& v : model->authVideos()) types.push_back(v.type);
        EXPECT_EQ(types, c.playable) << c.start;
    }
    // A late start does not drop the livestream item.
    EXPECT_EQ(make(video("L", {simpleItem(ItemType::Livestream, "live")}), 900)->authVideos().size(), 1u);
    EXPECT_TRUE(make(video("N"))->authVideos().empty());
}

TEST_F(PlayerViewModelTest, PlayableURLTakesTheHighestQualityOfTheChosenVariantAndTheToken) {
    // The arguments of streamInfo() run from the highest rendition to the lowest: 1080, 720, sd,
    // sd-low. With the first three absent, the last one is used.
    auto lowOnly = playlistItem(ItemType::Program,
                                streamInfo(std::nullopt, std::nullopt, std::nullopt, "https://c.example/low.m3u8"));
    EXPECT_EQ(make(video("H", {lowOnly}))->authVideos().at(0).path, "https://c.example/low.m3u8?hdnea=T");

    auto both = playlistItem(
        ItemType::Program,
        streamInfo("https://c.example/1080.m3u8?b=1", "https://c.example/720.m3u8", std::nullopt, std::nullopt),
        streamInfo(std::nullopt, std::nullopt, "https://c.example/v4.m3u8", std::nullopt));
    // This address already has a query, so the token is joined with "&"; the addresses without one
    // get "?".
    EXPECT_EQ(make(video("H", {both}))->authVideos().at(0).path, "https://c.example/1080.m3u8?b=1&hdnea=T");
    provider->hls4 = true;
    // The switch picks the variant first and the quality second: the other variant offers 1080,
    // yet the single sd rendition of this one is taken.
    EXPECT_EQ(make(video("H", {both}))->authVideos().at(0).path, "https://c.example/v4.m3u8?hdnea=T");

    // A token with characters a query value cannot hold is escaped.
    auto model = make(video("H", {simpleItem(ItemType::Program, "p")}), 0, std::nullopt,
                      [](auto& a) { a.token = "exp=1~acl=/*~hmac=a#b&c"; });
    // Unescaped, "#" would begin the fragment and "&" another query item, and either would cut the
    // token short. The characters "=", "~", "/" and "*" stay as they are.
    EXPECT_EQ(model->authVideos().at(0).path, "https://cdn.example/p.m3u8?hdnea=exp=1~acl=/*~hmac=a%23b%26c");
}

TEST_F(PlayerViewModelTest, QualityLadderStepsOneRungAndStopsAtTheEnds) {
    auto item = playlistItem(ItemType::Program, streamInfo("https://c.example/1080.m3u8", "https://c.example/720.m3u8",
                                                           "https://c.example/sd.m3u8", "https://c.example/sd.m3u8"));
    auto model = make(video("H", {item}));
    struct Case {
        std::string failing;
        bool preferHigh;
        std::optional<std::string> expected;
    };
    // Rungs are compared without the token, so OLD still matches and the result carries the
    // current T. In these cases true moves one rung down and false one rung up: 720 goes to sd
    // with true and back to 1080 with false, and 1080 has nothing above it. An address outside the
    // ladder gives nothing.
    for (const Case& c : std::vector<Case>{
             {"https://c.example/1080.m3u8?hdnea=OLD", true, "https://c.example/720.m3u8?hdnea=T"},
             {"https://c.example/1080.m3u8?hdnea=OLD", false, std::nullopt},
             {"https://c.example/720.m3u8?hdnea=OLD", false, "https://c.example/1080.m3u8?hdnea=T"},
             {"https://c.example/720.m3u8?hdnea=OLD", true, "https://c.example/sd.m3u8?hdnea=T"},
             // sd and sd-low are the same URL: stepping down from sd gives none instead of skipping ahead.
             {"https://c.example/sd.m3u8?hdnea=OLD", true, std::nullopt},
             {"https://other.example/x.m3u8?hdnea=OLD", true, std::nullopt},
         }) {
        auto next = model->nextQualityStreamURL(url(c.failing), c.preferHigh);
        EXPECT_EQ(next ? std::optional(next->absoluteString()) : std::nullopt, c.expected) << c.failing;
    }
    // The queue was built with the 1080 address, but a lower rung still belongs to the main
    // programme, so the check has to hold after a step down too.
    EXPECT_TRUE(model->isMainPlaylist(url("https://c.example/720.m3u8?hdnea=T")));
}

TEST_F(PlayerViewModelTest, ThePlayingEntryIsFoundByItsAddressOrExactlyByALadderRung) {
    // The preroll's catalogue entry carries an empty sd-low rendition: it names no stream, so it must not claim the
    // programme's stream (and with it the preroll's caption file).
    auto preroll = playlistItem(ItemType::Preroll, streamInfo("https://c.example/pre-1080.m3u8",
                                                              "https://c.example/pre-720.m3u8", std::nullopt, ""));
    preroll.captionsSrcVtt = "https://cap.example/pre.vtt";
    auto program = playlistItem(
        ItemType::Program,
        streamInfo("https://c.example/p-1080.m3u8", "https://c.example/p-720.m3u8", std::nullopt, std::nullopt));
    program.captionsSrcVtt = "https://cap.example/p.vtt";
    auto model = make(video("H", {preroll, program}));
    struct Case {
        std::string playing;
        std::optional<std::string> captions;
    };
    for (const Case& c : std::vector<Case>{
             {"https://c.example/p-1080.m3u8?hdnea=T", "https://cap.example/p.vtt"},
             // A lower quality of the programme, and the programme with a token given later.
             {"https://c.example/p-720.m3u8?hdnea=T", "https://cap.example/p.vtt"},
             {"https://c.example/p-1080.m3u8?hdnea=T2", "https://cap.example/p.vtt"},
             {"https://c.example/pre-720.m3u8?hdnea=T", "https://cap.example/pre.vtt"},
             // A rung that is only part of the playing address is no match.
             {"https://c.example/p-720.m3u8.bak?hdnea=T", std::nullopt},
             {"https://other.example/x.m3u8?hdnea=T", std::nullopt},
         }) {
        // The caption files tell which entry was found. Both items have one, so an empty result
        // can only mean that no entry matched.
        const auto entry = model->authVideo(url(c.playing));
        EXPECT_EQ(entry ? entry->item.captionsSrcVtt : std::nullopt, c.captions) << c.playing;
    }
}

TEST_F(PlayerViewModelTest, TokenRetryHappensOncePerStreamSource) {
    auto model = make(video("H", {simpleItem(ItemType::Program, "p")}));
    const auto first = url("https://cdn.example/p.m3u8?hdnea=T");
    EXPECT_FALSE(model->didRetryStreamURL(first));
    // The token is replaced before the refresh, because refreshStreamURL() puts the model's
    // current token on the address it is given.
    model->updateTokenAndStartTime("T2", std::nullopt);
    auto refreshed = model->refreshStreamURL(first);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->absoluteString(), "https://cdn.example/p.m3u8?hdnea=T2");
    model->updateRetriedUnauthorisedStream(first);
    // The retry was noted under the address with T and is found with T2, so the token plays no
    // part in the key. Otherwise a new token would look like a first attempt, and a refused stream
    // could be retried without end.
    EXPECT_TRUE(model->didRetryStreamURL(*refreshed));
    EXPECT_FALSE(model->didRetryStreamURL(url("https://cdn.example/q.m3u8")));
}

TEST_F(PlayerViewModelTest, PlaybackTypesOfItemTypes) {
    using P = analytics::Event::MediaPlaybackTypeItem;
    struct Case {
        std::optional<ItemType> type;
        std::optional<P> media;
        bool progress;
    };
    // The two answers are independent: a rating card has an analytics type but allows no progress.
    // Viewer advice, a trailer and an absent type give neither.
    for (const Case& c : std::vector<Case>{{ItemType::Program, P::Feature, true},
                                           {ItemType::Livestream, P::Feature, true},
                                           {ItemType::Rating, P::Classification, false},
                                           {ItemType::Preroll, P::Preroll, true},
                                           {ItemType::ViewerAdvice, std::nullopt, false},
                                           {ItemType::Trailer, std::nullopt, false},
                                           {std::nullopt, std::nullopt, false}}) {
        EXPECT_EQ(JEXPlayerViewModel::mediaPlaybackEventType(c.type), c.media);
        EXPECT_EQ(JEXPlayerViewModel::isProgressAllowed(c.type), c.progress);
    }
}

TEST_F(PlayerViewModelTest, PositionLookupsIndexTheActiveItems) {
    auto rating = simpleItem(ItemType::Rating, "r");
    rating.warning = "Strong language";
    auto program = simpleItem(ItemType::Program, "p");
    program.captionsSrcVtt = "https://cap.example/p.vtt";
    auto model = make(video("H", {simpleItem(ItemType::Preroll, "pre"), rating, program}), 0);
    EXPECT_EQ(model->warningText(), "Strong language");
    // Positions count the active items, rating card included, so the programme is at 2 although it
    // is second in the playable queue. Valid positions here are 0 to 2; -1 and 3 give an empty
    // caption address, and a start time lookup out of range gives 0.
    EXPECT_EQ(model->playlistItemType(1), ItemType::Rating);
    EXPECT_EQ(model->playlistItemVttCaptionUrlString(2), "https://cap.example/p.vtt");
    EXPECT_FALSE(model->playlistItemVttCaptionUrlString(-1));
    EXPECT_FALSE(model->playlistItemVttCaptionUrlString(3));
    EXPECT_EQ(model->startTimeForPlaylistItem(0), 0);
    EXPECT_EQ(model->startTimeForPlaylistItem(9), 0);
    EXPECT_EQ(model->initialContentType(), "preroll");
    // The content type is that of the first queued item: a leading rating card is never played.
    EXPECT_EQ(make(video("H", {rating, program}))->initialContentType(), "program");
    EXPECT_FALSE(make(video("H"))->initialContentType());
    // Starting at 300 removes the preroll from the active items, so position 0 is now the
    // programme. It carries the resume time, and its duration is the whole 1800, not the 1500 that
    // remain.
    auto resumed = make(video("H", {simpleItem(ItemType::Preroll, "pre"), program}), 300);
    EXPECT_EQ(resumed->startTimeForPlaylistItem(0), 300);
    EXPECT_EQ(resumed->durationTimeForPlaylistItem(0), 1800);
}

// ---- Proposals and links ----

class PlayerProposalTest : public testing::PlayerViewModelFixture {
protected:
    /// Every catalogue request fails, so a proposal given ahead of its request is withdrawn.
    void failEveryRequest() {
        fake->route([](const foundation::URLRequest&) { return true; }, Answer::status(500));
    }
    // Runs nextEpisode() and returns what the callback was given, in order: a transition time in
    // seconds, or an empty value for a null proposal. The callback can run more than once, first
    // with a time and later to withdraw it, so keeping just the last value would hide the
    // sequence.
    std::vector<std::optional<double>> proposals(const std::shared_ptr<JEXPlayerViewModel>& model) {
        // The callback shares ownership of the list, so a call that arrives after this method has
        // returned still writes to live memory.
        auto times = std::make_shared<std::vector<std::optional<double>>>();
        model->nextEpisode([times](media::ContentProposalPtr proposal) {
            times->push_back(proposal ? std::optional(proposal->transitionTime().seconds()) : std::nullopt);
        });
        // Pending work has to run before the list is copied, or the withdrawal that follows a
        // failed request would be missing.
        settle();
        return *times;
    }
};

TEST_F(PlayerProposalTest, EndFrameOfTheLastPlaylistVideoAtDurationLessTwo) {
    failEveryRequest();
    // The channel in the arguments has to match an entry here before the end frame is offered. The
    // last two checks of this test show that no channel, or one that is not listed, gives a single
    // empty result.
    provider->playlists = std::vector<PlaylistConfig>{{"jex4wumbly", "cat-1", 0}};
    struct Case {
        std::uint64_t duration;
        std::vector<std::optional<double>> expected;
    };
    // Given at once, then withdrawn when the category request fails; no valid time, no proposal.
    for (const Case& c : std::vector<Case>{{1, {std::nullopt}},
                                           {2, {std::nullopt}},
                                           {3, {1.0, std::nullopt}},
                                           {5, {3.0, std::nullopt}},
                                           {6, {4.0, std::nullopt}}}) {
        // The cue point of 1 shows that it is not used for the last video: a length of 5 gives 5 -
        // 2 = 3, not 1. Lengths 1 and 2 give -1 and 0, which are not valid times.
        auto last = withFields(video("B", {}, c.duration), [](auto& f) { f.nextVideoCuePoint = 1; });
        auto model = make(last, 0, playlistOf({video("A"), last}), [](auto& a) { a.playlistChannelID = "jex4wumbly"; });
        EXPECT_EQ(proposals(model), c.expected) << c.duration;
    }
    auto last = video("B", {}, 600);
    EXPECT_EQ(proposals(make(last, 0, playlistOf({last}))), std::vector<std::optional<double>>{std::nullopt});
    EXPECT_EQ(proposals(make(last, 0, playlistOf({last}), [](auto& a) { a.playlistChannelID = "other"; })),
              std::vector<std::optional<double>>{std::nullopt});
}

TEST_F(PlayerProposalTest, RecommendationAtTheDoneCuePointElseDurationLessFive) {
    failEveryRequest();
    auto base = withFields(video("H", {}, 600), [](auto& f) {
        f.deeplinkHref = "/show/my-show/video/H";
        f.channel = "jex1";
    });
    struct Case {
        std::uint64_t duration;
        std::vector<std::optional<double>> expected;
    };
    // Without a done cue point the time is the length less 5 and must be above 0: 6 gives 1, while
    // 5 gives 0 and so no proposal. The empty value after a time is the withdrawal once the
    // request has failed.
    for (const Case& c : std::vector<Case>{{1, {std::nullopt}},
                                           {2, {std::nullopt}},
                                           {3, {std::nullopt}},
                                           {5, {std::nullopt}},
                                           {6, {1.0, std::nullopt}}}) {
        auto v = withFields(base, [&](auto& f) { f.duration = c.duration; });
        EXPECT_EQ(proposals(make(v)), c.expected) << c.duration;
    }
    // The cue point replaces the computed time, which would have been 595.
    auto withDone = withFields(base, [](auto& f) { f.doneCuePoint = 570; });
    EXPECT_EQ(proposals(make(withDone)), (std::vector<std::optional<double>>{570.0, std::nullopt}));
    // A recommendation needs the channel. Without it no time is given ahead, so there is nothing
    // to withdraw and the list holds one empty value.
    auto noChannel = withFields(base, [](auto& f) { f.channel.reset(); });
    EXPECT_EQ(proposals(make(noChannel)), std::vector<std::optional<double>>{std::nullopt});
    // A next episode without a next-video cue point goes to the recommendation; a link ending in "/" too.
    auto next = withFields(base, [](auto& f) {
        f.nextEpisodeHref = "/video/H2";
        f.nextEpisodeTitle = "Two";
    });
    // 595 is 600 - 5, the recommendation's time; a next video taken from a playlist would have 600
    // - 2 = 598.
    EXPECT_EQ(proposals(make(next)), (std::vector<std::optional<double>>{595.0, std::nullopt}));
}

TEST_F(PlayerProposalTest, NextEpisodeLoadsTheVideoNamedByTheLink) {
    // Matching on the end of the address ties the answer to the link: "/video/H2" has to become a
    // request for "v2/video/H2".
    fake->route(
        [](const foundation::URLRequest& r) { return r.url().absoluteString().ends_with("v2/video/H2"); },
        Answer::json(
            200,
            R"({"_entity":"video","houseNumber":"H2","title":"Two","description":"D","classification":"M","_links":{}})"));
    auto v = withFields(video("H", {}, 600), [](auto& f) {
        f.nextEpisodeHref = "/video/H2";
        f.nextEpisodeTitle = "Episode Two";
        f.nextVideoCuePoint = 580;
    });
    auto model = make(v);
    media::ContentProposalPtr got;
    // Kept apart from the proposal itself, so that a null proposal can be told from a callback
    // that has not run yet.
    bool called = false;
    model->nextEpisode([&](media::ContentProposalPtr proposal) {
        called = true;
        got = proposal;
    });
    ASSERT_TRUE(runUntil([&] { return called; }));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->transitionTime().seconds(), 580);
    // The title comes from the playing video's nextEpisodeTitle, not from the "Two" in the answer.
    // The description and the classification do come from the answer, which is why the video has
    // to be loaded first.
    EXPECT_EQ(got->title(), "Episode Two");
    ASSERT_EQ(got->metadata().size(), 2u);
    EXPECT_EQ(*got->metadata()[0].stringValue(), "D");
    EXPECT_EQ(*got->metadata()[1].stringValue(), "M");
}

TEST_F(PlayerProposalTest, PlaylistLinksCarryTheCollectionAndTheChannelEncoded) {
    auto a = withFields(video("A"), [](auto& f) { f.deeplinkHref = "/video/A"; });
    // This link already has a query and the one above has none, so both ways of joining are
    // covered: "&" after "from=x" and "?" after a bare path.
    auto b = withFields(video("B"), [](auto& f) { f.deeplinkHref = "/video/B?from=x"; });
    // Unencoded, the "&" in the id would end the playlist value after "pl 1" and start another
    // query item.
    auto model = make(a, 0, playlistOf({a, b}, "pl 1&2"), [](auto& args) { args.playlistChannelID = "jex4wumbly"; });
    auto next = model->nextEpisodeLink();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->path(), "/video/B?from=x&playlist=pl%201%262&channelID=jex4wumbly");
    EXPECT_EQ(model->episodeLinkForEndFrame()->path(), "/video/A?playlist=pl%201%262&channelID=jex4wumbly");
    auto plain = make(b, 0, playlistOf({a, b}, "pl-1"));
    EXPECT_FALSE(plain->nextEpisodeLink());  // last video
    // The end frame leads to the first video of the collection, not to the playing one: B is
    // playing here and the link is A's. Without a channel in the arguments the channelID item is
    // left out.
    EXPECT_EQ(plain->episodeLinkForEndFrame()->path(), "/video/A?playlist=pl-1");
    EXPECT_TRUE(plain->isLastVideo());
}

// ---- Live now/next ----

restkit::NowNextContainer entry(
    std::string title, std::uint64_t start, std::uint64_t end,
    restkit::NowNextContainer::EventType type = restkit::NowNextContainer::EventType::OnAir) {
    // The start and end values appear unformatted in the expected texts, as in "200-300", so small
    // numbers are enough here.
    restkit::NowNextContainer c;
    c.displayTitle = std::move(title);
    c.start = start;
    c.end = end;
    c.eventType = type;
    return c;
}

TEST_F(PlayerViewModelTest, NowNextFollowsTheFeedAndShapesTheLivePanel) {
    auto channel = withFields(video("LIVE", {simpleItem(ItemType::Livestream, "l")}), [](auto& f) {
        f.channelTitle = "Orvio 1";
        f.displayTitle = "Channel";
    });
    provider->liveRewind = true;
    auto model = make(channel);
    EXPECT_EQ(model->streamTitle().string(), "Orvio 1");
    EXPECT_EQ(model->nowProgramTitle()->string(), "Orvio 1");
    // The provider's switch is on, yet rewind is not allowed while nothing has come from the feed.
    // The channel title stands in for the programme until then, which is why the label below names
    // "Orvio 1" twice.
    EXPECT_FALSE(model->isLiveRewindAllow());
    EXPECT_EQ(model->nowNextAccessibilityLabel(), "LIVE,Orvio 1,Orvio 1");

    restkit::NowNext pair;
    pair.now = entry("News", 100, 200);
    pair.next = entry("Sport", 200, 300);
    pair.next->description = "Live football";
    nowNextSubject->send({"LIVE", pair});
    EXPECT_EQ(model->nowProgramTitle()->string(), "News");
    EXPECT_EQ(model->upNextText()->string(), "Up next: Sport");
    EXPECT_EQ(model->nextProgramDescription(), "200-300\nLive football");
    EXPECT_TRUE(model->shouldDisplayNextTab());
    // Watching from the start uses the start of the now entry.
    EXPECT_EQ(model->watchFromStartTime(), 100);
    EXPECT_EQ(model->watchFromStartTitle(), "Watch From Start");
    EXPECT_EQ(model->nowNextAccessibilityLabel(), "LIVE,Orvio 1,News,Up next: Sport");

    // The pair still holds the Sport entry; the off-air state of the now entry alone hides it. The
    // next title then falls back to the channel's display title and the description to an empty
    // text.
    pair.now = entry("Off", 100, 200, restkit::NowNextContainer::EventType::OffAir);
    nowNextSubject->send({"LIVE", pair});
    EXPECT_EQ(model->streamTitle().string(), "OFF AIR");
    EXPECT_FALSE(model->upNextText());
    EXPECT_FALSE(model->statusItem());
    EXPECT_EQ(model->nextProgramTitle(), "Channel");
    EXPECT_EQ(model->nextProgramDescription(), "");
    EXPECT_FALSE(model->shouldDisplayNextTab());

    // An empty pair is not the same as off air: it clears the stored entries, and the status item
    // that off air had hidden comes back.
    nowNextSubject->send({"LIVE", std::nullopt});
    EXPECT_FALSE(model->nowNext());
    EXPECT_TRUE(model->statusItem());
}

TEST_F(PlayerViewModelTest, ProgrammeMetadataJoinsTitlesAndTheClassificationLine) {
    auto v = withFields(video("H9"), [](auto& f) {
        f.seriesTitle = "Series";
        f.title = "Title";
        f.videoDescription = "About";
        f.classification = "m";
        f.classificationAdvice = "Violence";
    });
    auto model = make(v);
    std::vector<media::MetadataItem> items;
    // The list is checked right after sink(), so the publisher has to deliver during the
    // subscription itself.
    auto cancel = model->externalMetadata().sink([&](const auto& list) { items = list; });
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(*items[0].stringValue(), "Series - Title");
    // The classification line follows the description after a blank line and shows the code in
    // capitals: "m" with "Violence" becomes "[M] Violence".
    EXPECT_EQ(*items[1].stringValue(), "About\n\n[M] Violence");
    EXPECT_EQ(items[2].identifier, media::MetadataIdentifier::ExternalContentIdentifier);
    EXPECT_EQ(*items[2].stringValue(), "H9");
    // This is the standard tag for an undetermined language, so the item is not tied to a
    // particular one.
    EXPECT_EQ(items[2].extendedLanguageTag, "und");
}

/// The Now Playing list as (identifier, text) pairs; artwork shows as "<png>".
std::vector<std::pair<media::MetadataIdentifier, std::string>> nowPlaying(
    const std::shared_ptr<JEXPlayerViewModel>& model) {
    std::vector<std::pair<media::MetadataIdentifier, std::string>> out;
    bool delivered = false;
    // Deliveries are appended, not swapped in, so a publisher that emitted twice while subscribing
    // would show up as doubled entries in the comparisons.
    auto cancel = model->externalMetadata().sink([&](const auto& list) {
        delivered = true;
        for (const auto& item : list) {
            out.emplace_back(item.identifier, item.stringValue() ? *item.stringValue() : std::string("<png>"));
        }
    });
    // Tells an empty list from a publisher that has sent nothing.
    EXPECT_TRUE(delivered);
    return out;
}

TEST_F(PlayerViewModelTest, LiveMetadataFollowsTheNowEntryUnlessOffAir) {
    using M = media::MetadataIdentifier;
    using List = std::vector<std::pair<M, std::string>>;
    auto channel = withFields(video("LIVE", {simpleItem(ItemType::Livestream, "l")}), [](auto& f) {
        f.displayTitle = "Orvio 1";
        f.seriesTitle = "Orvio One";
        f.title = "Live";
    });
    provider->nowNext = true;
    auto model = make(channel);
    restkit::NowNext pair;
    pair.now = entry("News", 100, 200);
    pair.now->classification = "MA15";
    pair.now->description = "Top stories";
    nowNextSubject->send({"LIVE", pair});
    // The programme's title takes the main place and the channel's display title becomes the
    // subtitle. The time goes on its own line above the entry's description.
    EXPECT_EQ(nowPlaying(model), (List{{M::TrackSubtitle, "Orvio 1"},
                                       {M::Title, "News"},
                                       {M::ContentRating, "MA15"},
                                       {M::Description, "100-200\nTop stories"},
                                       {M::ExternalContentIdentifier, "LIVE"}}));

    // Only the six codes, exactly as written, make a rating item.
    pair.now->classification = "ma15";
    nowNextSubject->send({"LIVE", pair});
    // With the rating item gone, the description moves up from position 3 to 2.
    EXPECT_EQ(nowPlaying(model).at(2), (std::pair<M, std::string>{M::Description, "100-200\nTop stories"}));

    // Off air: the channel's own title, the description without a time, no subtitle and no rating.
    pair.now = entry("Off", 100, 200, restkit::NowNextContainer::EventType::OffAir);
    // A classification is given so that the missing rating item below is down to the off-air state
    // and not to an absent value.
    pair.now->classification = "PG";
    pair.now->description = "Back soon";
    nowNextSubject->send({"LIVE", pair});
    EXPECT_EQ(nowPlaying(model),
              (List{{M::Title, "Orvio One"}, {M::Description, "Back soon"}, {M::ExternalContentIdentifier, "LIVE"}}));

    // Without the now/next switch a live channel is described as a programme.
    provider->nowNext = false;
    // The same model is used and still holds the off-air entry, so a change of the switch after
    // construction takes effect on the next request for metadata.
    EXPECT_EQ(nowPlaying(model).at(0), (std::pair<M, std::string>{M::Title, "Orvio One - Live"}));
}

TEST_F(PlayerViewModelTest, PlaylistMetadataNamesTheCollection) {
    using M = media::MetadataIdentifier;
    auto v = withFields(video("H4"), [](auto& f) {
        f.title = "Song";
        f.videoDescription = "Not used";
    });
    auto collection = playlistOf({v});
    collection.description = "Songs to sing";
    collection.collectionDisplayDurationAccessible = "20 minutes";
    // The title stays the video's own, but the description is the collection's, with the display
    // duration on a line above it. The video's description must not appear.
    auto items = nowPlaying(make(v, 0, collection));
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], (std::pair<M, std::string>{M::Title, "Song"}));
    EXPECT_EQ(items[1], (std::pair<M, std::string>{M::TrackSubtitle, "Playlist"}));
    EXPECT_EQ(items[2], (std::pair<M, std::string>{M::Description, "20 minutes\nSongs to sing"}));
    EXPECT_EQ(items[3], (std::pair<M, std::string>{M::ExternalContentIdentifier, "H4"}));
    EXPECT_EQ(items[4].first, M::Artwork);
    // Without a description the whole item goes, rather than leaving "20 minutes" on its own. The
    // content identifier then moves from position 3 to 2.
    collection.description.reset();
    auto plain = nowPlaying(make(v, 0, collection));
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(plain[2].first, M::ExternalContentIdentifier);
}

TEST_F(PlayerViewModelTest, PanelImageTakesTheSquareImageOfTheAirState) {
    auto channel = withFields(video("LIVE", {simpleItem(ItemType::Livestream, "l")}), [](auto& f) {
        f.squareOneThumbnail = "https://img.example/i/on.jpg";
        f.squareTwoThumbnail = "https://img.example/i/off.jpg";
    });
    auto model = make(channel);
    ASSERT_TRUE(model->customInfoImagePath());
    // Only the file name is looked for, because image addresses can be rewritten on the way, as
    // the keyart test shows.
    EXPECT_NE(model->customInfoImagePath()->find("/on.jpg"), std::string::npos);
    restkit::NowNext pair;
    pair.now = entry("Off", 100, 200, restkit::NowNextContainer::EventType::OffAir);
    nowNextSubject->send({"LIVE", pair});
    EXPECT_NE(model->customInfoImagePath()->find("/off.jpg"), std::string::npos);
    // No fall-back to the other image.
    auto onlyOn = make(withFields(channel, [](auto& f) { f.squareTwoThumbnail.reset(); }));
    // The pair goes out again once the second model exists, so the check does not depend on the
    // subject replaying earlier values.
    nowNextSubject->send({"LIVE", pair});
    EXPECT_FALSE(onlyOn->customInfoImagePath());
}

// ---- Video-quality analytics context ----

TEST_F(PlayerViewModelTest, VideoQualityContextTitleSeasonAndVersion) {
    restkit::VideoAnalytics block;
    block.dataLayerdSeriesName = "Harbour Lights";
    block.dataLayerVideoType = "episode";
    auto programme = withFields(video("H", {simpleItem(ItemType::Program, "p")}), [&block](auto& f) {
        f.analytics = block;
        f.seriesTitle = "Harbour";
        f.displayTitle = "Storm";
    });
    auto model = make(programme);
    // For a programme the season is the series name of the analytics block, else its video type,
    // else nothing when there is no block. The series title "Harbour" is not used.
    EXPECT_EQ(model->season(), "Harbour Lights");
    EXPECT_EQ(model->title(), "Storm");  // no trailing space without a subtitle
    EXPECT_EQ(model->program(), "Storm");
    EXPECT_FALSE(model->isLive());
    // The video built above keeps its own copy of the block, so this reset affects just the one
    // made on the next line. The live check further down relies on the copy still naming a series.
    block.dataLayerdSeriesName.reset();
    EXPECT_EQ(make(withFields(programme, [&block](auto& f) { f.analytics = block; }))->season(), "episode");
    EXPECT_FALSE(make(withFields(programme, [](auto& f) { f.analytics.reset(); }))->season());
    // A live channel's season is its series title even when its analytics block names a series.
    auto live = withFields(programme, [](auto& f) {
        f.playlist = std::vector<restkit::PlaylistItem>{simpleItem(ItemType::Livestream, "l")};
    });
    EXPECT_EQ(make(live)->season(), "Harbour");
    EXPECT_TRUE(make(live)->isLive());
    // Without a display title the result is empty, although a series title is there to fall back
    // on.
    EXPECT_EQ(make(withFields(programme, [](auto& f) { f.displayTitle.reset(); }))->title(), "");
    EXPECT_EQ(model->appVersion(), config->appVersion() + " (" + config->appBuildNumber() + ")");
}

// ---- Demonstration mode and regional variants ----

TEST_F(PlayerViewModelTest, DemoModeRulesAndRegionalVariants) {
    struct Case {
        std::optional<std::string> classification;
        bool eligible;
    };
    // The comparison is with the exact capitals: "M" is refused and "m" passes, unlike the
    // metadata text, where "m" is shown as "M". An absent classification is eligible.
    for (const Case& c : std::vector<Case>{{std::nullopt, true},
                                           {"PG", true},
                                           {"M", false},
                                           {"MA", false},
                                           {"MA15", false},
                                           {"R", false},
                                           {"m", true}}) {
        auto v = withFields(video("H"), [&c](auto& f) { f.classification = c.classification; });
        EXPECT_EQ(make(v)->eligibleForAppleDemoPlayback(), c.eligible) << c.classification.value_or("-");
    }
    // The limit is inclusive: reaching 120 already counts as exceeded.
    EXPECT_FALSE(JEXPlayerViewModel::appleDemoPlaybackLimitExceeded(119.9));
    EXPECT_TRUE(JEXPlayerViewModel::appleDemoPlaybackLimitExceeded(120));

    using R = restkit::LivestreamRegion;
    // The first link serves two regions, so Act is found through its second entry. Two links name
    // vic to fix the rule that the search ends at the first region match: "LIVE-VIC" is not
    // reached, although it has an id.
    auto live = withFields(video("LIVE"), [](auto& f) {
        f.variationLinks = {restkit::Link{"LIVE-NSW", std::nullopt, "/l/nsw", {"nsw", "act"}},
                            restkit::Link{std::nullopt, std::nullopt, "/l/vic", {"vic"}},
                            restkit::Link{"LIVE-VIC", std::nullopt, "/l/vic2", {"vic"}}};
    });
    auto model = make(live);
    EXPECT_EQ(model->findVariantHouseNumber(R::Act), "LIVE-NSW");
    EXPECT_FALSE(model->findVariantHouseNumber(R::Vic));  // the first match has no id
    EXPECT_FALSE(model->findVariantHouseNumber(R::Qld));
    EXPECT_FALSE(model->findVariantHouseNumber(std::nullopt));
}

// ---- Remote-configuration query items ----

class PlayerRemoteQueryTest : public testing::PlayerViewModelFixture {
protected:
    // The two values are JSON objects whose members become query items: "cdn=north" on on-demand
    // addresses and "dvr=1" on live ones.
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        configFixture.remote->set("playlistQueryParamVod", R"({"cdn":"north"})");
        configFixture.remote->set("playlistQueryParamLive", R"({"dvr":"1"})");
        return configFixture.make({.unitTestHost = false, .withRemote = true});
    }
};

TEST_F(PlayerRemoteQueryTest, RebuiltURLsAddTheTokenThenTheItemsOfTheirKindAndStripThemAgain) {
    auto item = playlistItem(ItemType::Program, streamInfo("https://c.example/1080.m3u8?b=1",
                                                           "https://c.example/720.m3u8", std::nullopt, std::nullopt));
    auto vod = make(video("H", {item}));
    // The first queue carries the token only; rebuilt URLs carry the on-demand items after it.
    EXPECT_EQ(vod->authVideos().at(0).path, "https://c.example/1080.m3u8?b=1&hdnea=T");
    // This address has the form of a rebuilt one. The token and the configured items are left out
    // when it is matched to a rung, but "b=1" belongs to the source address and stays part of it.
    const auto playing = url("https://c.example/1080.m3u8?b=1&hdnea=T&cdn=north");
    EXPECT_EQ(vod->playlistItemType(playing), ItemType::Program);
    auto lower = vod->nextQualityStreamURL(playing, true);
    ASSERT_TRUE(lower);
    // The 720 address has no query of its own, so the token starts one, and the "b=1" of the 1080
    // address is not carried over.
    EXPECT_EQ(lower->absoluteString(), "https://c.example/720.m3u8?hdnea=T&cdn=north");
    vod->updateTokenAndStartTime("T2", std::nullopt);
    auto refreshed = vod->refreshStreamURL(playing);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->absoluteString(), "https://c.example/1080.m3u8?b=1&hdnea=T2&cdn=north");
    // The retry is kept by stream source, whatever token or items a later URL of it carries.
    vod->updateRetriedUnauthorisedStream(playing);
    EXPECT_TRUE(vod->didRetryStreamURL(*refreshed));
    // The 720 rendition is a source of its own, so its retry is still open after the one for 1080
    // has been used.
    EXPECT_FALSE(vod->didRetryStreamURL(*lower));

    auto live = make(video("L", {simpleItem(ItemType::Livestream, "l")}));
    auto rebuilt = live->refreshStreamURL(url("https://cdn.example/l.m3u8?hdnea=T&dvr=1"));
    ASSERT_TRUE(rebuilt);
    // The incoming address already ends in "dvr=1". It is taken off before the items are added
    // again, so it appears once, and a live stream gets no "cdn=north".
    EXPECT_EQ(rebuilt->absoluteString(), "https://cdn.example/l.m3u8?hdnea=T&dvr=1");
}

TEST_F(PlayerProposalTest, NextPlaylistVideoWithoutCuePointsAtDurationLessTwo) {
    // This request succeeds, so the lists below hold one value: no withdrawal follows the time.
    fake->route([](const foundation::URLRequest& r) { return r.url().absoluteString().ends_with("v2/video/C"); },
                Answer::json(200, R"({"_entity":"video","houseNumber":"C","title":"Three","_links":{}})"));
    auto next = withFields(video("C"), [](auto& f) { f.title = "Three"; });
    struct Case {
        std::uint64_t duration;
        std::vector<std::optional<double>> expected;
    };
    // Without cue points the time is the length less 2: 3 gives 1 and 600 gives 598. A length of 2
    // would give 0, which is not a valid time.
    for (const Case& c : std::vector<Case>{{1, {std::nullopt}}, {2, {std::nullopt}}, {3, {1.0}}, {600, {598.0}}}) {
        auto playing = video("B", {}, c.duration);
        EXPECT_EQ(proposals(make(playing, 0, playlistOf({playing, next}))), c.expected) << c.duration;
    }
    // The catalogue's own cue points come first: the next-video cue point, else the done cue point.
    auto done = withFields(video("B", {}, 600), [](auto& f) { f.doneCuePoint = 580; });
    EXPECT_EQ(proposals(make(done, 0, playlistOf({done, next}))), std::vector<std::optional<double>>{580.0});
    // This video has both cue points, 570 and 580, and the next-video one wins. For the last video
    // of a playlist it is not used, as the end frame test shows.
    auto cued = withFields(done, [](auto& f) { f.nextVideoCuePoint = 570; });
    EXPECT_EQ(proposals(make(cued, 0, playlistOf({cued, next}))), std::vector<std::optional<double>>{570.0});

    // A next video that cannot be loaded gives no proposal and one console line.
    fake->route([](const foundation::URLRequest& r) { return r.url().absoluteString().ends_with("v2/video/D"); },
                Answer::status(500));
    // The capture has to exist before the proposals run, or the console line would not be in it.
    foundation::console::Capture console;
    auto missing = withFields(video("D"), [](auto& f) { f.title = "Four"; });
    // No 580 comes ahead of the empty value: the time is held back until the next video has
    // loaded, unlike the end frame and the recommendation, which give a time first and then
    // withdraw it.
    EXPECT_EQ(proposals(make(done, 0, playlistOf({done, missing}))), std::vector<std::optional<double>>{std::nullopt});
    EXPECT_EQ(console.lines(), std::vector<std::string>{"unable to retrieve video with house number: D"});
}

}  // namespace
}  // namespace orvio
