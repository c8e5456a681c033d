// The player's reporting over recording fakes: the media analytics pair and record, the gate to the bus and to
// the audience-measurement service over a scripted playback, the timers on the virtual clock, and the
// video-quality analytics controller.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/Core/Context/ContextReaders.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "core/RawTable.h"
#include "oztam/FakeService.h"
#include "shared/Config/NewsInNavExperiment.h"
#include "shared/Core/AnalyticsEventContext/MediaEventInfo.h"
#include "shared/Testing/RoutingTestSupport.h"
#include "tvOS/Screens/Player/JEXPlayerAnalytics.h"
#include "tvOS/Screens/Player/PlayerTestSupport.h"
#include "youbora/FakePlugin.h"

namespace orvio {
namespace {

using testing::ItemType;
using testing::simpleItem;
using testing::video;
using testing::withFields;
using P = analytics::Event::MediaPlaybackTypeItem;
using Route = analytics::MediaEventContext::MediaPlaybackRoute;

// The shared on-demand video: a preroll followed by the programme, 1800 seconds long. The
// analytics block carries measurement fields but no series name or video type, and several
// expectations below depend on those gaps, such as the empty showName.
restkit::Video programme() {
    return withFields(video("H1", {simpleItem(ItemType::Preroll, "pre"), simpleItem(ItemType::Program, "p")}, 1800),
                      [](auto& f) {
                          f.title = "Episode";
                          f.seriesTitle = "Series";
                          f.showId = 42;
                          f.captionsAvailable = true;
                          restkit::VideoAnalytics a;
                          a.oztamPublisherId = "pub-1";
                          a.oztamUrl = "https://www.orvio.example/e";
                          a.oztamChannel = "Orvio";
                          a.oztamSeriesId = "S1";
                          a.oztamEpisodeId = "E1";
                          f.analytics = a;
                          // Entry 0 is the preroll, so this title is the one that addPrerollTitle
                          // later puts in the record.
                          f.playlist->at(0).title = "Ad";
                      });
}

// ---- The media analytics pair ----

class PlayerAnalyticsContextTest : public testing::PlayerViewModelFixture {};

// One call returns the pair: a dictionary and a typed record. The test checks both against the
// same video, then passes the pair through the static and member additions to see which half each
// one touches.
TEST_F(PlayerAnalyticsContextTest, DictionaryAndRecordDescribeTheSameMoment) {
    auto model = make(programme());
    auto data =
        model->analyticsContext(P::Feature, std::nullopt, 1800,
                                Route::known(analytics::MediaEventContext::PlayBackRoute::MainScreen), std::nullopt);
    const auto& d = data.dictionary;
    // A missing key and a value that is not text both become "<absent>", so a wrong entry fails
    // its comparison with a readable message and no null pointer is dereferenced.
    auto text = [&d](const char* k) { return d.find(k) && d.find(k)->asText() ? *d.find(k)->asText() : "<absent>"; };
    EXPECT_EQ(text("href"), "https://www.orvio.example/e");
    EXPECT_EQ(text("episodeHouseNumber"), "E1");
    EXPECT_EQ(text("showName"), "");  // no series name in the block
    EXPECT_EQ(text("episodeName"), "Episode");
    EXPECT_EQ(text("ChannelName"), "Orvio");
    EXPECT_EQ(text("SeriesID"), text("showHouseNumber"));
    EXPECT_EQ(text("ProgramName"), "Series");
    EXPECT_EQ(*d.find("ProgramID")->asInt64(), 42);
    EXPECT_EQ(text("URI"), "orvio://video/H1");
    EXPECT_EQ(text("Language"), "en-AU");
    // No elapsed time was passed in, and both halves report that as 0 seconds, not as a missing
    // value.
    EXPECT_EQ(*d.find("MediaElapsedSeconds")->asDouble(), 0.0);
    EXPECT_EQ(*d.find("TotalTime")->asDouble(), 1800.0);
    EXPECT_FALSE(d.find("LinkReferrer"));
    EXPECT_FALSE(*d.find("CaptionsEnabled")->asBool());
    EXPECT_TRUE(d.find("consented"));

    auto info = std::dynamic_pointer_cast<const MediaEventInfo>(data.jexAnalyticsContext);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->fields().elapsedSeconds, 0.0);
    EXPECT_EQ(info->fields().episodeName, "Episode");
    EXPECT_EQ(info->fields().programName, "Series");
    // The same show number has two forms: the integer 42 in the dictionary and the text "42" in
    // the record.
    EXPECT_EQ(info->fields().programId, "42");
    EXPECT_EQ(info->fields().captionAvailable, true);
    // Captions exist for this video but are not switched on, so available is true while displayed
    // is false.
    EXPECT_EQ(info->fields().captionDisplayed, false);
    EXPECT_EQ(info->fields().trigger, "manual");
    EXPECT_EQ(info->fields().screenType, "Show");
    EXPECT_EQ(info->fields().documentURL, "https://www.orvio.example/player");
    // The dictionary above has Orvio as its channel name, yet the record's channel stays absent
    // for the same video. The preroll title is absent too until addPrerollTitle supplies it.
    EXPECT_FALSE(info->fields().channel);
    EXPECT_FALSE(info->fields().prerollTitle);

