// The audience-measurement reporter over a recording service: a scripted playback call by call, the context
// reader's rules, and the events it leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "audience-measurement/OZTamReporter.h"
#include "core/RawTable.h"
#include "foundation/Console.h"
#include "oztam/FakeService.h"
#include "testing/MainLoopTest.h"

namespace orvio::oztam {
namespace {

using analytics::ContextDict;
using analytics::ContextValue;
using Key = analytics::MediaEventContext::InfoKey;
using P = analytics::Event::MediaPlaybackTypeItem;

std::string key(Key k) {
    return std::string(core::toRaw(k));
}

/// A feature's dictionary as the player sends it: wrapped in a media event context of the house number.
ContextDict playerContext(double elapsed, P item = P::Feature,
                          analytics::StreamType stream = analytics::StreamType::Vod, double total = 1800) {
    // Only part of the data goes in here. The context adds the rest, among it the house number H1
    // and the event family name that report() needs, so contextInfo() is returned and not d.
    ContextDict d;
    d.set(key(Key::Href), ContextValue::text("https://www.orvio.example/show/a"));
    d.set(key(Key::EpisodeName), ContextValue::text("Episode"));
    d.set(key(Key::ChannelName), ContextValue::text("Orvio"));
    d.set(key(Key::ShowName), ContextValue::text("Show"));
    d.set(key(Key::ShowHouseNumber), ContextValue::text("S1"));
    d.set(key(Key::Classification), ContextValue::text("PG"));
    d.set(key(Key::ConnectionType), ContextValue::typed(analytics::ConnectionType::Wifi));
    d.set(key(Key::StreamType), ContextValue::typed(stream));
    d.set(key(Key::PlaybackItemTypeKey), ContextValue::typed(item));
    d.set(key(Key::MediaTotalTime), ContextValue::number(total));
    d.set(key(Key::MediaElapsedSeconds), ContextValue::number(elapsed));
    analytics::MediaEventContext context("H1", analytics::MediaType::Video, analytics::ContentSource::Orvio, d,
                                         std::nullopt, std::nullopt, 0.0);
    return context.contextInfo();
}

ContextDict seekContext(analytics::Event::MediaSeekActionAttribute action, double elapsed) {
    auto d = playerContext(elapsed);
    d.set(key(Key::ContentSeekActionType), ContextValue::typed(action));
    return d;
}

// Builds reporters over fake services and steps the main loop by hand; completions are deferred to
// the loop, so a test sees them only after advance(). The services member outlives a reporter that
// a test drops, so the recorded calls can still be read.
class OZTamReporterTest : public testing_support::MainLoopTest {
protected:
    // Each call makes a new reporter with a service of its own, and service() means the newest
    // one, so check one reporter's calls before making the next.
    std::shared_ptr<OZTamReporter> reporter() {
        return OZTamReporter::make("pub-1", "orvio_tvos_5.2-(101)", false, false);
    }
    ::oztam::FakeService& service() { return *services.made().back(); }
    ::oztam::FakeServices services;
};

// One feature from load to stop, with the expected calls in report order. The seek's end gives two
// calls, seekComplete and resumeProgress. The last two come from different events: complete from
// the progress report at 1790, stop from Media.Complete.
TEST_F(OZTamReporterTest, ScriptedPlaybackCallByCall) {
    auto r = reporter();
    ASSERT_EQ(services.made().size(), 1u);
    EXPECT_EQ(service().identity().publisherId, "pub-1");
    EXPECT_EQ(service().identity().vendorVersion, "orvio_tvos_5.2-(101)");

    r->report("Media.PlayerLoaded", playerContext(0));
    r->report("Media.Played", playerContext(12.5));
    // Played stores whole seconds, 12.5 becoming 13, while the beginning of a seek keeps its
    // fraction, as the 40.5 below shows.
    EXPECT_EQ(r->getMediaPosition(), 13);
    r->report("Media.Paused", playerContext(30));
    r->report("Media.PlaybackResumed", playerContext(30));
    r->report("Media.Seeked", seekContext(analytics::Event::MediaSeekActionAttribute::Begin, 40.5));
    EXPECT_EQ(r->getMediaPosition(), 40.5);
    r->report("Media.Seeked", seekContext(analytics::Event::MediaSeekActionAttribute::End, 900));
    r->report("Media.Progress", playerContext(1000));
    r->report("Media.Progress", playerContext(1800 * 0.98));  // exactly 0.98: not the end
    // 1790 / 1800 is about 0.994, over the 0.98 limit, so this schedules complete. The loop must
    // run before Media.Complete is reported, or stop would come ahead of complete in the list.
    r->report("Media.Progress", playerContext(1790));
    advance(0.1);
    r->report("Media.Complete", playerContext(1800));

    EXPECT_EQ(service().callNames(),
              (std::vector<std::string>{"startSession", "beginPlayback", "haltProgress", "resumeProgress", "seekBegin",
                                        "seekComplete", "resumeProgress", "complete", "stop"}));
    // mediaId and episodeId come from the wrapping context's house number, seriesId from
    // ShowHouseNumber. The typed Wifi value reaches the service as the text WIFI.
    const auto& begin = service().calls()[1];
    EXPECT_EQ(begin.publisherId, "pub-1");
    EXPECT_EQ(begin.mediaId, "H1");
    EXPECT_EQ(begin.url, "https://www.orvio.example/show/a");
    EXPECT_EQ(begin.duration, 1800.0f);
    EXPECT_EQ(begin.mediaType, ::oztam::MediaType::Vod);
    EXPECT_EQ(begin.properties, (::oztam::Properties{{"episodeId", "H1"},
                                                     {"channel", "Orvio"},
                                                     {"episodeName", "Episode"},
                                                     {"usr1", ""},
                                                     {"seriesName", "Show"},
                                                     {"classification", "PG"},
                                                     {"seriesId", "S1"},
                                                     {"connectionType", "WIFI"},
                                                     {"deviceId", "0000-0000-0000-0000"}}));
}

// While a seek is open the completion waits 0.5 s: nothing after 0.4 s, complete after 0.6 s. Once
// the seek has ended the wait is gone, and the reports at 1792 and 1793 each add a complete of
// their own.
TEST_F(OZTamReporterTest, CompletionWaitsHalfASecondWhileSeekingAndRepeatsPerTick) {
    auto r = reporter();
    r->report("Media.Seeked", seekContext(analytics::Event::MediaSeekActionAttribute::Begin, 1700));
    r->report("Media.Progress", playerContext(1790));
    advance(0.4);
    EXPECT_EQ(service().callNames(), std::vector<std::string>{"seekBegin"});
    advance(0.2);
    EXPECT_EQ(service().callNames(), (std::vector<std::string>{"seekBegin", "complete"}));
    r->report("Media.Seeked", seekContext(analytics::Event::MediaSeekActionAttribute::End, 1791));
    r->report("Media.Progress", playerContext(1792));
    r->report("Media.Progress", playerContext(1793));
    advance(0.1);
    EXPECT_EQ(service().callNames(), (std::vector<std::string>{"seekBegin", "complete", "seekComplete",
                                                               "resumeProgress", "complete", "complete"}));
    // A completion scheduled for a reporter that is gone does nothing.
    r->report("Media.Progress", playerContext(1794));
    // The reference must be dropped before the loop runs, or the queued completion would still
    // find its reporter and make a seventh call.
    r.reset();
    advance(0.1);
    EXPECT_EQ(service().callNames().size(), 6u);
}

// The item type picks the calls: a preroll gives adBegin and adComplete, while a classification
// item gives none but still moves the position. Ads share the end rule, 29.5 / 30 being about
// 0.983.
TEST_F(OZTamReporterTest, ItemKindsAndMissingValues) {
    auto r = reporter();
    r->report("Media.Played", playerContext(5, P::Classification));
    EXPECT_EQ(r->getMediaPosition(), 5);
    r->report("Media.Played", playerContext(1, P::Preroll));
    r->report("Media.Progress", playerContext(29.5, P::Preroll, analytics::StreamType::Vod, 30));
    r->report("Media.Progress", playerContext(1799, P::Feature, analytics::StreamType::Live));  // live never completes
    EXPECT_EQ(r->getMediaPosition(), 1799);
    // One second outlasts the half-second wait as well, so a completion scheduled for the live
    // stream would have shown by now. Its 1799 / 1800 is over the limit; the stream type alone
    // holds it back.
    advance(1);
    EXPECT_EQ(service().callNames(), (std::vector<std::string>{"adBegin", "adComplete"}));

    // A load without a total time makes no call, while one without an address still starts a
    // session with an empty url. The three calls are the two ad calls and one startSession, so
    // just one of these loads got through.
    auto noTotal = playerContext(0);
    noTotal.erase(key(Key::MediaTotalTime));
    r->report("Media.PlayerLoaded", noTotal);
    auto noHref = playerContext(0);
    noHref.erase(key(Key::Href));
    r->report("Media.PlayerLoaded", noHref);
    EXPECT_EQ(service().calls().back().name, "startSession");
    EXPECT_EQ(service().calls().back().url, "");
    EXPECT_EQ(service().calls().size(), 3u);

    // Played without a channel: nothing, and the position stays.
    auto noChannel = playerContext(77);
    noChannel.erase(key(Key::ChannelName));
    r->report("Media.Played", noChannel);
    EXPECT_EQ(r->getMediaPosition(), 1799);
}

TEST_F(OZTamReporterTest, OtherFamiliesAndUnhandledEventsMakeNoCall) {
    auto r = reporter();
    foundation::console::Capture console;
    // A wrong or absent family drops even a known event, and does so silently: the exact console
    // list below has lines for the last two reports only.
    auto screen = playerContext(0);
    screen.set(analytics::Event::eventFamilyNameKey, ContextValue::text("Screen"));
    r->report("Media.Played", screen);
    auto noFamily = playerContext(0);
    noFamily.erase(std::string(analytics::Event::eventFamilyNameKey));
    r->report("Media.Played", noFamily);
    // Neither of these two makes a call, but the log tells a known event that isn't handled from a
    // name that matches no event.
    r->report("Media.Airplay.On", playerContext(0));
    r->report("Media.Whatever", playerContext(0));
    EXPECT_TRUE(service().calls().empty());
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"OzTam Not handling airplayTurnedOn", "Unknown MediaEvent Media.Whatever"}));
}

