// The Firebase reporter: what each bus event logs to Firebase, which GA hits it sends and what it records.
#include <cmath>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/GA/FirebaseReporter.h"
#include "collect/FakeSender.h"
#include "firebase/FakeAnalytics.h"
#include "firebase/FirebaseApp.h"
#include "foundation/Bundle.h"
#include "foundation/URLComponents.h"
#include "testing/TempDir.h"

namespace analytics {
namespace {

using V = ContextValue;
using Tool = AnalyticsLastContextHolder::ReporterTool;
using firebase::LoggedEvent;

// Calls the reporter directly, without bus or listener, and checks the traces it leaves: events in
// a fake analytics, requests in a fake sender, and entries in the last-context holder. The fixture
// installs these fakes for the process-wide instances, `post` feeds an event in, and `logged`,
// `hits` and `lastRecord` read the results back. Results accumulate over a test and are read
// straight after the call, with no waiting. The reporter keeps its progress cache between posts,
// so in the media tests the order of events is part of the case.
struct Hit {
    std::string type;
    ParameterDict parameters;
};

class FirebaseReporterTest : public ::testing::Test {
protected:
    // The Firebase app configuration is process-wide. Left in place after the
    // default-configuration test, it would break the dispatch test's check that nothing is
    // configured.
    void TearDown() override { firebase::FirebaseApp::reset(); }

    // The reporter is created on first use, so `campaigns` counts only on the first call. A test
    // that wants campaigns must call this before its first `post`.
    FirebaseReporter& reporter(bool campaigns = false) {
        if (!reporter_) {
            // The ignorable type is listed twice on purpose of the set-up: duplicates in the list
            // have to be accepted.
            reporter_.emplace(
                "UA-T", GADirectSupportedApps::Orvio, std::vector<std::string>{"home", "home"},
                FirebaseReporter::Options{.useDefaultConfig = false, .appCampaignEventsEnabled = campaigns},
                GADevice{"AppleTV6,2", "17.0", "A1B2C3D4-0000-0000-0000-000000000001"});
        }
        return *reporter_;
    }

    // The context is taken by value, so setting the family leaves the caller's dictionary
    // unchanged and it can be posted again.
    void post(std::string_view event, std::string_view family, ContextDict context = {}) {
        context.set("EventFamilyNameKey", V::text(std::string(family)));
        reporter().report(event, context);
    }

    std::vector<LoggedEvent> logged() const { return analytics_->events(); }
    std::vector<std::string> loggedNames() const {
        std::vector<std::string> names;
        for (const auto& e : analytics_->events()) names.push_back(e.name);
        return names;
    }

    // Rebuilds the hits from the URLs of the requests the fake sender collected, in sending order.
    std::vector<Hit> hits() const {
        std::vector<Hit> out;
        for (const auto& request : sender_->requests()) {
            auto items = foundation::URLComponents::parse(request.url().absoluteString())->queryItems().value();
            // The hit type is read by position, as the sixth query item. A change in the order of
            // the leading items has to be followed here.
            Hit hit{items.at(5).value.value_or(""), {}};
            // The first eight items are left out of the parameters, so tests can compare the rest
            // with an exact dictionary. An item without a value becomes an empty string.
            for (std::size_t i = 8; i < items.size(); ++i) hit.parameters[items[i].name] = items[i].value.value_or("");
            out.push_back(std::move(hit));
        }
        return out;
    }

    // Gives the latest entry in the Firebase slot, or nothing if there is none. The sender writes
    // to the same slot, so after a hit this may be the sender's record and not the reporter's.
    std::optional<AnalyticsLastContextHolder::ReportedValue> lastRecord() const {
        auto values = holder_->lastReportedValues();
        auto it = values.find(Tool::Firebase);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }

    // A key that is missing from `all` is skipped without an error. Naming a key here and leaving
    // it out of the expected dictionary therefore asserts its absence, as the search test does
    // with "e_query".
    static ParameterDict subset(const ParameterDict& all, std::initializer_list<const char*> keys) {
        ParameterDict out;
        for (const char* key : keys) {
            if (all.contains(key)) out[key] = all.at(key);
        }
        return out;
    }