    // The additions each change only their half of the pair; an absent pair stays absent.
    auto seek = JEXPlayerViewModel::add(analytics::Event::MediaSeekActionAttribute::Begin, data);
    // The additions chain because each takes the pair the previous one returned. The seek action
    // appears in the dictionary, while the 12.5 seconds and the preroll title appear in the
    // record.
    auto progressed = JEXPlayerViewModel::addProgress(12.5, seek);
    auto preroll = model->addPrerollTitle(progressed);
    EXPECT_TRUE(preroll->dictionary.find("ContentSeekActionType"));
    EXPECT_FALSE(preroll->dictionary.find("PrerollTitle"));
    auto adjusted = std::dynamic_pointer_cast<const MediaEventInfo>(preroll->jexAnalyticsContext);
    EXPECT_EQ(adjusted->fields().elapsedSeconds, 12.5);
    EXPECT_EQ(adjusted->fields().prerollTitle, "Ad");
    // The pointer taken before the additions still reads 0 while the adjusted record reads 12.5,
    // so an addition has to build a new record and must not write through the shared one.
    EXPECT_EQ(info->fields().elapsedSeconds, 0.0);  // the original record is unchanged
    EXPECT_FALSE(JEXPlayerViewModel::addProgress(1, std::nullopt));
    EXPECT_FALSE(model->addPrerollTitle(std::nullopt));
}

// The autoplay flag is set on both models. The live stream still reports manual, and the on-demand
// video, asked in the same way, reports autoplay; the stream kind therefore outranks the flag.
TEST_F(PlayerAnalyticsContextTest, LiveStreamsNeverCountAsAutoplay) {
    auto live = withFields(video("L", {simpleItem(ItemType::Livestream, "l")}), [](auto& f) { f.seriesTitle = "Ch"; });
    auto model = make(live);
    model->isAutoPlay = true;
    auto data = model->analyticsContext(
        P::Feature, 5, 0, Route::known(analytics::MediaEventContext::PlayBackRoute::MainScreen), testing::referrer());
    auto info = std::dynamic_pointer_cast<const MediaEventInfo>(data.jexAnalyticsContext);
    EXPECT_EQ(info->fields().trigger, "manual");
    EXPECT_EQ(info->fields().streamType, analytics::StreamType::Live);
    // The referrer enters the dictionary because one was passed here; the programme's pair, made
    // without one, has no such key.
    EXPECT_TRUE(data.dictionary.find("LinkReferrer"));
    auto onDemand = make(programme());
    onDemand->isAutoPlay = true;
    auto other = onDemand->analyticsContext(
        P::Feature, 5, 0, Route::known(analytics::MediaEventContext::PlayBackRoute::MainScreen), std::nullopt);
    EXPECT_EQ(std::dynamic_pointer_cast<const MediaEventInfo>(other.jexAnalyticsContext)->fields().trigger, "autoplay");
}

// Text from the analytics block, when present, wins over the value derived from the video, and the
// comparisons are case-sensitive. "Live" with a capital therefore counts as on demand even when
// the flag beside it says live; the flag decides only when the text is absent.
TEST(MediaEventInfoRulesTest, AnalyticsBlockTextsAndFallbacks) {
    EXPECT_EQ(MediaEventInfo::streamtype("live", false), analytics::StreamType::Live);
    EXPECT_EQ(MediaEventInfo::streamtype("Live", true), analytics::StreamType::Vod);
    EXPECT_EQ(MediaEventInfo::streamtype(std::nullopt, true), analytics::StreamType::Live);
    // An empty text is still a text and is kept instead of falling back to 42. Likewise a show
    // number of 0 is a real value and becomes "0"; the result is absent only when both inputs are.
    EXPECT_EQ(MediaEventInfo::programId("", 42), "");
    EXPECT_EQ(MediaEventInfo::programId(std::nullopt, 0), "0");
    EXPECT_FALSE(MediaEventInfo::programId(std::nullopt, std::nullopt));
    EXPECT_EQ(MediaEventInfo::contenType("videoepisode").value(), "videoepisode");
    // The lower-case spelling is recognised as a predefined type, while the one with a capital E
    // is carried as custom text. A missing type falls back to video.
    EXPECT_TRUE(MediaEventInfo::contenType("videoepisode").predefinedName());
    EXPECT_TRUE(MediaEventInfo::contenType("videoEpisode").customText());
    EXPECT_EQ(MediaEventInfo::contenType(std::nullopt).value(), "video");
    EXPECT_EQ(MediaEventInfo::captionsDisplayed({.enabled = true, .available = false}), false);
    EXPECT_FALSE(MediaEventInfo::captionsDisplayed({.enabled = true, .available = std::nullopt}));
    EXPECT_EQ(MediaEventInfo::mapToPlaybackRoute(analytics::CastType::False).name(), "Mainscreen");
}

TEST_F(PlayerAnalyticsContextTest, AnEmptyRecordReportsItsPlaceholdersAndCopiesAreIndependent) {
    const MediaEventInfo empty{MediaEventInfo::Fields{}};
    const auto dict = empty.eventContext();
    EXPECT_EQ(*dict.find("ChannelName")->asText(), "-");
    EXPECT_EQ(*dict.find("href")->asText(), "-");
    EXPECT_FALSE(dict.find("TotalTime"));  // a duration of 0 is not reported
    EXPECT_TRUE(dict.find("consented"));
    EXPECT_FALSE(dict.find("accountId"));
    // What the protocol answers by default stays absent in every record.
    EXPECT_FALSE(empty.videoType() || empty.userid() || empty.renderContext() || empty.seekActionAttribute() ||
                 empty.dataLayerContext() || empty.preferredLocation() || empty.preferredWeatherLocation() ||
                 empty.contentIDForGFK() || empty.mediaIdForGFK());
    // The copy is changed after it is taken: setting its channel leaves the empty record without
    // one, and its duration of 60 now appears as TotalTime, a key the empty record leaves out.
    auto copy = empty;
    copy.fields().channel = "Orvio";
    copy.fields().mediaDuration = 60;
    EXPECT_FALSE(empty.fields().channel);
    EXPECT_EQ(*copy.eventContext().find("TotalTime")->asDouble(), 60.0);
}

// Only the exact texts "true" and "false" override the video's own caption flag. Anything else
// falls through to the flag: "1" and the empty text with a true flag give true, and "True" with a
// false flag gives false.
TEST_F(PlayerAnalyticsContextTest, RecordRulesForCaptionTextsAndTheEnvironment) {
    struct Case {
        std::optional<std::string> text;
        bool videoFlag;
        bool expected;
    };
    MediaEventInfo::PlayerState state;
    state.mediaTitle = "Episode";
    // With captions switched on, displayed has to equal available in each row, which is why both
    // fields are compared with the same expectation.
    state.captionsEnabled = true;
    for (const Case& c : std::vector<Case>{{"true", false, true},
                                           {"false", true, false},
                                           {"True", false, false},
                                           {"1", true, true},
                                           {"", true, true},
                                           {std::nullopt, false, false}}) {
        auto v = withFields(video("H"), [&c](auto& f) {
            restkit::VideoAnalytics a;
            a.dataLayerCaptionAvailable = c.text;
            f.analytics = a;
            f.captionsAvailable = c.videoFlag;
        });
        const MediaEventInfo info(v, *config, state, analytics::CastType::False, std::nullopt);
        EXPECT_EQ(info.fields().captionAvailable, c.expected) << c.text.value_or("-");
        EXPECT_EQ(info.fields().captionDisplayed, c.expected) << c.text.value_or("-");
    }
    // The cast-type form is the route form with the mapped route; the environment name follows the configuration.
    const MediaEventInfo routed(video("H"), *config, state,
                                Route::known(analytics::MediaEventContext::PlayBackRoute::MainScreen), std::nullopt);
    const MediaEventInfo cast(video("H"), *config, state, analytics::CastType::False, std::nullopt);
    // Comparing the whole dictionaries catches any field that one constructor fills differently
    // from the other. The two inputs correspond because a cast type of False maps to the main
    // screen.
    EXPECT_EQ(routed.eventContext(), cast.eventContext());
    EXPECT_EQ(routed.fields().appEnvironment, config->isProduction() ? "production" : "non production");
    // Each record is built after the stored environment has changed, so a new record shows the
    // name in force at that moment. Staging reports "non production", the same text as any
    // environment for which isProduction is false.
    configFixture.storage->setEnvironmentId("staging");
    EXPECT_EQ(
        MediaEventInfo(video("H"), *config, state, analytics::CastType::Airplay, std::nullopt).fields().appEnvironment,
        "non production");
    configFixture.storage->setEnvironmentId("production");
    EXPECT_EQ(
        MediaEventInfo(video("H"), *config, state, analytics::CastType::Airplay, std::nullopt).fields().appEnvironment,
        "production");
}

// ---- Video-played unstructured event parameters ----

class PlayerVidPlayedTest : public testing::PlayerViewModelFixture {
protected:
    // Varies just the two referrer parts that the tests below depend on, the label and the module
    // context; the other arguments are fixed fillers.
    static analytics::LinkReferrer from(std::string label, std::optional<std::string> moduleContext) {
        return analytics::LinkReferrer(analytics::MediaType::Video, "c", analytics::ContentSource::Orvio, 0,
                                       std::move(label), std::nullopt, std::move(moduleContext), std::nullopt,
                                       std::nullopt, 0, std::nullopt);
    }
    // The slug my-show appears nowhere but in the deep link, so the expected show_slug has to be
    // cut out of that path.
    static restkit::Video episode() {
        return withFields(video("H1"), [](auto& f) {
            f.videoId = "v-1";
            f.showId = 9;
            f.deeplinkHref = "/show/my-show/video/H1";
        });
    }
};

// The carousel origin needs both a featured label, in any case, and the right module path. Failing
// that, a playlist channel gives the playlist origin, and with neither there are no parameters at
// all. When the carousel matches and a channel is also present, the origin stays feature_carousel
// and the channel is added as channel_id.
TEST_F(PlayerVidPlayedTest, OriginFromTheFeaturedCarouselOrThePlaylist) {
    using Params = std::optional<std::map<std::string, std::string>>;
    struct Case {
        std::optional<std::string> moduleContext;
        std::string label;
        std::optional<std::string> playlistChannel;
        Params expected;
    };
    const std::map<std::string, std::string> base{{"show_slug", "my-show"}, {"episode_id", "v-1"}};
    // Merges a row's own entries into the two that every successful result carries. An insert
    // keeps an existing key, so a row can add entries but cannot replace the slug or the episode.
    auto with = [&base](std::map<std::string, std::string> more) {
        auto m = base;
        m.insert(more.begin(), more.end());
        return Params(m);
    };
    // The second row shows that leading, doubled and trailing slashes in the path do not matter.
    // The fourth lacks the leading app part, so it is not the carousel and counts as a playlist
    // because a channel is set. The third fails on its path and the fifth on its label, and having
    // no channel they give nothing.
    for (const Case& c : std::vector<Case>{
             {"app/screen/channel/jex4wumbly", "FEATURED", std::nullopt, with({{"origin_screen", "feature_carousel"}})},
             {"/app//screen/channel/jex4wumbly/", "featured", "jex4wumbly",
              with({{"origin_screen", "feature_carousel"}, {"channel_id", "jex4wumbly"}})},
             {"app/screen/channel/other", "featured", std::nullopt, std::nullopt},
             {"screen/channel/jex4wumbly", "featured", "jex4wumbly",
              with({{"origin_screen", "playlist"}, {"channel_id", "jex4wumbly"}})},
             {"app/screen/channel/jex4wumbly", "Latest", std::nullopt, std::nullopt},
         }) {
        auto model = make(episode(), 0, std::nullopt, [&c](auto& a) {
            a.linkReferrer = from(c.label, c.moduleContext);
            a.playlistChannelID = c.playlistChannel;
        });
        EXPECT_EQ(model->vidPlayUnstructuredEventContext(), c.expected) << c.moduleContext.value_or("-");
    }
    EXPECT_FALSE(make(episode())->vidPlayUnstructuredEventContext());  // no link referrer
}

// The category news comes from the module path and the show number 9 is sent as text. The service
// has to be supplied to the model: the same referrer without it gives no parameters.
TEST_F(PlayerVidPlayedTest, NewsInNavigationParametersNeedTheExperimentService) {
    auto service = std::make_shared<NewsInNavExperiment>(configFixture.remote);
    auto model = make(episode(), 0, std::nullopt, [&service](auto& a) {
        a.linkReferrer = from("x", "app/news/home/talvery");
        a.withRemoteConfigService = service;
    });
    EXPECT_EQ(model->vidPlayNewsInNavUnstructuredEventContext(),
              (std::map<std::string, std::string>{
                  {"category_id", "news"}, {"show_id", "9"}, {"episode_id", "v-1"}, {"triggered_via_nav_id", "true"}}));
    // The variant is set in the remote values after the model and the service were made, and the
    // next call already carries it. Before that the result has no variant_id key, as the exact
    // comparison above shows.
    configFixture.remote->set("newsInNavExperiment", "B");
    EXPECT_EQ(model->vidPlayNewsInNavUnstructuredEventContext()->at("variant_id"), "B");
    auto without =
        make(episode(), 0, std::nullopt, [](auto& a) { a.linkReferrer = from("x", "app/news/home/talvery"); });
    EXPECT_FALSE(without->vidPlayNewsInNavUnstructuredEventContext());
}

// ---- The gate over a scripted playback ----

class PlayerAnalyticsTest : public testing::PlayerViewModelFixture {
protected:
    // The switch for unstructured events is set before the configuration is made. The live scrub
    // test expects App.unstructured on the bus and relies on it.
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        configFixture.remote->set("emitUnstructuredEventEnabled", "true");
        return configFixture.make({.unitTestHost = false, .withRemote = true});
    }