TEST_F(OZTamReporterTest, WithoutAServiceNothingIsReported) {
    // Must come before reporter(), since the service is asked for while the reporter is made.
    // Reports still keep the position without one, and the completion due at 1799 runs with
    // nothing to call.
    services.setCanMake(false);
    auto r = reporter();
    EXPECT_FALSE(r->service());
    r->report("Media.Played", playerContext(10));
    r->report("Media.Progress", playerContext(1799));
    advance(1);
    EXPECT_EQ(r->getMediaPosition(), 1799);
}

// A missing stream type reads as empty text in the mapper, yet the service is told Vod for it.
TEST_F(OZTamReporterTest, TheSessionAndThePlaybackCarryTheStreamsType) {
    struct Case {
        std::optional<analytics::StreamType> stream;
        std::string text;
        ::oztam::MediaType reported;
    };
    const Case cases[] = {
        {analytics::StreamType::Live, "live", ::oztam::MediaType::Live},
        {analytics::StreamType::Vod, "vod", ::oztam::MediaType::Vod},
        {std::nullopt, "", ::oztam::MediaType::Vod},
    };
    for (const auto& c : cases) {
        auto context = playerContext(0, P::Feature, c.stream.value_or(analytics::StreamType::Vod));
        if (!c.stream) context.erase(key(Key::StreamType));
        EXPECT_EQ(OZTamContextMapper().streamType(context), c.text);
        auto r = reporter();
        r->report("Media.PlayerLoaded", context);
        r->report("Media.Played", context);
        ASSERT_EQ(service().callNames(), (std::vector<std::string>{"startSession", "beginPlayback"})) << c.text;
        EXPECT_EQ(service().calls()[0].mediaType, c.reported) << c.text;
        EXPECT_EQ(service().calls()[1].mediaType, c.reported) << c.text;
    }
}