    ::testing_support::TempDir bundleDir_;
    // The main bundle is an empty temporary directory, so there are no mapping files and
    // parameters keep their own names in the hits: "screenname" stays "screenname" here, where the
    // end-to-end test sees "cd".
    core::ScopedOverride<const foundation::Bundle> bundle_ =
        foundation::Bundle::overrideMainForTest(foundation::Bundle::at(bundleDir_.path()));
    // Each fake is declared before the scope that installs it. Members are destroyed in reverse,
    // so the override is undone before the fixture lets go of its fake.
    std::shared_ptr<firebase::FakeAnalytics> analytics_ = std::make_shared<firebase::FakeAnalytics>();
    core::ScopedOverride<firebase::Analytics> analyticsScope_ = firebase::Analytics::overrideSharedForTest(analytics_);
    std::shared_ptr<collect::FakeSender> sender_ = collect::FakeSender::make();
    core::ScopedOverride<collect::Sender> senderScope_ = collect::Sender::overrideSharedForTest(sender_);
    std::shared_ptr<AnalyticsLastContextHolder> holder_ = std::make_shared<AnalyticsLastContextHolder>();
    core::ScopedOverride<AnalyticsLastContextHolder> holderScope_ =
        AnalyticsLastContextHolder::overrideForTest(holder_);
    // Declared last and so destroyed first, while the overrides are still in force.
    std::optional<FirebaseReporter> reporter_;
};

// ---- dispatch -----------------------------------------------------------------------------------------

TEST_F(FirebaseReporterTest, UndecodableFamiliesAndUnknownNamesPrintOneLineAndReportNothing) {
    struct Case {
        const char* event;
        // Without a value the family key is left out of the context altogether.
        std::optional<ContextValue> family;
        const char* line;
        // Whether the context must appear in the Firebase slot of the holder.
        bool recorded;
    };
    // The first three rows fail on the family itself (absent, not text, wrong case) and leave no
    // context behind. In the others the family decodes, so the context is recorded even if the
    // event name is unknown. "Media.Played" under "User" shows that the family, not the prefix of
    // the name, picks the handler.
    const Case cases[] = {
        {"Screen.Viewed", std::nullopt, "Failed to decode event family, Unsupported event family\n", false},
        {"Screen.Viewed", V::int64(1), "Failed to decode event family, Unsupported event family\n", false},
        {"Screen.Viewed", V::text("screen"), "Failed to decode event family, Unsupported event family\n", false},
        {"Media.Played", V::text("User"), "Unknown user event Media.Played\n", true},
        {"App.Start", V::text("App"), "unknow event App.Start\n", true},
        {"Screen.Gone", V::text("Screen"), "Unknown screen event Screen.Gone\n", true},
        {"Media.Fly", V::text("Media"), "Unknown MediaEvent Media.Fly\n", true},
        {"Article.Fly", V::text("Article"), "Unknown article event Article.Fly\n", true},
        {"Search.Fly", V::text("Search"), "Unknown search event Search.Fly\n", true},
        {"Screen.Viewed", V::text("Module"), "", true},
        {"Collection.View", V::text("Collection"), "", true},
        {"Experiment.Entered", V::text("Experiment"), "", true},
        {"SDK.Other", V::text("sdkCacheControl"), "", true},
        {"StatusLogError", V::text("SystemLog"), "", true},
    };
    for (const Case& c : cases) {
        // Without the reset, the context of an earlier row would satisfy the check of a later one.
        holder_->resetForTesting();
        ContextDict context{{"Marker", V::text(c.event)}};
        if (c.family) context.set("EventFamilyNameKey", *c.family);
        ::testing::internal::CaptureStdout();
        // The first pass also creates the reporter while output is captured, so its construction
        // must print nothing either.
        reporter().report(c.event, context);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.line) << c.event;
        auto contexts = holder_->reportedContexts();
        EXPECT_EQ(contexts.contains(Tool::Firebase), c.recorded) << c.event;
        if (c.recorded) {
            // The whole context is compared, family key included: it is recorded as it came in.
            EXPECT_EQ(contexts.at(Tool::Firebase), context);
        }
    }
    // The fakes are not cleared inside the loop, so these two checks cover all rows together.
    EXPECT_TRUE(logged().empty());
    EXPECT_TRUE(hits().empty());
    EXPECT_FALSE(lastRecord());
    EXPECT_TRUE(reporter().valid(""));
    EXPECT_FALSE(firebase::FirebaseApp::isConfigured());
}

TEST_F(FirebaseReporterTest, EventsWithoutFirebaseFormLogSendAndRecordNothing) {
    // "App.Launched" belongs here only because campaign events are off by default in `reporter`.
    // With them on, the same deep link gives an event and a hit.
    const std::pair<const char*, const char*> silent[] = {
        {"App.Linkout", "App"},
        {"App.Gonebackground", "App"},
        {"Screen.ItemTapped", "Screen"},
        {"User.Created", "User"},
        {"User.Switched", "User"},
        {"user.addIDFA", "User"},
        {"Media.Seeked", "Media"},
        {"Media.PlayerLoaded", "Media"},
        {"Article.End", "Article"},
        {"StatusLogInfo", "SystemLog"},
        {"LiveBlog.View", "LiveBlog"},
        {"App.Launched", "App"},
        {"PushNotification.Received", "pushNotificaion"},
    };
    for (const auto& [event, family] : silent) {
        // One context serves all rows. It holds the info text and the launch fields on purpose, so
        // that silence is not just the result of missing input.
        post(event, family,
             {{"EventKey", V::text("StatusLogInfo")},
              {"InfoKey", V::text("i")},
              {"LaunchMethod", V::text("deepLink")},
              {"LaunchInfo", V::text("orvio://x")}});
    }
    EXPECT_TRUE(logged().empty());
    EXPECT_TRUE(hits().empty());
    EXPECT_FALSE(lastRecord());
}

TEST_F(FirebaseReporterTest, DefaultConfigurationConfiguresFirebaseOnceAtCreation) {
    // The property list has to be in the main bundle before the reporter with the default
    // configuration is constructed, because it is read in the constructor.
    std::ofstream(bundleDir_ / "GoogleService-Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>API_KEY</key><string>key-0</string><key>PROJECT_ID</key><string>orvio-test</string>
<key>APP_ID</key><string>1:1:ios:0</string><key>SENDER_ID</key><string>1</string>
<key>BUNDLE_ID</key><string>org.example.orvio.tv</string></dict></plist>)";
    // The negative case runs first. Once an app is configured it stays so for the process, and the
    // check after this line could no longer tell which reporter did it.
    FirebaseReporter withoutDefault("UA-T", GADirectSupportedApps::Orvio, {}, {.useDefaultConfig = false});
    EXPECT_FALSE(firebase::FirebaseApp::isConfigured());
    FirebaseReporter withDefault("UA-T", GADirectSupportedApps::Orvio, {}, {.useDefaultConfig = true});
    ASSERT_TRUE(firebase::FirebaseApp::isConfigured());
    EXPECT_EQ(firebase::FirebaseApp::options()->projectId, "orvio-test");
}

TEST(FirebaseReporterMergeTest, FirstArgumentWins) {
    // "a" is in both dictionaries and keeps "1" from the first; "b" is only in the second and is
    // carried over.
    EXPECT_EQ(FirebaseReporter::merge({{"a", "1"}}, {{"a", "2"}, {"b", "3"}}), (ParameterDict{{"a", "1"}, {"b", "3"}}));
    EXPECT_TRUE(fromRaw<FirebaseReporter::ReservedGA360EventNames>("screenview"));
    // The lookup is case-sensitive: one capital letter and the name is no longer reserved.
    EXPECT_FALSE(fromRaw<FirebaseReporter::ReservedGA360EventNames>("screenView"));
    // Pins the size of the table, so adding or removing a reserved name has to be matched here.
    EXPECT_EQ(RawValues<FirebaseReporter::ReservedGA360EventNames>::table.size(), 31u);
}

// ---- screen, search, module, article, system log --------------------------------------------------------

TEST_F(FirebaseReporterTest, ScreenViewsCarryTheFormattedNameAndAreNeverSuppressed) {
    // The metadata competes with the context on purpose. Its title replaces "Common", its
    // "screenname" loses to the formatted name, and the number under "n" is dropped because it is
    // not text.
    post("Screen.Viewed", "Screen",
         {{"ScreenNameKey", V::text("Home")},
          {"ScreenType", V::text("home")},
          {"TitleTitle", V::text("Common")},
          {"screenContentSource", V::typed(ContentSourceType::predefined(ContentSource::Orvio))},
          {"metaData", V::text(R"({"d_title_title":"From JSON","screenname":"json","n":3})")}});
    ASSERT_EQ(loggedNames(), std::vector<std::string>{"screenview"});
    // Copied, because `logged` returns a temporary vector and a reference into it would dangle.
    const ParameterDict p = logged()[0].parameters;
    // The name is built as type, blank, title, " : ", source. The type "home" is ignorable and
    // becomes empty, which leaves the leading blank: "" + " " + "From JSON" + " : " + "orvio".
    // Being ignorable removes the type from the name but does not stop the event.
    EXPECT_EQ(p.at("screenname"), " From JSON : orvio");
    EXPECT_EQ(p.at("d_title_title"), "From JSON");
    EXPECT_EQ(p.at("e_service_name"), "Common");
    EXPECT_FALSE(p.contains("n"));
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_EQ(hits()[0].type, "screenview");
    EXPECT_EQ(hits()[0].parameters, p);
    EXPECT_EQ(lastRecord()->event, "screenview");

    post("Screen.Viewed", "Screen", {});
    // With an empty context the type reads "undefined" while title and source are empty, giving
    // "undefined" + " " + "" + " : " + "".
    EXPECT_EQ(logged().at(1).parameters.at("screenname"), "undefined  : ");
}

TEST_F(FirebaseReporterTest, SearchCarriesTheGASearchFields) {
    post("Search.Queried", "Search",
         {{"ScreenNameKey", V::text("Search")},
          {"Query", V::text("news")},
          {"SearchIndex", V::text("shows")},
          {"SearchPage", V::text("1")}});
    ASSERT_EQ(loggedNames(), std::vector<std::string>{"search"});
    const ParameterDict p = logged()[0].parameters;
    // The query goes to "el", the index to "ea" behind "index: ", and the page to "ev". The three
    // "e_" keys are asked for but not expected, so they must be absent. The screen name is the
    // plain "Search", not the formatted form of screen views.
    EXPECT_EQ(
        subset(p, {"screenname", "el", "ea", "ev", "ec", "ni", "cd161", "e_query", "e_searchindex", "e_searchpage"}),
        (ParameterDict{{"screenname", "Search"},
                       {"el", "news"},
                       {"ea", "index: shows"},
                       {"ev", "1"},
                       {"ec", "internal search"},
                       {"ni", "0"},
                       {"cd161", "none - REST API"}}));
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_EQ(hits()[0].type, "event");
    EXPECT_EQ(hits()[0].parameters, p);
}

TEST_F(FirebaseReporterTest, ModuleEventsLogWithoutHitFieldsAndSendThem) {
    ContextDict module{{"URI", V::text("orvio://rail")},
                       {"ModuleSubCategoryKey", V::text("rail")},
                       {"ModuleActionKey", V::text("select")},
                       {"ModuleRichLabelKey", V::text("Top")},
                       {"ModuleElementActionNameKey", V::text("tap")},
                       {"UserEventValue", V::text("orvio://show/2")}};
    // The same context is posted under both names, so any difference between the results comes
    // from the event name alone.
    post("Module.View", "Module", module);
    post("Module.Interact", "Module", module);
    ASSERT_EQ(loggedNames(), (std::vector<std::string>{"moduleView", "interact"}));
    EXPECT_FALSE(logged()[0].parameters.contains("ec"));
    // The element action is in the context here too, but it is only reported for the interaction.
    EXPECT_FALSE(logged()[0].parameters.contains("e_action"));
    EXPECT_EQ(logged()[1].parameters.at("e_action"), "tap");
    EXPECT_EQ(logged()[1].parameters.at("e_target"), "orvio://show/2");
    ASSERT_EQ(hits().size(), 2u);
    // Category, action and label come from the module's sub-category, action and rich label.
    // "UserEventValue" does not feed "ev", which stays "0"; it went to "e_target" above.
    EXPECT_EQ(subset(hits()[1].parameters, {"ec", "ea", "el", "ev", "ni", "e_action", "d_uri"}),
              (ParameterDict{{"ec", "rail"},
                             {"ea", "select"},
                             {"el", "Top"},
                             {"ev", "0"},
                             {"ni", "0"},
                             {"e_action", "tap"},
                             {"d_uri", "orvio://rail"}}));
    // The record is made before the hit: the sender's record (specification prefix) comes last.
    EXPECT_EQ(lastRecord()->event, "ModuleInteract");
}

TEST_F(FirebaseReporterTest, SubjectPreferencesArticlesAndSystemLogHaveNoHit) {
    post("SubjectPreferences.Nudge", "subjectPreferences", {{"eventIDKey", V::text("s1")}});
    post("Article.View", "Article", {{"ArticleId", V::text("a1")}});
    post("Article.Share", "Article", {{"ArticleId", V::text("a1")}});
    post("inAppMessaingAcknowledged", "SystemLog",
         {{"EventKey", V::text("inAppMessaingAcknowledged")}, {"InfoKey", V::text("shown")}});
    // Same event without the info text: nothing is logged, which is why five posts give four
    // names.
    post("inAppMessaingAcknowledged", "SystemLog", {{"EventKey", V::text("inAppMessaingAcknowledged")}});
    ASSERT_EQ(loggedNames(), (std::vector<std::string>{"nudge", "screenview", "share", "inAppMessaingAcknowledged"}));
    EXPECT_EQ(logged()[0].parameters.at("e_id"), "s1");
    // The article identifier is reported under two keys, "e_id" and "d_id".
    EXPECT_EQ(logged()[1].parameters.at("e_id"), "a1");
    EXPECT_EQ(logged()[1].parameters.at("d_id"), "a1");
    // The info text is the only parameter; the event key is not passed on.
    EXPECT_EQ(logged()[3].parameters, (ParameterDict{{"INFO", "shown"}}));
    EXPECT_TRUE(hits().empty());
    EXPECT_EQ(lastRecord()->event, "inAppMessaingAcknowledged");
}

// ---- user and app -------------------------------------------------------------------------------------

TEST_F(FirebaseReporterTest, UserEvents) {
    // Of the JSON data layer only text values survive, so "n" is dropped. The next two posts carry
    // an array and no data layer at all: both still report, with no parameters.
    post("User.Liked", "User", {{"DataLayer", V::text(R"({"e_id":"show-1","n":2})")}});
    post("User.Clicked", "User", {{"DataLayer", V::text(R"(["x"])")}});
    post("User.Disliked", "User", {});
    post("User.LinkedDevice", "User", {{"consented", V::typed(ConsentStatus::Authenticated)}});
    post("User.UnlinkedDevice", "User", {});
    post("User.RejectedReconsent", "User", {});
    post("User.AcceptedReconsent", "User", {});
    post("user.modify", "User", {{"UserEventAction", V::text("rename")}});

    // Five of the eight events share the name "interact". The two reconsent events can be told
    // apart in Firebase only by "e_action", "reject" or "accept".
    ASSERT_EQ(loggedNames(), (std::vector<std::string>{"interact", "interact", "interact", "login", "logout",
                                                       "interact", "interact", "modify"}));
    auto events = logged();
    EXPECT_EQ(events[0].parameters, (ParameterDict{{"e_id", "show-1"}}));
    EXPECT_TRUE(events[1].parameters.empty());
    EXPECT_TRUE(events[2].parameters.empty());
    EXPECT_EQ(events[3].parameters.at("u_userid"), "authenticated");
    EXPECT_EQ(events[5].parameters.at("e_action"), "reject");
    EXPECT_EQ(events[6].parameters.at("e_action"), "accept");
    EXPECT_EQ(events[7].parameters, (ParameterDict{{"e_action", "rename"}}));

    auto sent = hits();
    // One hit for each event, in the same order, so an index means the same event in `sent` and
    // `events`.
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0].parameters, events[0].parameters);
    // Login, logout and reconsent hits get category and action fields of their own, while the hits
    // for a like and for "user.modify" carry just the Firebase parameters. An empty label is still
    // sent as "el".
    EXPECT_EQ(subset(sent[3].parameters, {"ec", "ea", "el", "ev"}),
              (ParameterDict{{"ec", "profile"}, {"ea", "login"}, {"el", ""}, {"ev", "0"}}));
    EXPECT_EQ(sent[4].parameters.at("ea"), "logout");
    EXPECT_EQ(subset(sent[5].parameters, {"ec", "ea", "el"}),
              (ParameterDict{{"ec", "reconsent"}, {"ea", "reject"}, {"el", "screen"}}));
    EXPECT_EQ(sent[6].parameters.at("ea"), "accept");
    EXPECT_EQ(sent[7].parameters, events[7].parameters);
}