    // Builds the reporter over a scripted screen. The closures read the fixture's fields at each
    // call, so a test steers a running playback by assigning rate, type or position. They capture
    // the fixture itself, so the reporter must not call them once the fixture is gone.
    std::shared_ptr<JEXPlayerAnalytics> start(restkit::Video model) {
        JEXPlayerAnalytics::Screen screen;
        screen.rate = [this] { return rate; };
        screen.currentPlaylistType = [this] { return type; };
        screen.currentPlaybackTime = [this] { return position; };
        screen.videoDuration = [this] { return loadedDuration; };
        screen.currentSeekedTime = [this] { return std::optional(seekedTime); };
        // Completes at once, so the events that follow the return to the live edge are posted
        // within the same call that asked for it.
        screen.backToLive = [this](std::function<void()> done) {
            log.push_back("backToLive");
            done();
        };
        screen.pause = [this] { log.push_back("pause"); };
        screen.play = [this] { log.push_back("play"); };
        // Nothing is shown: the first callback is kept so that a test can answer the question as
        // the viewer would, and the second is dropped.
        screen.showInactionAlert = [this](std::function<void()> keepWatching, std::function<void()>) {
            log.push_back("alert");
            continueWatching = std::move(keepWatching);
        };
        auto analytics = JEXPlayerAnalytics::make(std::move(screen), recorder.emitter(), config);
        analytics->setViewModel(make(std::move(model)));
        return analytics;
    }
    std::vector<std::string> busEvents() const {
        std::vector<std::string> names;
        for (const auto& p : recorder.posted) names.push_back(p.event);
        return names;
    }
    /// The measurement calls since the last `clear()`, over every service made.
    std::vector<std::string> oztamCalls() const {
        // The calls of all services are read as one list in the order the services were made, and
        // the first oztamSeen of them are skipped. If startSession alone was counted by clear(), a
        // later haltProgress has index 1 and is the only name returned.
        std::vector<std::string> names;
        std::size_t seen = 0;
        for (const auto& s : services.made()) {
            for (const auto& c : s->callNames()) {
                if (seen++ >= oztamSeen) names.push_back(c);
            }
        }
        return names;
    }
    void clear() {
        recorder.posted.clear();
        oztamSeen = 0;
        for (const auto& s : services.made()) oztamSeen += s->calls().size();
    }
    std::size_t oztamSeen = 0;

