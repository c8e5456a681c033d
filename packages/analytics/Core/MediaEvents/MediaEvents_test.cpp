/*
 * Checks the dictionaries media events carry and the rule that a progress tick or milestone of a
 * playback is reported once. The first tests build the stored record, its key names and its routes
 * directly. The next ones fill Moment, a settable playback value, and read the dictionary it
 * produces, first by direct call and then through a recording emitter. The last ones drive
 * ProgressCache alone, then inside a reporter behind a real listener, where events cross to
 * another queue and the test has to wait before it reads the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analytics/Core/Bus/EventListener.h"
#include "analytics/Core/MediaEvents/MediaEventContextProtocol.h"
#include "analytics/Core/MediaEvents/ProgressCache.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "analytics/Core/UserEvents/UserEventContext.h"
#include "testing/MainLoopTest.h"

namespace analytics {
namespace {

using testing_support::keysOf;
using Route = MediaEventContext::MediaPlaybackRoute;
using Keys = std::vector<std::string>;

// ---- the record -------------------------------------------------------------------------------------------

TEST(MediaEventContextTest, RecordDictionaryLayersContextDataLayerAndShare) {
    // No context, share or data layer is given and the value argument is left to its default, so
    // only the record's own five entries can appear.
    const MediaEventContext bare("v1", MediaType::Video, ContentSource::Orvio, std::nullopt, std::nullopt,
                                 std::nullopt);
    const ContextDict d = bare.eventContext();
    // Expected keys are written in byte order, capitals before lowercase, which is why "value"
    // comes last.
    EXPECT_EQ(keysOf(d), (Keys{"EventFamilyNameKey", "MediaId", "MediaSource", "MediaType", "value"}));
    EXPECT_EQ(*get_as<std::string>(d, "EventFamilyNameKey"), "Media");
    EXPECT_EQ(*get_as<ContentSource>(d, "MediaSource"), ContentSource::Orvio);
    EXPECT_EQ(*get_as<MediaType>(d, "MediaType"), MediaType::Video);
    EXPECT_EQ(*get_as<double>(d, "value"), 0.0);

    // Both entries collide on purpose: "MediaId" with the record's own id and "dataLayerData" with
    // the data layer's key. Whichever text survives shows which layer was written later.
    const ContextDict extra{{"MediaId", ContextValue::text("x")}, {"dataLayerData", ContextValue::text("mine")}};
    const ContextDict layer{{"d_id", ContextValue::text("42")}};
    const MediaEventContext full("v1", MediaType::Video, ContentSource::Orvio, extra, ShareEventContext("mail"), layer,
                                 2.5);
    const ContextDict f = full.eventContext();
    EXPECT_EQ(*get_as<std::string>(f, "MediaId"), "x");  // the extra context wins over the record's id
    EXPECT_EQ(*get_as<std::string>(f, "dataLayerData"), R"({"d_id":"42"})");  // then the data layer's JSON text
    EXPECT_EQ(*get_as<ShareEventContext>(f, "ShareContext"), ShareEventContext("mail"));
    EXPECT_EQ(*get_as<double>(f, "value"), 2.5);

    // Without a data layer the caller's entry stays; an empty one is "{}"; one that cannot be JSON drops the key.
    const MediaEventContext keeps("v", MediaType::Audio, ContentSource::App, extra, std::nullopt, std::nullopt);
    EXPECT_EQ(*get_as<std::string>(keeps.eventContext(), "dataLayerData"), "mine");
    const MediaEventContext empty("v", MediaType::Audio, ContentSource::App, std::nullopt, std::nullopt, ContextDict{});
    EXPECT_EQ(*get_as<std::string>(empty.eventContext(), "dataLayerData"), "{}");
    // A date has no JSON form, so this one entry is enough to make the whole data layer
    // unwritable.
    const MediaEventContext broken("v", MediaType::Audio, ContentSource::App, std::nullopt, std::nullopt,
                                   ContextDict{{"when", ContextValue::date(foundation::Date(1.0))}});
    EXPECT_FALSE(broken.eventContext().contains("dataLayerData"));
    // Five is the size of the bare record, so the failed data layer leaves no partial entry
    // behind.
    EXPECT_EQ(broken.eventContext().size(), 5u);
}

// Guards the raw key texts, which are what listeners look up. A new or renamed key has to be
// entered here as well, or the counts stop matching.
TEST(MediaEventContextTest, KeyVocabularyIsExact) {
    using IK = MediaEventContext::InfoKey;
    EXPECT_EQ(RawValues<IK>::table.size(), 46u);
    // These are the keys whose raw text differs from the case name; the remaining ones must spell
    // both alike.
    const std::vector<std::pair<IK, std::string_view>> renamed{{IK::Href, "href"},
                                                               {IK::EpisodeHouseNumber, "episodeHouseNumber"},
                                                               {IK::EpisodeName, "episodeName"},
                                                               {IK::ShowName, "showName"},
                                                               {IK::ShowHouseNumber, "showHouseNumber"},
                                                               {IK::Value, "value"},
                                                               {IK::MediaTotalTime, "TotalTime"},
                                                               {IK::MediaPlaybackRoute, "MediaRoute"},
                                                               {IK::PlaybackItemTypeKey, "PlaybackItemKey"},
                                                               {IK::DataLayerContext, "dataLayerData"},
                                                               {IK::MediaDisplayMode, "DisplayMode"}};
    std::size_t sameAsName = 0;
    for (const auto& entry : RawValues<IK>::table) {
        if (entry.raw == entry.caseName) ++sameAsName;
    }
    // With 11 renamed keys, 46 - 11 = 35 must equal their case name. A key renamed without an
    // entry in the list lowers the count and fails here, even though the loop below would not
    // notice it.
    EXPECT_EQ(sameAsName, 46u - renamed.size());
    for (const auto& [key, raw] : renamed) EXPECT_EQ(toRaw(key), raw);

    // Lookup is case-sensitive: "Href" is the case name, not the raw text, and finds nothing.
    EXPECT_EQ(fromRaw<IK>("Href"), std::nullopt);
    EXPECT_EQ(fromRaw<IK>("href"), IK::Href);
    // "RouteType" and "MediaRoute" carry the same route in the dictionary but remain two separate
    // keys, each leading back to its own case.
    EXPECT_EQ(fromRaw<IK>("RouteType"), IK::RouteType);
    EXPECT_EQ(fromRaw<IK>("MediaRoute"), IK::MediaPlaybackRoute);
    EXPECT_EQ(toRaw(MediaEventContext::GFK::ContentID), "GFKContentID");
    EXPECT_EQ(fromRaw<MediaEventContext::EventKey>("Source"), MediaEventContext::EventKey::Source);
    EXPECT_EQ(toRaw(MediaEventContext::UserKey::CastEnabled), "CastEnabled");
    // The two enums spell the same route differently: lowercase "airplay" is a CastType but no
    // PlayBackRoute, so a raw text of one cannot be read as the other.
    EXPECT_EQ(fromRaw<MediaEventContext::PlayBackRoute>("airplay"), std::nullopt);
    EXPECT_EQ(fromRaw<CastType>("airplay"), CastType::Airplay);
    EXPECT_EQ(name(CastType::False), "false");
    // The string constants duplicate two enum keys; these checks keep both spellings from drifting
    // apart.
    EXPECT_EQ(MediaEventContext::dataLayerData, toRaw(IK::DataLayerContext));
    EXPECT_EQ(MediaEventContext::ShareContextKey, toRaw(IK::ShareContext));
}

// A route is either one of the known cases or a free name. Equality looks at which of the two it
// is as well as at the name, so comparing name() alone is not a substitute.
TEST(MediaEventContextTest, PlaybackRouteNamesAndEquality) {
    const Route knownAirplay = Route::known(MediaEventContext::PlayBackRoute::Airplay);
    const Route unknownAirplay = Route::unknown("Airplay");
    EXPECT_EQ(knownAirplay.name(), "Airplay");
    EXPECT_EQ(unknownAirplay.name(), "Airplay");
    EXPECT_NE(knownAirplay, unknownAirplay);
    // Stricter than hashing needs, since unequal values may share a hash; it shows that the
    // known/unknown distinction enters the hash too.
    EXPECT_NE(knownAirplay.hashValue(), unknownAirplay.hashValue());
    // The reported name is "Mainscreen" with a small s, unlike the case name MainScreen.
    EXPECT_EQ(Route::known(MediaEventContext::PlayBackRoute::MainScreen).name(), "Mainscreen");
    EXPECT_EQ(Route::unknown("Sonos"), Route::unknown("Sonos"));
    EXPECT_EQ(Route::unknown("Sonos").hashValue(), Route::unknown("Sonos").hashValue());
}

// ---- the media context dictionary -------------------------------------------------------------------------

/// A player-side record with every optional value settable.
struct Moment : MediaEventContextProtocol {
    // The values fixed in these overrides are the ones no test varies; the others read the fields
    // below, so a test sets only what it checks.
    double elapsedSeconds() const override { return elapsed; }
    StreamType streamType() const override { return StreamType::Vod; }
    Event::MediaPlaybackTypeItem playlistType() const override { return Event::MediaPlaybackTypeItem::Feature; }
    double mediaDuration() const override { return duration; }
    MediaType mediaType() const override { return MediaType::VideoEpisode; }
    std::string appEnvironment() const override { return "production"; }
    std::optional<ContentType> contentType() const override { return type; }
    std::optional<std::string> channel() const override { return channelName; }
    std::optional<std::string> contentHref() const override { return href; }
    // The interface demands an override, yet the value may be absent, and then no entry is written
    // for it.
    std::optional<ConnectionType> connectionType() const override { return std::nullopt; }
    std::optional<std::string> contentId() const override { return id; }
    std::optional<std::string> episodeId() const override { return episode; }
    std::optional<std::string> seriesName() const override { return series; }
    // Set to a recognisable text so that a test can search the finished dictionary for it.
    std::optional<std::string> userid() const override { return "user-7"; }
    std::optional<bool> captionsEnabled() const override { return captions; }
    std::optional<MediaEventContext::MediaPlaybackRoute> mediaPlaybackRoute() const override { return route; }
    std::optional<ContextDict> dataLayerContext() const override { return layer; }
    std::optional<Location> preferredLocation() const override { return place; }
    std::optional<UserConsent> userConsent() const override { return consent; }

    // The defaults give the smallest dictionary: a duration of 0 keeps "TotalTime" out, and every
    // optional starts absent.
    double elapsed = 12;
    double duration = 0;
    std::optional<ContentType> type;
    std::optional<std::string> channelName, href, id, episode, series;
    std::optional<bool> captions;
    std::optional<Route> route;
    std::optional<ContextDict> layer;
    std::optional<Location> place;
    std::optional<UserConsent> consent;
};

// Eight entries come from the playback itself; the ninth, "consented", is there because a missing
// consent still counts as a guest.
TEST(MediaContextDictionaryTest, MinimalMomentHasNineEntries) {
    const ContextDict d = Moment{}.eventContext();
    EXPECT_EQ(keysOf(d), (Keys{"ChannelName", "Environment", "EventFamilyNameKey", "MediaElapsedSeconds", "MediaType",
                               "PlaybackItemKey", "StreamType", "consented", "href"}));
    EXPECT_EQ(*get_as<std::string>(d, "ChannelName"), "-");
    EXPECT_EQ(*get_as<std::string>(d, "href"), "-");
    EXPECT_EQ(*get_as<double>(d, "MediaElapsedSeconds"), 12.0);
    EXPECT_EQ(*get_as<StreamType>(d, "StreamType"), StreamType::Vod);
    EXPECT_EQ(*get_as<Event::MediaPlaybackTypeItem>(d, "PlaybackItemKey"), Event::MediaPlaybackTypeItem::Feature);
    EXPECT_EQ(*get_as<ConsentStatus>(d, "consented"), ConsentStatus::Guest);
}

TEST(MediaContextDictionaryTest, TotalTimeOnlyForPositiveDurations) {
    // Zero, a negative number and NaN all fail a greater-than-zero test; NaN because every ordered
    // comparison with it is false. A check written as "not <= 0" would let NaN through.
    const struct {
        double duration;
        bool written;
    } cases[] = {{0.5, true}, {3600, true}, {0, false}, {-1, false}, {std::nan(""), false}};
    for (const auto& c : cases) {
        Moment m;
        m.duration = c.duration;
        const ContextDict d = m.eventContext();
        EXPECT_EQ(d.contains("TotalTime"), c.written) << c.duration;
        if (c.written) {
            EXPECT_EQ(*get_as<double>(d, "TotalTime"), c.duration);
        }
    }
}

// Each optional gets its own distinct text, so a value stored under a neighbour's key is caught.
TEST(MediaContextDictionaryTest, ValuesLandUnderTheirKeys) {
    Moment m;
    m.channelName = "";
    m.href = "orvio://show/1";
    m.id = "content";
    // Content id and episode id differ so that their keys can be told apart: the first lands under
    // "Id", the second under "MediaId".
    m.episode = "episode";
    m.series = "series";
    m.captions = false;
    m.type = ContentType::predefined(PredefinedContentType::VideoEpisode);
    m.route = Route::unknown("Sonos");
    m.layer = ContextDict{{"d_id", ContextValue::text("1")}};
    m.place = Location("loc", "Suburb", std::nullopt, std::nullopt, "2000", std::nullopt);
    m.consent = testing_support::trackingConsent("acc-9");
    const ContextDict d = m.eventContext();

    EXPECT_EQ(*get_as<std::string>(d, "ChannelName"), "");  // present but empty is not the dash
    EXPECT_EQ(*get_as<std::string>(d, "href"), "orvio://show/1");
    EXPECT_EQ(*get_as<std::string>(d, "Id"), "content");
    EXPECT_EQ(*get_as<std::string>(d, "MediaId"), "episode");
    EXPECT_EQ(*get_as<std::string>(d, "showName"), "series");
    EXPECT_EQ(*get_as<bool>(d, "CaptionsEnabled"), false);
    // The content type is written as lowercase text, not as a typed value like the stream type.
    EXPECT_EQ(*get_as<std::string>(d, "ContentType"), "videoepisode");
    // Both keys hold the typed route, so a reader must ask for the route type and not for a
    // string.
    EXPECT_EQ(*get_as<Route>(d, "RouteType"), Route::unknown("Sonos"));
    EXPECT_EQ(*get_as<Route>(d, "MediaRoute"), Route::unknown("Sonos"));
    EXPECT_EQ(*get_as<ContextDict>(d, "dataLayerData"), *m.layer);  // the map itself, not JSON text
    EXPECT_EQ(*get_as<Location>(d, UserEventContext::preferredLocationKey), *m.place);
    EXPECT_EQ(*get_as<ConsentStatus>(d, "consented"), ConsentStatus::Authenticated);
    EXPECT_EQ(*get_as<std::string>(d, "accountId"), "acc-9");
    // Describing a text value puts quotes round it, hence the quotes in the needle. The loop
    // covers whatever keys are present, so it also catches the id under an unexpected one.
    for (const auto& [key, value] : d) EXPECT_NE(describe(value), "\"user-7\"") << key;  // userid is never sent
}

// Covers both overloads: the one taking a playback value, with and without a trace id, and the one
// building a record from loose arguments.
TEST(MediaContextDictionaryTest, EmittersPostTheRightNamesAndDictionaries) {
    testing_support::RecordingEmitter emitter;
    Moment m;
    emitMediaEvent(emitter, Event::Media::Progress, m);
    emitMediaEvent(emitter, Event::Media::Played, m, std::string("trace-1"));
    emitMediaEvent(emitter, Event::Media::CaptionsTurnedOn, MediaType::Video, "v2",
                   ContextDict{{"Trigger", ContextValue::text("user")}}, std::nullopt, ContentSource::Orvio);
    // An assertion and not an expectation, because the indexing below would run past the end if a
    // post were missing.
    ASSERT_EQ(emitter.posted.size(), 3u);
    EXPECT_EQ(emitter.posted[0].event, "Media.Progress");
    // Without a trace id the dictionary must be exactly the value's own, with no empty "TraceID"
    // entry.
    EXPECT_EQ(emitter.posted[0].context, m.eventContext());
    EXPECT_EQ(emitter.posted[1].event, "Media.Played");
    ContextDict traced = m.eventContext();
    traced.set("TraceID", ContextValue::text("trace-1"));
    EXPECT_EQ(emitter.posted[1].context, traced);
    // The posted name is the raw text "Media.Captions.On", which differs from the case name
    // CaptionsTurnedOn.
    EXPECT_EQ(emitter.posted[2].event, "Media.Captions.On");
    EXPECT_EQ(emitter.posted[2].context,
              MediaEventContext("v2", MediaType::Video, ContentSource::Orvio,
                                ContextDict{{"Trigger", ContextValue::text("user")}}, std::nullopt, std::nullopt)
                  .eventContext());
}

// ---- progress de-duplication ------------------------------------------------------------------------------

using Amount = ProgressCache::ProgresAmount;

// The table is one continuous run, so a step's result depends on those before it; inserting or
// moving a row can change later expectations.
TEST(ProgressCacheTest, ClassifiesTicksAndMilestonesInOrder) {
    enum Kind { Tick, Percent, Clear };
    // Ticks and percentages are remembered separately. 1 of 4 gives 25 and is new; 49 of 200 gives
    // 24.5, rounds to 25 and is therefore a duplicate; 19 of 20 gives 95 and is new. After the
    // clear row, both 30 seconds and 25 per cent count as new again.
    const struct {
        Kind kind;
        double position;
        double total;
        Amount expected;
    } steps[] = {
        {Tick, 30, 0, Amount::interval(30)},
        {Tick, 30, 0, Amount::duplicate(30)},
        {Tick, 30.5, 0, Amount::duplicate(30)},  // within the tick's first second
        {Tick, 31, 0, Amount::invalid()},
        {Tick, -30, 0, Amount::invalid()},
        {Tick, std::nan(""), 0, Amount::invalid()},
        {Tick, 60, 0, Amount::interval(60)},
        {Percent, 1, 4, Amount::interval(25)},
        {Percent, 49, 200, Amount::duplicate(25)},  // 24.5 rounds half away from zero
        {Percent, 30, 100, Amount::invalid()},
        {Percent, 100, 100, Amount::invalid()},  // at the end: no 100 milestone
        {Percent, 5, 0, Amount::invalid()},
        {Percent, std::nan(""), 10, Amount::invalid()},
        {Percent, 7, 8, Amount::invalid()},  // 87.5 rounds to 88
        {Percent, 19, 20, Amount::interval(95)},
        {Percent, 1, 2, Amount::interval(50)},
        {Clear, 0, 0, Amount::invalid()},
        {Tick, 30, 0, Amount::interval(30)},
        {Percent, 1, 4, Amount::interval(25)},
    };
    // One cache serves the whole table, which is what makes duplicates possible.
    ProgressCache cache;
    // Counts classification rows only: a clear row skips the increment, so the number printed on
    // failure leaves clear rows out.
    int i = 0;
    for (const auto& s : steps) {
        if (s.kind == Clear) {
            cache.clear();
            // Clearing has to empty both records, the ticks seen through the last reported
            // progress and the percentages seen through their map.
            EXPECT_EQ(cache.lastReportedProgress(), std::nullopt);
            EXPECT_TRUE(cache.processedProgressPercents().empty());
            continue;
        }
        const Amount got =
            s.kind == Tick ? cache.progressAmount(s.position) : cache.progressPercent(s.position, s.total);
        EXPECT_EQ(got, s.expected) << "step " << i;
        ++i;
    }
}

TEST(ProgressCacheTest, LastReportedProgressIsTheGreatestTickOnly) {
    ProgressCache cache;
    EXPECT_EQ(cache.lastReportedProgress(), std::nullopt);
    // Records the 25 per cent milestone, which must not turn up as a position in seconds.
    cache.progressPercent(1, 4);
    EXPECT_EQ(cache.lastReportedProgress(), std::nullopt);  // percentages do not count
    // The larger tick goes in first, so returning the latest instead of the greatest would give 60
    // and fail.
    cache.progressAmount(300);
    cache.progressAmount(60);
    EXPECT_EQ(cache.lastReportedProgress(), 300.0);
}

/// Reports progress through its own cache, as the Snowplow, Tealium and Firebase reporters do.
class ProgressReporter : public Reporter {
public:
    // A played event starts a new playback: it empties the cache and is not itself counted as
    // progress. Of the other events, only progress goes on to the classification.
    void report(std::string_view event, const ContextDict& context) override {
        if (event == toRaw(Event::Media::Played)) {
            cache_.clear();
            return;
        }
        if (event != toRaw(Event::Media::Progress)) return;
        // Dereferenced without a check, which holds because the dictionary of a playback value
        // always has this entry, written as a double.
        const auto amount = cache_.progressAmount(*get_as<double>(context, "MediaElapsedSeconds"));
        // Only a new tick is kept; duplicate and invalid results hold other alternatives and drop
        // out here.
        if (const auto* tick = std::get_if<Amount::Interval>(&amount.value)) {
            // The list is written on the listener's queue and read from the test's thread, so both
            // sides take the lock. The cache needs none, as it stays on the queue.
            std::lock_guard lock(mutex_);
            reported_.push_back(tick->value);
        }
    }
    bool valid(std::string_view) const override { return true; }
    // Hands out a copy made under the lock, so the caller can compare it while events may still
    // arrive.
    std::vector<double> reported() const {
        std::lock_guard lock(mutex_);
        return reported_;
    }

private:
    ProgressCache cache_;  // touched only on the listener's queue
    // Mutable so that the const reader can lock it.
    mutable std::mutex mutex_;
    std::vector<double> reported_;
};

// The leading colons select the global testing_support namespace rather than one nested in
// analytics.
class ProgressOnTheBusTest : public ::testing_support::MainLoopTest {};

TEST_F(ProgressOnTheBusTest, PlayedClearsTheCacheInPostingOrder) {
    testing_support::BusRecorder bus;
    auto reporter = std::make_shared<ProgressReporter>();
    auto listener = EventListener::make({reporter});
    // Lets each event be written as a single elapsed time, with the other values left at their
    // defaults.
    struct Tick : Moment {
        explicit Tick(double s) { elapsed = s; }
    };
    const AnalyticsEmitter player;  // posts on the bus
    for (double s : {30.0, 30.0, 60.0}) emitMediaEvent(player, Event::Media::Progress, Tick(s));
    // The position 0 has no effect here, since the reporter clears on the event name without
    // reading it.
    emitMediaEvent(player, Event::Media::Played, Tick(0));
    for (double s : {30.0, 60.0, 60.0}) emitMediaEvent(player, Event::Media::Progress, Tick(s));
    // Delivery happens on another queue, so the list is complete only once everything posted has
    // been handled.
    ASSERT_TRUE(settle());
    // The first run of 30, 30, 60 yields 30 and 60. The clear then lets 30 and 60 through again,
    // and the last 60 is a duplicate. If the clear overtook or trailed its neighbours, the
    // sequence would differ.
    EXPECT_EQ(reporter->reported(), (std::vector<double>{30, 60, 30, 60}));
}

}  // namespace
}  // namespace analytics