TEST_F(FirebaseReporterTest, LaunchCampaignsOnlyWhenEnabled) {
    // Has to come before the first `post`, which would otherwise create the reporter with
    // campaigns off.
    reporter(/*campaigns=*/true);
    // A launch from the app icon is not a campaign and stays silent even with the option on.
    post("App.Launched", "App", {{"LaunchMethod", V::text("appIcon")}, {"LaunchInfo", V::text("user")}});
    EXPECT_TRUE(logged().empty());
    post("App.Launched", "App",
         {{"LaunchMethod", V::text("deepLink")},
          {"LaunchInfo", V::text("orvio://show/1")},
          {"dataLayerData", V::text(R"({"d_id":"launch"})")}});
    ASSERT_EQ(loggedNames(), std::vector<std::string>{"campaign_details"});
    // The link has no query, and medium and campaign come out as "none" with "webDirect" as the
    // source. The keys are the literal constant names.
    const ParameterDict campaign{{"AnalyticsParameterSource", "webDirect"},
                                 {"AnalyticsParameterMedium", "none"},
                                 {"AnalyticsParameterCampaign", "none"}};
    EXPECT_EQ(logged()[0].parameters, campaign);
    ASSERT_EQ(hits().size(), 1u);
    // The data layer's "d_id" reaches the hit but not the Firebase event. The label joins its
    // parts with " / " and keeps the empty ones, hence the two blanks near its end.
    EXPECT_EQ(hits()[0].parameters, (ParameterDict{{"ec", "campaign passthru"},
                                                   {"ea", "dynamic_link_app_open"},
                                                   {"el", "webDirect / none /  /"},
                                                   {"ev", "0"},
                                                   {"ni", "0"},
                                                   {"cn", "none"},
                                                   {"cm", "none"},
                                                   {"cs", "webDirect"},
                                                   {"d_id", "launch"}}));
}