    analytics::testing_support::RecordingEmitter recorder;
    ::oztam::FakeServices services;
    double rate = 1.0;
    std::optional<ItemType> type = ItemType::Program;
    std::optional<double> position = 10.0;
    double loadedDuration = 1800;  // the current item's, once its asset has loaded (0 before)
    double seekedTime = 1'700'000'000;
    std::vector<std::string> log;
    std::function<void()> continueWatching;
};

// Plays one programme from load to teardown and checks two lists from the same steps. A paused
// tick adds nothing to either, and the tick at 60.4 is on the bus but not among the service calls.
// Both seek actions share one bus name, while the service tells them apart and also gets a
// resumeProgress after the seek ends.
TEST_F(PlayerAnalyticsTest, ScriptedPlaybackReachesTheBusAndTheMeasurementService) {
    position = 75.0;
    auto a = start(programme());
    a->loadOzTamReporter();
    a->playlistItemDidStartAnalytics(ItemType::Program);
    a->timeObserverTick(60.4);
    // The field is changed as well as the argument passed below, because the tick takes no rate
    // and asks the screen for it.
    rate = 0.0;
    a->timeObserverTick(61);  // paused: no progress anywhere
    a->rateDidChange(0.0, true);
    rate = 1.0;
    a->rateDidChange(1.0, true);
    a->emitSeek(analytics::Event::MediaSeekActionAttribute::Begin, 100);
    a->emitSeek(analytics::Event::MediaSeekActionAttribute::End, 200);
    a->playlistItemDidEndAnalytics();
    a->emitFinishedEvent();

    EXPECT_EQ(busEvents(),
              (std::vector<std::string>{"Media.PlayerLoaded", "Media.Played", "Media.Progress", "Media.Paused",
                                        "Media.PlaybackResumed", "Media.Seeked", "Media.Seeked", "Media.Complete",
                                        "Media.Complete", "Media.Stopped"}));
    // After the programme ends the reporter is gone: the teardown's events reach the bus only.
    EXPECT_EQ(oztamCalls(), (std::vector<std::string>{"startSession", "beginPlayback", "haltProgress", "resumeProgress",
                                                      "seekBegin", "seekComplete", "resumeProgress", "stop"}));
    EXPECT_FALSE(a->oztam());
    EXPECT_TRUE(kolvo->progresses.empty()) << "watch progress is the view model's saver's";
}

