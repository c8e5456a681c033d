/*
 * Drives the Tealium reporter with hand-built contexts and checks both of its outputs: the data
 * layers that reach the collector and the entries left in the last-context holder. A fixture swaps
 * in its own process info and holder and gives the reporter a collector that only records, so
 * nothing goes over the network. Each test reports events in a chosen order and then reads the
 * recorded layers by index. The last test works one level lower, running the REST collector
 * against a fake sender to check the request it builds.
 */
#include "analytics/Tealium/TealiumReporter.h"

#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/ContextBuilders.h"

#include <cmath>
#include <limits>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/Core/Context/UserConsent.h"
#include "collect/FakeSender.h"
#include "foundation/ProcessInfo.h"
#include "json/Parse.h"

namespace analytics {
namespace {

using testing_support::context;
using testing_support::text;
using testing_support::textAt;

using Tool = AnalyticsLastContextHolder::ReporterTool;

// Keeps a copy of each data layer in call order, so `layers[i]` belongs to the i-th event that was
// sent; dropped events leave no gap.
class RecordingCollector final : public TealiumCollector {
public:
    void collectEvent(const json::Object& dataLayer) override { layers.push_back(dataLayer); }
    std::vector<json::Object> layers;
};

// Members are initialised in declaration order: each override needs the object declared just
// before it, and the reporter, declared last, needs the collector. Destruction runs backwards, so
// the reporter goes before the overrides end. The constructor body runs after all of this, so the
// identity is set on process info that is already installed.
class TealiumReporterTest : public ::testing::Test {
protected:
    TealiumReporterTest() {
        foundation::DeviceIdentity identity;
        identity.vendorIdentifier = "ABCDEF01-2345-6789-ABCD-EF0123456789";
        info->setDeviceIdentity(identity);
    }
    std::shared_ptr<foundation::ProcessInfo> info = foundation::ProcessInfo::make();
    core::ScopedOverride<foundation::ProcessInfo> infoScope = foundation::ProcessInfo::overrideForTest(info);
    std::shared_ptr<AnalyticsLastContextHolder> holder = std::make_shared<AnalyticsLastContextHolder>();
    core::ScopedOverride<AnalyticsLastContextHolder> holderScope = AnalyticsLastContextHolder::overrideForTest(holder);
    std::shared_ptr<RecordingCollector> collector = std::make_shared<RecordingCollector>();
    TealiumReporter reporter{TealiumDataSource::OrvioTvSandbox, true, std::nullopt, collector};
};

TEST_F(TealiumReporterTest, SendsOnlyTheEventsTealiumSees) {
    const ContextDict feature =
        context("Media", {{"Id", text("vid")},
                          {"PlaybackItemKey", ContextValue::typed(Event::MediaPlaybackTypeItem::Feature)},
                          {"MediaElapsedSeconds", ContextValue::number(10)},
                          {"TotalTime", ContextValue::number(40)}});
    // Differs from `feature` in the item type alone, so the two Media.Played cases show that the
    // type decides whether a play is sent.
    ContextDict preroll = feature;
    preroll.set("PlaybackItemKey", ContextValue::typed(Event::MediaPlaybackTypeItem::Preroll));
    struct Case {
        std::string event;
        ContextDict context;
        // `wire` is the name expected in the holder's last reported value and `tealiumEvent` the
        // "tealium_event" inside the layer. They can differ: User.UnlinkedDevice is recorded as
        // "unlinkedDevice" but sent as "logout". An empty `wire` means the event must not be sent.
        std::optional<std::string> wire, tealiumEvent;
    };
    const std::vector<Case> cases = {
        {"Screen.Viewed", context("Screen", {{"ScreenNameKey", text("Home")}}), "screenview", "screenview"},
        {"Screen.ItemTapped", context("Screen", {{"ScreenNameKey", text("Home")}}), std::nullopt, std::nullopt},
        {"User.LinkedDevice", context("User", {}), std::nullopt, std::nullopt},
        {"User.UnlinkedDevice", context("User", {}), "unlinkedDevice", "logout"},
        {"User.AcceptedReconsent", context("User", {}), "acceptedReconsent", "interact"},
        {"User.RejectedReconsent", context("User", {}), "rejectedReconsent", "interact"},
        {"User.Created", context("User", {}), std::nullopt, std::nullopt},
        {"Media.Played", feature, "play", "play"},
        {"Media.Played", preroll, std::nullopt, std::nullopt},
        {"Media.Add", feature, "add", "add"},
        {"Media.Remove", feature, "remove", "remove"},
        {"Media.Progress", feature, std::nullopt, std::nullopt},
        {"Media.ProgressPercentage", feature, std::nullopt, std::nullopt},
        {"Media.Stopped", feature, std::nullopt, std::nullopt},
        {"Article.View", context("Article", {{"ArticleId", text("a")}, {"ScreenNameKey", text("Story")}}), "screenview",
         "screenview"},
        {"Article.Read", context("Article", {{"ArticleId", text("a")}}), std::nullopt, std::nullopt},
        {"Article.Share", context("Article", {{"ArticleId", text("a")}}), "share", "share"},
        {"App.Launched", context("App", {}), std::nullopt, std::nullopt},
        {"Module.View", context("Module", {}), std::nullopt, std::nullopt},
        {"Search.Queried", context("Search", {}), std::nullopt, std::nullopt},
        {"Collection.View", context("Collection", {}), std::nullopt, std::nullopt},
        {"Experiment.View", context("Experiment", {}), std::nullopt, std::nullopt},
        {"StatusLogError", context("SystemLog", {}), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // One reporter, collector and holder serve all cases, so leftovers are cleared first.
        // Without this, Screen.ItemTapped would find the layer and the reported value of the
        // Screen.Viewed case before it and fail.
        collector->layers.clear();
        holder->setLastReportedValues({});
        reporter.report(c.event, c.context);
        // Checked before the split below because a dropped event must have its context recorded
        // too.
        EXPECT_EQ(holder->reportedContexts().at(Tool::Tealium), c.context);
        if (!c.wire) {
            EXPECT_TRUE(collector->layers.empty());
            EXPECT_FALSE(holder->lastReportedValues().contains(Tool::Tealium));
            continue;
        }
        // An ASSERT rather than an EXPECT, since the next lines index `layers[0]`, which must
        // exist.
        ASSERT_EQ(collector->layers.size(), 1u);
        EXPECT_EQ(textAt(collector->layers[0], "tealium_event"), c.tealiumEvent);
        EXPECT_EQ(holder->lastReportedValues().at(Tool::Tealium),
                  (AnalyticsLastContextHolder::ReportedValue{*c.wire, collector->layers[0]}));
    }
}

// Compares whole layers: the second context is the article's own with only the family changed to
// "Screen", so any trace of the article family in the first layer would show up as a difference.
TEST_F(TealiumReporterTest, ArticleViewGoesOutExactlyAsAScreenView) {
    const ContextDict article = context("Article", {{"ArticleId", text("a")}, {"ScreenNameKey", text("Story")}});
    ContextDict asScreen = article;
    asScreen.set(Event::eventFamilyNameKey, text("Screen"));
    reporter.report("Article.View", article);
    reporter.report("Screen.Viewed", asScreen);
    ASSERT_EQ(collector->layers.size(), 2u);
    EXPECT_EQ(collector->layers[0], collector->layers[1]);
    // Pins one concrete value, as two layers that both lacked the screen name would also be equal.
    EXPECT_EQ(textAt(collector->layers[0], "e_screentype"), "Story");
}

// The id is state held between reports. All six reports send a layer, so index i in `ids` is the
// i-th call: the add and the screen view after it carry IDFA-1, the removal and the next view
// carry none, the second add carries IDFA-2, and an add without "deviceIDFA" carries none again.
TEST_F(TealiumReporterTest, AdvertisingIdTravelsWithLaterEventsUntilRemoved) {
    const ContextDict screen = context("Screen", {{"ScreenNameKey", text("Home")}});
    reporter.report("user.addIDFA", context("User", {{"deviceIDFA", text("IDFA-1")}, {"UserEventElement", text("t")}}));
    reporter.report("Screen.Viewed", screen);
    reporter.report("user.removeIDFA", context("User", {}));
    reporter.report("Screen.Viewed", screen);
    reporter.report("user.addIDFA", context("User", {{"deviceIDFA", text("IDFA-2")}}));
    reporter.report("user.addIDFA", context("User", {}));
    ASSERT_EQ(collector->layers.size(), 6u);
    const std::vector<std::optional<std::string>> ids = {"IDFA-1",     "IDFA-1", std::nullopt,
                                                         std::nullopt, "IDFA-2", std::nullopt};
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(textAt(collector->layers[i], "u_advertisingid"), ids[i]) << i;
    EXPECT_EQ(textAt(collector->layers[0], "tealium_event"), "interact");
    EXPECT_EQ(textAt(collector->layers[0], "e_target"), "t");
    EXPECT_EQ(textAt(collector->layers[5], "tealium_event"), "interact");

    auto quiet = std::make_shared<RecordingCollector>();
    // With `sendUserID` false an add is ignored altogether: no layer is sent and the mapper keeps
    // the id given at construction instead of taking IDFA-3.
    TealiumReporter withoutUserID(TealiumDataSource::OrvioTvSandbox, false, "KEPT", quiet);
    withoutUserID.report("user.addIDFA", context("User", {{"deviceIDFA", text("IDFA-3")}}));
    EXPECT_TRUE(quiet->layers.empty());
    EXPECT_EQ(withoutUserID.mapper().IDFA(), "KEPT");
}

// Looks at the cache after a cache-control event and again after a play. The play is a preroll,
// which sends no layer, so the second half also shows an unsent play leaving the cache empty.
TEST_F(TealiumReporterTest, PlaysAndCacheControlEmptyTheProgressCache) {
    reporter.report("SDK.Media.Progress.Cache", context("sdkCacheControl", {}));
    EXPECT_TRUE(reporter.progressCache().processedProgresses().empty());
    reporter.report(
        "Media.Played",
        context("Media", {{"PlaybackItemKey", ContextValue::typed(Event::MediaPlaybackTypeItem::Preroll)}}));
    EXPECT_TRUE(collector->layers.empty());
    EXPECT_TRUE(reporter.progressCache().processedProgresses().empty());
}

// The context has no family entry, so the event name "Screen.Viewed" alone is not enough to get a
// layer sent, though the empty context is still recorded.
TEST_F(TealiumReporterTest, UndecodableFamilyIsRecordedAndNotSent) {
    const ContextDict none;
    reporter.report("Screen.Viewed", none);
    EXPECT_EQ(holder->reportedContexts().at(Tool::Tealium), none);
    EXPECT_TRUE(collector->layers.empty());
}

// Uses a plain TEST because the collector takes its URL and sender directly and needs none of the
// fixture's overrides.
TEST(TealiumRESTCollectorTest, PostsTheDataLayerAsJSON) {
    auto sender = collect::FakeSender::make();
    TealiumRESTCollector collector(foundation::URL::parse("https://127.0.0.1:8443/tealium/event"), sender);
    const json::Object layer{{"tealium_event", "play"}, {"d_categories", json::Array{"a", "b"}}};
    collector.collectEvent(layer);
    // An empty layer is still posted, with "{}" as its body, and therefore counts as the second
    // request.
    collector.collectEvent({});
    ASSERT_EQ(sender->requestCount(), 2u);
    const auto requests = sender->requests();
    EXPECT_EQ(requests[0].httpMethod(), "POST");
    EXPECT_EQ(requests[0].url().path(), "/tealium/event");
    EXPECT_EQ(requests[0].value("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].timeoutInterval(), 60);
    // Compares parsed values rather than text, so the check does not depend on key order or
    // spacing in the body.
    EXPECT_EQ(*json::parse(*foundation::textFromData(*requests[0].httpBody())), json::Value(layer));
    EXPECT_EQ(foundation::textFromData(*requests[1].httpBody()), "{}");

    ::testing::internal::CaptureStdout();
    // Infinity has no JSON form, so the layer cannot be encoded: the collector prints a message
    // and the request count stays at two.
    collector.collectEvent({{"e_elapsedseconds", std::numeric_limits<double>::infinity()}});
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // `rfind` with position 0 can match only at the start, which makes this a prefix test that
    // leaves the rest of the message open.
    EXPECT_EQ(printed.rfind("[Tealium] Failed to convert event data to JSON ", 0), 0u) << printed;
    EXPECT_EQ(sender->requestCount(), 2u);
}

}  // namespace
}  // namespace analytics