TEST_F(FirebaseReporterTest, UnstructuredEventsUseTheirSafeLabel) {
    // This post produces neither an event nor a hit.
    post("App.unstructured", "App", {{"label", V::text("play")}, {"ue_action", V::text("a")}});
    post("App.unstructured", "App",
         {{"label", V::text("Watch Live")}, {"ue_label", V::text("Watch Live")}, {"ue_action", V::text("open")}});
    post("App.unstructured", "App", {{"label", V::text("No Action")}, {"ue_label", V::text("x")}});
    // The event name comes from "label" with the blanks removed: "No Action" gives "NoAction"
    // although its "ue_label" is "x".
    ASSERT_EQ(loggedNames(), (std::vector<std::string>{"WatchLive", "NoAction"}));
    EXPECT_EQ(logged()[0].parameters, (ParameterDict{{"ue_action", "open"}, {"ue_label", "Watch Live"}}));
    // Only the post with both an action and a label sends a hit. The last one has no "ue_action"
    // and is logged to Firebase alone.
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_EQ(hits()[0].parameters,
              (ParameterDict{{"ec", "unstructured event"}, {"ea", "open"}, {"el", "Watch Live"}, {"ev", "0"}}));
    // Only the sender records an unstructured event.
    EXPECT_EQ(lastRecord()->event, "");
}