// A loaded duration wins when there is one. Before that the catalogue's 1800 seconds stand in, but
// just for the programme or an unfilled queue: the figure describes the programme, so a preroll
// starts with 0. A live stream starts with 0 as well.
TEST_F(PlayerAnalyticsTest, SessionsStartWithTheCatalogueDurationUntilTheAssetHasLoaded) {
    struct Case {
        const char* name;
        bool live;
        std::optional<ItemType> current;
        double loaded;
        float expected;
    };
    const std::vector<Case> cases{
        {"before the queue is filled", false, std::nullopt, 0, 1800},
        {"the programme before its asset has loaded", false, ItemType::Program, 0, 1800},
        {"the programme's loaded asset", false, ItemType::Program, 1795.5, 1795.5},
        {"a preroll before its asset has loaded", false, ItemType::Preroll, 0, 0},
        {"a live stream", true, std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        type = c.current;
        loadedDuration = c.loaded;
        // The services pile up over the rows, so the check is for one more than before, and the
        // newest is the one examined.
        const auto before = services.made().size();
        // The live video also carries a catalogue duration of 1800, so its expected 0 shows that
        // the figure is ignored for live streams.
        auto a = start(c.live ? video("L", {simpleItem(ItemType::Livestream, "l")}, 1800) : programme());
        a->loadOzTamReporter();
        ASSERT_EQ(services.made().size(), before + 1) << c.name;
        const auto& calls = services.made().back()->calls();
        // A failed assertion ends the test here, which keeps the indexing below from reading an
        // empty list.
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_EQ(calls[0].name, "startSession") << c.name;
        EXPECT_EQ(calls[0].duration, c.expected) << c.name;
    }
}

// Loading twice leaves two services. The first has been started and stopped, the second only
// started, so two sessions are not left running side by side.
TEST_F(PlayerAnalyticsTest, NewSessionStopsTheOldReporterFirst) {
    auto a = start(programme());
    a->loadOzTamReporter();
    a->loadOzTamReporter();
    ASSERT_EQ(services.made().size(), 2u);
    EXPECT_EQ(services.made()[0]->callNames(), (std::vector<std::string>{"startSession", "stop"}));
    EXPECT_EQ(services.made()[1]->callNames(), std::vector<std::string>{"startSession"});
    EXPECT_EQ(services.made()[0]->identity().vendorVersion, config->oztamAppVersion());
}

TEST_F(PlayerAnalyticsTest, IdlePauseStartsANewSessionOnResume) {
    // The two pauses lie on either side of 600 seconds. After 599 the resume continues the same
    // session with PlaybackResumed; after 601 the old one has been stopped and the resume posts
    // PlayerLoaded and Played, as at a first start.
    for (double pause : {599.0, 601.0}) {
        auto a = start(programme());
        a->loadOzTamReporter();
        // Drops the events of loading, so the lists below hold just what the pause and the resume
        // cause.
        clear();
        rate = 0.0;
        a->rateDidChange(0.0, true);
        advance(pause);
        rate = 1.0;
        a->rateDidChange(1.0, true);
        if (pause < 600) {
            EXPECT_EQ(busEvents(), (std::vector<std::string>{"Media.Paused", "Media.PlaybackResumed"}));
        } else {
            EXPECT_EQ(busEvents(), (std::vector<std::string>{"Media.Paused", "Media.Stopped", "Media.PlayerLoaded",
                                                             "Media.Played"}));
            // The resume must also clear the idle mark, or the new session would still be treated
            // as idle.
            EXPECT_FALSE(a->isOztamSessionIdleInactive());
        }
        clear();
    }
}

// After 14400 seconds without a press, the measurement service gets nothing from a tick that the
// bus still reports. One press lifts this, and the next rate change reaches the service as
// haltProgress.
TEST_F(PlayerAnalyticsTest, OzTAMInactionMutesOnlyTheMeasurementService) {
    auto a = start(programme());
    a->loadOzTamReporter();
    a->startOzTAMInactionTimer();
    advance(14400);
    EXPECT_TRUE(a->isOztamInactive());
    // Forgets what was posted while the clock ran, so the single Media.Progress can come only from
    // the tick that follows.
    clear();
    a->timeObserverTick(5);
    EXPECT_EQ(busEvents(), std::vector<std::string>{"Media.Progress"});
    EXPECT_TRUE(oztamCalls().empty());
    a->userInteraction();
    EXPECT_FALSE(a->isOztamInactive());
    a->rateDidChange(0.0, true);
    EXPECT_EQ(oztamCalls(), std::vector<std::string>{"haltProgress"});
}

// A programme of 36001 seconds gets no timer and one of 36000 does, so the limit itself is still
// included.
TEST_F(PlayerAnalyticsTest, InactionTimerSkipsLongProgrammesAndAsksAfterTheStoredPeriod) {
    auto longest = withFields(programme(), [](auto& f) { f.duration = 36001; });
    auto a = start(longest);
    a->startInactionTimer();
    EXPECT_FALSE(a->hasInactionTimer());
    a->userInteraction();  // a press never creates a suppressed timer
    EXPECT_FALSE(a->hasInactionTimer());

    // Stored before the second reporter is made and its timer started; the steps below count on a
    // period of 60 seconds.
    configFixture.storage->setPlayerInactionDuration("60");
    auto b = start(withFields(programme(), [](auto& f) { f.duration = 36000; }));
    b->startInactionTimer();
    EXPECT_TRUE(b->hasInactionTimer());
    advance(59);
    // The press at 59 seconds starts the period again. At 118 seconds overall nothing has
    // happened, since just 59 have passed from the press; one second more completes the 60 and
    // brings the pause and then the alert.
    b->userInteraction();
    advance(59);
    EXPECT_TRUE(log.empty());
    advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "alert"}));
    ASSERT_TRUE(continueWatching);
    // Answers the alert as a viewer who goes on watching, which must start playback again.
    continueWatching();
    EXPECT_EQ(log.back(), "play");
    // A press renews a timer but does not bring one back: once it has been invalidated, a later
    // press leaves the reporter without one.
    b->invalidateActionTimer();
    b->userInteraction();
    EXPECT_FALSE(b->hasInactionTimer());
}