TEST(OZTamContextMapperTest, ElapsedAndEndOfMedia) {
    OZTamContextMapper mapper;
    ContextDict d;
    // Elapsed time may also come from MediaTime as text, which must parse as a number: 42.5 does,
    // while a word gives no elapsed time.
    d.set(key(Key::MediaTime), ContextValue::text("42.5"));
    EXPECT_EQ(mapper.elapsed(d), 42.5);
    d.set(key(Key::MediaTime), ContextValue::text("later"));
    EXPECT_FALSE(mapper.elapsed(d));
    struct Case {
        double elapsed;
        double total;
        std::optional<bool> end;
    };
    // The share must be over 0.98, so 98 of 100 isn't the end. A total of 0 gives what
    // floating-point division gives: 5 / 0 is infinity, over the limit, and 0 / 0 is NaN, which
    // compares false.
    for (const Case& c : std::vector<Case>{{98, 100, false}, {98.1, 100, true}, {5, 0, true}, {0, 0, false}}) {
        ContextDict e;
        e.set(key(Key::MediaElapsedSeconds), ContextValue::number(c.elapsed));
        e.set(key(Key::MediaTotalTime), ContextValue::number(c.total));
        EXPECT_EQ(mapper.endOfMedia(e), c.end) << c.elapsed << "/" << c.total;
    }
    EXPECT_FALSE(mapper.endOfMedia(ContextDict{}));
    EXPECT_EQ(mapper.streamType(ContextDict{}), "");
    ContextDict wrongType;
    // The stream type has to be stored as a typed value; the text "live" under the same key isn't
    // converted.
    wrongType.set(key(Key::StreamType), ContextValue::text("live"));
    EXPECT_FALSE(mapper.mediaStreamType(wrongType));
}

}  // namespace
}  // namespace orvio::oztam