// ---- media --------------------------------------------------------------------------------------------

ContextDict media(std::optional<double> elapsed,
                  Event::MediaPlaybackTypeItem item = Event::MediaPlaybackTypeItem::Feature,
                  StreamType stream = StreamType::Vod, std::optional<double> total = 600) {
    // Builds a playback context. The default total of 600 seconds makes percentages easy to read:
    // 150 seconds is 25 percent. The programme and episode names join to the hit label "Show Ep".
    ContextDict c{{"PlaybackItemKey", V::typed(item)}, {"StreamType", V::typed(stream)},
                  {"ContentType", V::text("video")},   {"MediaSource", V::typed(ContentSource::Orvio)},
                  {"ProgramName", V::text("Show")},    {"episodeName", V::text("Ep")}};
    // An absent position or total leaves its key out, which is a different case from a zero.
    if (elapsed) c.set("MediaElapsedSeconds", V::number(*elapsed));
    if (total) c.set("TotalTime", V::number(*total));
    return c;
}

TEST_F(FirebaseReporterTest, PlayStartsOnlyWithinTheFirstSecond) {
    // The accepted positions run from 0 up to, but not including, 1 second: 0.99 and 0.0 report,
    // 1.0 and -0.5 do not. Not-a-number and a missing position are rejected as well, and so is a
    // classification item even at 0.2.
    post("Media.Played", "Media", media(0.99));
    post("Media.Played", "Media", media(1.0));
    post("Media.Played", "Media", media(0.2, Event::MediaPlaybackTypeItem::Classification));
    post("Media.Played", "Media", media(0.0, Event::MediaPlaybackTypeItem::Preroll));
    post("Media.Played", "Media", media(-0.5));
    post("Media.Played", "Media", media(std::nan("")));
    post("Media.Played", "Media", media(std::nullopt));
    ASSERT_EQ(loggedNames(), (std::vector<std::string>{"play", "preroll"}));
    auto sent = hits();
    ASSERT_EQ(sent.size(), 2u);
    // The blank at the end of "video " is part of the expected category.
    EXPECT_EQ(
        subset(sent[0].parameters, {"ec", "ea", "el", "ev", "d_contenttype"}),
        (ParameterDict{
            {"ec", "video "}, {"ea", "video start"}, {"el", "Show Ep"}, {"ev", "1"}, {"d_contenttype", "video"}}));
    EXPECT_EQ(sent[1].parameters.at("ea"), "video pre-roll start");
    EXPECT_EQ(sent[0].type, "event");
}