// The pause happens at 1000 and the resume at 1300. The reporter calls backToLive once and posts a
// seek pair around the jump, beginning at 1000 and ending at 1300, before it reports the resume.
TEST_F(PlayerAnalyticsTest, LiveResumeWithoutRewindSeeksBackToTheEdge) {
    auto live = withFields(video("L", {simpleItem(ItemType::Livestream, "l")}), [](auto& f) { f.seriesTitle = "Ch"; });
    // Set before the reporter is made, because the screen answers questions about the current
    // entry from this field, not from the video.
    type = ItemType::Livestream;
    auto a = start(live);
    a->loadOzTamReporter();
    clear();
    seekedTime = 1000;
    rate = 0.0;
    a->rateDidChange(0.0, true);
    seekedTime = 1300;
    rate = 1.0;
    a->rateDidChange(1.0, true);
    EXPECT_EQ(busEvents(),
              (std::vector<std::string>{"Media.Paused", "Media.Seeked", "Media.Seeked", "Media.PlaybackResumed"}));
    EXPECT_EQ(log, std::vector<std::string>{"backToLive"});
    // Reads the elapsed time of a posted event by its place in the list. Places 1 and 2 are the
    // two Media.Seeked events, so the list has to match the expectation above.
    auto elapsed = [this](std::size_t i) {
        return *recorder.posted[i].context.find("MediaElapsedSeconds")->asDouble();
    };
    EXPECT_EQ(elapsed(1), 1000);
    EXPECT_EQ(elapsed(2), 1300);
}

// Beginning a scrub owes one end. Two buffering changes, a second of waiting and the ready state
// could each settle it, yet the list holds a single begin pair and a single end pair.
TEST_F(PlayerAnalyticsTest, LiveScrubOwesOneSeekEndAndOneUnstructuredEnd) {
    auto live = withFields(video("L", {simpleItem(ItemType::Livestream, "l")}), [](auto& f) { f.title = "Live"; });
    type = ItemType::Livestream;
    auto a = start(live);
    a->emitSeekBeginEventsAndSetTheSeekStates();
    a->playbackLikelyToKeepUpChanged();
    a->playbackLikelyToKeepUpChanged();
    advance(1);
    a->itemBecameReadyToPlay();
    EXPECT_EQ(busEvents(),
              (std::vector<std::string>{"Media.Seeked", "App.unstructured", "Media.Seeked", "App.unstructured"}));
}

// ---- Video-quality analytics ----

TEST_F(PlayerAnalyticsTest, VideoQualityOptionsInOrderAndStopOnReplacement) {
    youbora::FakePlugins plugins;
    // With an empty subtitle the expected content title is "Episode " with a trailing space: title
    // and subtitle are joined by a space even when the second part is empty.
    auto a = start(withFields(programme(), [](auto& f) {
        f.displayTitle = "Episode";
        f.displaySubtitle = "";
    }));
    a->startVideoQualityAnalytics(media::Player::make());
    ASSERT_EQ(plugins.made().size(), 1u);
    const auto& options = plugins.made()[0]->options();
    EXPECT_EQ(options->accountCode(), "orvqtest");
    EXPECT_EQ(options->contentTitle(), "Episode ");
    EXPECT_EQ(options->contentIsLive(), false);
    EXPECT_EQ(options->program(), "Episode");
    EXPECT_FALSE(options->contentSeason());
    EXPECT_EQ(options->contentSubtitles(), "");
    EXPECT_EQ(options->appName(), "orvio");
    // The programme's first entry is a preroll, and that decides the type here although the
    // fixture's current type is the programme.
    EXPECT_EQ(options->contentType(), "preroll");
    // The options were fetched before this call and show the new text afterwards, so the update
    // changes the options the plugin already holds.
    a->youboraController()->updateSubtitle("English");
    EXPECT_EQ(options->contentSubtitles(), "English");
    // Starting again on the same reporter must stop the first plugin exactly once and leave its
    // adapter removed, so two plugins do not report one playback.
    a->startVideoQualityAnalytics(media::Player::make());
    EXPECT_EQ(plugins.made()[0]->stops(), 1);
    EXPECT_EQ(plugins.made()[0]->adapterChanges().back(), "removed");
}

}  // namespace
}  // namespace orvio