TEST_F(FirebaseReporterTest, PausesAndCompletionsNeedNoPosition) {
    // Neither post has a position, item or stream type. The data layer again keeps only text, so
    // "x" is dropped.
    post("Media.Paused", "Media", {{"dataLayerData", V::text(R"({"d_id":"v1","x":1})")}});
    post("Media.Complete", "Media", {{"Id", V::text("v1")}});
    ASSERT_EQ(loggedNames(), (std::vector<std::string>{"pause", "complete"}));
    EXPECT_EQ(logged()[0].parameters, (ParameterDict{{"d_id", "v1"}}));
    EXPECT_EQ(logged()[1].parameters.at("d_id"), "v1");
    EXPECT_TRUE(hits().empty());
    EXPECT_EQ(lastRecord()->event, "complete");
}

TEST_F(FirebaseReporterTest, OnDemandMilestonesAreReportedOnceEach) {
    // Out of 600 seconds, 30 is a plain tick and 30.2 rounds to the same second. 150, 300, 450 and
    // 570 are exactly 25, 50, 75 and 95 percent. 151 falls on the 25 already reported, and 600 and
    // 650 add nothing.
    const double positions[] = {30, 30.2, 150, 151, 300, 450, 570, 600, 650};
    std::vector<std::string> percentages;
    for (double position : positions) post("Media.Progress", "Media", media(position));
    ASSERT_EQ(loggedNames(), (std::vector<std::string>{"progress", "progressPercentage", "progressPercentage",
                                                       "progressPercentage", "progressPercentage"}));
    for (const auto& e : logged()) {
        if (e.name == "progressPercentage") percentages.push_back(e.parameters.at("e_elapsedpercentage"));
    }
    EXPECT_EQ(percentages, (std::vector<std::string>{"25", "50", "75", "95"}));
    auto sent = hits();
    // The tick and the four milestones each send one hit, in the order of the Firebase events.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[1].parameters.at("ea"), "video progress 25%");
    // The last milestone has wording of its own: "complete" where the earlier ones say "progress".
    EXPECT_EQ(sent[4].parameters.at("ea"), "video complete 95%");
    // A milestone is recorded after its hit, under the hit's action.
    EXPECT_EQ(lastRecord()->event, "video complete 95%");

    // The 30-second tick came through the tick path, below one minute: no elapsed seconds in Firebase.
    EXPECT_FALSE(logged()[0].parameters.contains("e_elapsedseconds"));
    EXPECT_EQ(sent[0].parameters.at("cm7"), "1");
}

TEST_F(FirebaseReporterTest, ShortProgrammesAndOtherItemsNeverReachAMilestone) {
    // 30 of 120 seconds is exactly 25 percent, yet no milestone follows, whereas 150 of 600 gives
    // one: the length of the programme counts too.
    post("Media.ProgressPercentage", "Media", media(30, Event::MediaPlaybackTypeItem::Feature, StreamType::Vod, 120));
    post("Media.ProgressPercentage", "Media", media(31, Event::MediaPlaybackTypeItem::Feature, StreamType::Vod, 120));
    // Nothing empties the cache between these posts, so they share one record of the second 30.
    post("Media.Progress", "Media", media(30, Event::MediaPlaybackTypeItem::Trailer));
    post("Media.Progress", "Media", media(30, Event::MediaPlaybackTypeItem::Preroll, StreamType::Live));
    // Without a total no percentage can be worked out, although 300 seconds would be half of the
    // usual 600.
    post("Media.Progress", "Media", media(300, Event::MediaPlaybackTypeItem::Feature, StreamType::Vod, std::nullopt));
    ASSERT_EQ(loggedNames(), std::vector<std::string>{"progress"});
}

TEST_F(FirebaseReporterTest, LiveTicksAreDeduplicatedUntilTheCacheEmpties) {
    auto live = [](double position) {
        return media(position, Event::MediaPlaybackTypeItem::Feature, StreamType::Live, std::nullopt);
    };
    // Positions are rounded to whole seconds: 29.4 gives 29, 29.6 and 30.4 give 30, 30.6 gives 31.
    // Only 30 is a tick and it counts once, so four posts leave one event. For a live stream the
    // percentage event ends in ticks as well.
    for (double position : {29.4, 29.6, 30.4, 30.6}) post("Media.ProgressPercentage", "Media", live(position));
    ASSERT_EQ(loggedNames(), std::vector<std::string>{"progress"});
    // The record was made before the builder removed the elapsed seconds from the logged parameters.
    EXPECT_EQ(lastRecord()->event, "Progress");
    EXPECT_FALSE(logged()[0].parameters.contains("e_elapsedseconds"));

    // 600 and 1200 are reported and 1800 is not, which with the earlier tick at 30 makes three
    // events.
    for (double position : {600.0, 1200.0, 1800.0}) post("Media.Progress", "Media", live(position));
    ASSERT_EQ(loggedNames(), (std::vector<std::string>{"progress", "progress", "progress"}));
    auto sent = hits();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].parameters.at("cm3"), "600");
    // The hit for 1200 still says 600: "cm3" holds the interval, not the position. The position
    // goes to Firebase as "e_elapsedseconds".
    EXPECT_EQ(sent[2].parameters.at("cm3"), "600");
    EXPECT_EQ(sent[2].parameters.at("ea"), "video livestream progress interval");
    EXPECT_EQ(logged()[2].parameters.at("e_elapsedseconds"), "1200");

    // Empties the cache, so the tick at 30 below is reported a second time.
    post("SDK.Media.Progress.Cache", "sdkCacheControl");
    post("Media.Progress", "Media", live(30));
    post("Media.Played", "Media", live(5));  // a resume logs nothing but empties the cache
    post("Media.Progress", "Media", live(30));
    // Three events from before, one after the explicit emptying and one after the resume.
    EXPECT_EQ(loggedNames().size(), 5u);
    // The last tick is in the cache again, stored as the rounded second.
    EXPECT_TRUE(reporter().progressCache().processedProgresses().contains(30));
}

TEST_F(FirebaseReporterTest, AProgressEventKeepsTheElapsedSecondsInItsRecord) {
    // Puts a first entry into the Firebase slot, so the `at` in the hook below finds one from the
    // start.
    post("Media.Progress", "Media", media(30, Event::MediaPlaybackTypeItem::Feature, StreamType::Live));
    sender_->clear();
    // The sender's record replaced the reporter's; look at the reporter's own record through a fresh holder hook.
    std::vector<AnalyticsLastContextHolder::ReportedValue> records;
    holder_->setEventHistoryModified([&](const AnalyticsLastContextHolder::EventHistoryChange& change) {
        records.push_back(change.reportedContexts.at(Tool::Firebase));
    });
    // Without this the second tick at 30 would count as a duplicate and record nothing.
    post("SDK.Media.Progress.Cache", "sdkCacheControl");
    post("Media.Progress", "Media", media(30, Event::MediaPlaybackTypeItem::Feature, StreamType::Live));
    // The hook refers to the local `records`, so it is removed before that vector goes out of
    // scope.
    holder_->setEventHistoryModified({});
    // One change from the reporter and one from the sender. Storing the incoming contexts does not
    // trigger the hook, or there would be more.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].event, "progress");
    // The reporter's own record keeps the elapsed seconds that the logged event leaves out below
    // one minute; the sender's record, next, has no such key.
    EXPECT_EQ(*records[0].eventContext.find("e_elapsedseconds"), json::Value("30"));
    EXPECT_EQ(records[1].event, "Progress");
    EXPECT_EQ(records[1].eventContext.find("e_elapsedseconds"), nullptr);
}

}  // namespace
}  // namespace analytics
