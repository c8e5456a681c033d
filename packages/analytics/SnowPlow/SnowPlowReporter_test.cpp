/*
 * Drives the reporter with hand-built event contexts and checks three outputs: the calls a fake
 * tracker recorded, the text printed to stdout, and the records left in the last-context holder.
 * The helpers build app-side values and the tracker-side values they should turn into, so an
 * expected call can be spelled out argument by argument. One large table covers the event-to-call
 * mapping, and separate tests cover rejected events, progress thinning, debug records, a null
 * tracker and identifiers. The fixture swaps in its own holder and a fixed clock. The progress
 * tests depend on the order of reports, because what was sent earlier decides what is sent next.
 */
#include "analytics/SnowPlow/SnowPlowReporter.h"
#include "analytics/Core/Context/UserDetails.h"

#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/ContextBuilders.h"

#include "analytics/Core/ABTesting/Experiment.h"
#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/SearchEvents/ShareEventContext.h"
#include "tracker/FakeTracker.h"

namespace analytics {
namespace {

using testing_support::context;
using testing_support::text;

using tracker::FakeTracker;
using Arg = FakeTracker::Argument;
using Call = FakeTracker::Call;
using Tool = AnalyticsLastContextHolder::ReporterTool;

// App-side input whose expected translation is trackerReferrer(); the two have to change together.
// The 3 ends up as the item position and the 2 as the list position, and the empty arguments stay
// absent on the tracker side.
LinkReferrer referrer() {
    return LinkReferrer(MediaType::Show, "show-1", ContentSource::Orvio, 3, "Featured", "mod-1", std::nullopt,
                        std::nullopt, std::nullopt, 2, std::nullopt);
}

// Counterpart of referrer(), written out by hand rather than run through the mapper, so a mapping
// mistake cannot hide in both sides of a comparison. Enum values become numbers here: Orvio turns
// into 1 and Show into 14.
tracker::LinkReferrer trackerReferrer() {
    tracker::LinkReferrer r;
    r.contentId = "show-1";
    r.contentSource = 1;
    r.contentType = 14;
    r.itemPosition = 3;
    r.moduleLabel = "Featured";
    r.moduleId = "mod-1";
    r.listPosition = 2;
    return r;
}

// App-side render context, paired with trackerRender(). A screen view needs this together with a
// link referrer to become the referrer form of the call; a referrer on its own gives a plain view.
RenderContext render() {
    return RenderContext(ContentSource::Orvio, MediaType::Video, "vid-9", "home");
}

// Expected translation of render(): the last argument, "home", becomes the generator, Orvio
// becomes 1 and Video becomes 0.
tracker::RenderContext trackerRender() {
    tracker::RenderContext r;
    r.contentId = "vid-9";
    r.generator = "home";
    r.contentSource = 1;
    r.contentType = 0;
    return r;
}

/// The five common arguments of a guest without experiments.
std::vector<Arg> guest() {
    // The order is account id, account type, subprofile, consent, experiments, as the deep-link
    // launch case shows with all five filled in. A monostate stands for an argument that is
    // absent, while the account type and consent are still sent as numbers: 2 without an account
    // and 0 without a consent entry.
    return {std::monostate{}, std::uint32_t{2}, std::monostate{}, std::uint32_t{0}, std::monostate{}};
}

// Calls are compared argument by argument in order, so head, middle and tail must follow the
// tracker's parameter order. The head is taken by value and extended, which leaves the caller's
// lists untouched.
std::vector<Arg> join(std::vector<Arg> head, const std::vector<Arg>& middle, std::vector<Arg> tail = {}) {
    head.insert(head.end(), middle.begin(), middle.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Expected argument list of a "trackMediaEvent" call: five leading values, two absent ones, the
// five common ones and three absent ones, 15 in total. The value sits at index 4, where
// sentProgress() reads it, so moving it means changing both places. Article views share this
// layout, with type 3 and source 0.
std::vector<Arg> media(std::string event, std::uint32_t type, std::string id, std::uint32_t source, double value) {
    return join({event, type, id, source, value, std::monostate{}, std::monostate{}}, guest(),
                {std::monostate{}, std::monostate{}, std::monostate{}});
}

// Smallest context that yields a media call: the table shows that leaving out the source sends
// nothing. The entries used here are expected as type 0, id "ep-1" and source 1. There is no
// stream type or position, so a test that needs them passes them in `more`.
ContextDict mediaContext(std::initializer_list<std::pair<const std::string, ContextValue>> more = {}) {
    ContextDict dict = context("Media", {{"MediaType", ContextValue::typed(MediaType::VideoEpisode)},
                                         {"MediaId", text("ep-1")},
                                         {"MediaSource", ContextValue::typed(ContentSource::Orvio)}});
    // The additions are set after the three base entries are in place.
    for (const auto& [key, value] : more) dict.set(key, value);
    return dict;
}

// The launch argument selects which call is expected. With a launch context the view goes out with
// a link referrer and the experiments but no account arguments, even when an account id is
// present; without one it goes out with the collection itself and the five common arguments.
CollectionEventContext collection(std::optional<CollectionLaunchContext> launch) {
    return CollectionEventContext(ContentSource::Orvio, "col-1", "var-1", "mod-1", "Popular", "home", 2,
                                  {CollectionItem("a", std::nullopt, MediaType::Show, ContentSource::Orvio)},
                                  std::move(launch), std::nullopt);
}

// GoogleTest builds a new fixture object for each test, so the tracker's call log and the
// reporter's progress cache start out fresh. Members are constructed in the order declared, and
// that order matters: the holder must exist before it is installed, and the fake tracker before
// the reporter that receives it.
class SnowPlowReporterTest : public ::testing::Test {
protected:
    // Declared ahead of the override so that it is destroyed after it.
    std::shared_ptr<AnalyticsLastContextHolder> holder = std::make_shared<AnalyticsLastContextHolder>();
    // Keeps the test holder installed for the lifetime of the fixture. The reporter is not handed
    // a holder, so this override is what lets the tests read its records back.
    core::ScopedOverride<AnalyticsLastContextHolder> scope = AnalyticsLastContextHolder::overrideForTest(holder);
    // Shared with the reporter, so calls the reporter makes can be read here afterwards.
    std::shared_ptr<FakeTracker> fake = FakeTracker::make();
    // The fixed clock makes the timestamped session id predictable. Its fraction is finer than a
    // millisecond on purpose: 1700000000.1234 s is 1700000000123.4 ms, of which the whole part is
    // expected.
    SnowPlowReporter reporter{fake, [] { return 1700000000.1234; }};

    /// Reports and answers what was printed.
    std::string report(std::string_view event, const ContextDict& dict) {
        ::testing::internal::CaptureStdout();
        // Must run between the start of the capture and the read below, since anything printed
        // outside that window would not be in the returned text.
        reporter.report(event, dict);
        // Ends the capture as well as returning the text, which is what allows the next report to
        // start a new one. Tests that don't care about the output simply drop the result.
        return ::testing::internal::GetCapturedStdout();
    }

    /// The values sent by the "trackMediaEvent" calls, in order.
    std::vector<std::pair<std::string, double>> sentProgress() const {
        // Keeps just the event name and value of each call, which is enough to check which
        // progress points went out and in what order.
        std::vector<std::pair<std::string, double>> out;
        // Goes through the whole log without looking at call names, so use it where the log holds
        // media calls. Play and preroll calls show up in the result too, and tests that report
        // them list them in their expectations.
        for (const auto& call : fake->calls()) {
            // Indexes 0 and 4 are the event name and value positions laid out in media(). std::get
            // throws if the argument there holds another type.
            out.emplace_back(std::get<std::string>(call.arguments[0]), std::get<double>(call.arguments[4]));
        }
        return out;
    }
};

// One table row, filled by position, so the order of the fields is also the order inside each
// brace list below.
struct Case {
    std::string name;
    std::string event;
    ContextDict context;
    // An empty list means the event must send nothing, which is an expectation in its own right
    // and not a skipped check.
    std::vector<Call> calls;
    // Exact stdout text, including the newline. Empty means silence, which separates events that
    // are deliberately ignored from unknown ones that print a message.
    std::string printed;
};

// Runs all rows through the same reporter. No row reports playback progress, so the rows do not
// influence each other through the progress cache. The module rows show the finest branching: for
// a subprofile, the element action "switch" keeps category "module" and action "interact", "edit"
// gives "subprofile" and "edit", and with no element action Module.View gives "subprofile" and
// "view".
TEST_F(SnowPlowReporterTest, MapsEachFamilyToItsTrackerCall) {
    // Expected subprofile of the deep-link launch row.
    tracker::SubprofileInfo kid;
    kid.subprofileType = "kid";
    kid.subprofileId = "sp-2";
    // The launch context supplies just the profile's id and type. The missing name is expected as
    // an empty string and the missing birth year as -1, not as absent values.
    kid.subprofileName = "";
    kid.subprofileYearOfBirth = -1;
    // Expected payload when the collection is shown in place, built from collection() without a
    // launch context.
    tracker::CollectionContext shownCollection;
    shownCollection.variantId = "var-1";
    shownCollection.moduleId = "mod-1";
    shownCollection.moduleLabel = "Popular";
    shownCollection.moduleContext = "home";
    // The collection's own list position. The launched form below carries the launch position
    // instead.
    shownCollection.listPosition = 2;
    shownCollection.contentSource = 1;
    shownCollection.contentId = "col-1";
    // A string here, whereas the link referrer below gives its content type as the number 9.
    shownCollection.contentType = "collection";
    // The tracker's item takes source before type, the reverse of the app-side CollectionItem in
    // collection(): 1 is Orvio and 14 is Show.
    shownCollection.items = {tracker::CollectionItem{"a", std::nullopt, 1, 14}};
    // Expected referrer when the collection was launched from elsewhere. It mixes two origins:
    // ids, label and module context come from the collection, while the list position and module
    // path come from the launch context.
    tracker::LinkReferrer collectionReferrer;
    collectionReferrer.contentId = "col-1";
    collectionReferrer.contentSource = 1;
    collectionReferrer.contentType = 9;
    // Expected as an explicit 0. Leaving it unset would not compare equal to a referrer that
    // carries a zero.
    collectionReferrer.itemPosition = 0;
    collectionReferrer.moduleLabel = "Popular";
    collectionReferrer.moduleId = "mod-1";
    collectionReferrer.moduleContext = "home";
    // Taken from CollectionLaunchContext("hero", 4), not from the 2 stored in the collection; the
    // different numbers make a mix-up visible.
    collectionReferrer.listPosition = 4;
    collectionReferrer.variantId = "var-1";
    collectionReferrer.modulePath = "hero";

    // Several rows pin defaults. A screen view without a content source is sent with 17, an item
    // tap with 2, and articles and live blogs with 0. A custom source switches to the call that
    // takes a string, and the audio metadata is then left out. For media, a preroll play sends 0
    // although 12 seconds were given, a ping sends its 12.5, and a stop without a position sends
    // 0. A share sends the position as text with six decimals, "2.500000".
    const std::vector<Case> cases = {
        {"plain screen view with metadata",
         "Screen.Viewed",
         context("Screen",
                 {{"ScreenNameKey", text("Home")},
                  {"screenContentSource", ContextValue::typed(ContentSourceType::predefined(ContentSource::Orvio))},
                  {"AudioDescAvailable", text("English, Spanish")},
                  {"AudioDescriptionEnabled", ContextValue::boolean(true)}}),
         {{"trackViewEvent",
           join({std::uint32_t{8}, std::string("Home"), std::uint32_t{1}}, guest(),
                {tracker::MediaMetadata{{"English", "Spanish"}}, tracker::TracksPreference{"true"}})}},
         ""},
        {"referred screen view",
         "Screen.Viewed",
         context("Screen", {{"ScreenNameKey", text("Home")},
                            {"LinkReferrer", ContextValue::typed(referrer())},
                            {"RenderContext", ContextValue::typed(render())}}),
         {{"trackViewEventWithReferrer",
           join({std::uint32_t{8}, std::string("Home"), std::uint32_t{17}, trackerReferrer(), trackerRender()}, guest(),
                {std::monostate{}, std::monostate{}})}},
         ""},
        {"referrer without render context is a plain view",
         "Screen.Viewed",
         context("Screen", {{"ScreenNameKey", text("Home")}, {"LinkReferrer", ContextValue::typed(referrer())}}),
         {{"trackViewEvent", join({std::uint32_t{8}, std::string("Home"), std::uint32_t{17}}, guest(),
                                  {std::monostate{}, std::monostate{}})}},
         ""},
        {"custom source drops metadata",
         "Screen.Viewed",
         context("Screen", {{"ScreenNameKey", text("Home")},
                            {"screenContentSource", ContextValue::typed(ContentSourceType::custom("partner"))},
                            {"AudioDescAvailable", text("English")}}),
         {{"trackViewEventWithCustomSource", join({std::uint32_t{8}, std::string("Home"), std::string("partner")},
                                                  guest(), {std::monostate{}, std::monostate{}})}},
         ""},
        {"item tap",
         "Screen.ItemTapped",
         context("Screen", {{"ScreenNameKey", text("Show")}, {"screenItemTappedNameKey", text("Play")}}),
         {{"trackViewEvent", join({std::uint32_t{8}, std::string("Show/Play"), std::uint32_t{2}}, guest(),
                                  {std::monostate{}, std::monostate{}})}},
         ""},
        {"unknown screen event", "Screen.Zoomed", context("Screen", {}), {}, "Unknown screen event Screen.Zoomed\n"},
        {"collection launched elsewhere sends only referrer and experiments",
         "Collection.View",
         context("Collection", {{"CollectionEventContext.Key.Info",
                                 ContextValue::typed(collection(CollectionLaunchContext("hero", 4)))},
                                {"accountId", text("acc-1")}}),
         {{"trackViewEventWithExperiments",
           {std::uint32_t{9}, std::string("col-1"), std::uint32_t{1}, collectionReferrer, std::monostate{}}}},
         ""},
        {"collection shown in place",
         "Collection.View",
         context("Collection", {{"CollectionEventContext.Key.Info", ContextValue::typed(collection(std::nullopt))}}),
         {{"trackViewEventWithCollection",
           join({std::uint32_t{9}, std::string("col-1"), std::uint32_t{1}, shownCollection}, guest())}},
         ""},
        {"deep-link launch with a consenting kid profile",
         "App.Launched",
         context("App", {{"LaunchMethod", text("deepLink")},
                         {"LaunchInfo", text("orvio://show/1")},
                         {"accountId", text("acc-1")},
                         {"accountType", ContextValue::typed(AccountDetails::AccountType::Kid)},
                         {"consented", ContextValue::typed(ConsentStatus::Authenticated)},
                         {"subProfileId", text("sp-2")},
                         {"subProfileType", text("kid")},
                         {"experimentsInfo", ContextValue::typed(std::vector<Experiment>{Experiment("exp", "B")})}}),
         {{"trackAppLaunch",
           {std::uint32_t{3}, std::string("orvio://show/1"), std::string("acc-1"), std::uint32_t{1}, kid,
            std::uint32_t{2}, tracker::ProductExperiments{tracker::ProductExperiment{"exp", "B"}}}}},
         ""},
        {"unstructured",
         "App.unstructured",
         context("App", {{"ue_label", text("tile")}, {"ue_action", text("focus")}}),
         {{"trackUnstructuredEvent", {std::string("tile"), std::string("focus")}}},
         ""},
        {"unstructured without action", "App.unstructured", context("App", {{"ue_label", text("tile")}}), {}, ""},
        {"link out", "App.Linkout", context("App", {}), {}, ""},
        {"unknown app event", "App.Crashed", context("App", {}), {}, "unknown event App.Crashed\n"},
        {"preroll play has value 0",
         "Media.Played",
         mediaContext({{"PlaybackItemKey", ContextValue::typed(Event::MediaPlaybackTypeItem::Preroll)},
                       {"MediaElapsedSeconds", ContextValue::number(12)}}),
         {{"trackMediaEvent", media("preroll", 0, "ep-1", 1, 0)}},
         ""},
        {"ping carries the position",
         "Media.Ping",
         mediaContext({{"MediaElapsedSeconds", ContextValue::number(12.5)}}),
         {{"trackMediaEvent", media("ping", 0, "ep-1", 1, 12.5)}},
         ""},
        {"stop without position",
         "Media.Stopped",
         mediaContext(),
         {{"trackMediaEvent", media("stop", 0, "ep-1", 1, 0)}},
         ""},
        {"media without source", "Media.Ping", context("Media", {{"MediaId", text("ep-1")}}), {}, ""},
        {"share",
         "Media.Share",
         mediaContext({{"MediaElapsedSeconds", ContextValue::number(2.5)},
                       {"ShareContext", ContextValue::typed(ShareEventContext("mail"))}}),
         {{"trackSharedEvent",
           join({std::uint32_t{0}, std::string("ep-1"), std::string("2.500000"), std::string("mail"), std::uint32_t{1}},
                guest())}},
         ""},
        {"paused", "Media.Paused", mediaContext(), {}, ""},
        {"unknown media event", "Media.Rewound", mediaContext(), {}, "Unknown MediaEvent Media.Rewound\n"},
        {"review",
         "User.Reviewed",
         context("User", {{"UserEventValue", text("5 stars")}, {"UserEventElement", text("rate")}}),
         {{"trackEventForCategory",
           join({std::string("app"), std::string("react"), std::string("5 stars"), std::string("rate"), 0.0,
                 std::monostate{}, std::monostate{}, std::monostate{}},
                guest())}},
         ""},
        {"added uses the value as category",
         "User.Added",
         context("User", {{"UserEventValue", text("watchlist")}, {"UserEventElement", text("show-1")}}),
         {{"trackEventForCategory",
           join({std::string("watchlist"), std::string("add"), std::string("watchlist"), std::string("show-1"), 0.0,
                 std::monostate{}, std::monostate{}, std::monostate{}},
                guest())}},
         ""},
        {"reconsent",
         "User.AcceptedReconsent",
         context("User", {{"UserEventValue", text("v2")}, {"UserEventElement", text("button")}}),
         {{"trackEventForCategory", join({std::string("reconsent"), std::string("accept"), std::string("screen"),
                                          std::string("v2"), 0.0, std::monostate{}, std::monostate{}, std::monostate{}},
                                         guest())}},
         ""},
        // The app raises the re-consent and device-link events with an element and no value.
        {"reconsent without a value",
         "User.RejectedReconsent",
         context("User", {{"UserEventElement", text("app://profiles/reconsent-modal")}}),
         {{"trackEventForCategory", join({std::string("reconsent"), std::string("reject"), std::string("screen"),
                                          std::string("app://profiles/reconsent-modal"), 0.0, std::monostate{},
                                          std::monostate{}, std::monostate{}},
                                         guest())}},
         ""},
        {"linked device without a value is labelled app",
         "User.LinkedDevice",
         context("User", {{"UserEventElement", text("unknown")}}),
         {{"trackEventLabel", join({std::string("app"), std::string("unknown"), std::string("login")}, guest())}},
         ""},
        {"unlinked device without a value is labelled app",
         "User.UnlinkedDevice",
         context("User", {{"UserEventElement", text("unknown")}}),
         {{"trackEventLabel", join({std::string("app"), std::string("unknown"), std::string("logout")}, guest())}},
         ""},
        {"modify with a number",
         "user.modify",
         context("User", {{"UserEventValue", text("12.5")},
                          {"UserEventElement", text("volume")},
                          {"UserEventElementContext", text("player")},
                          {"ContentSource", text("orvio")}}),
         {{"trackEventForCategory",
           join({std::string("player"), std::string("modify"), std::string("volume"), std::string("orvio"), 12.5,
                 std::monostate{}, std::monostate{}, std::monostate{}},
                guest())}},
         ""},
        {"modify with a word",
         "user.modify",
         context("User", {{"UserEventValue", text("loud")}, {"UserEventElement", text("volume")}}),
         {{"trackEventForCategory", join({std::string(""), std::string("modify"), std::string("volume"),
                                          std::string(""), 0.0, std::monostate{}, std::monostate{}, std::monostate{}},
                                         guest())}},
         ""},
        {"linked device uses the label form",
         "User.LinkedDevice",
         context("User", {{"UserEventValue", text("tv")}, {"UserEventElement", text("settings")}}),
         {{"trackEventLabel", join({std::string("tv"), std::string("settings"), std::string("login")}, guest())}},
         ""},
        {"module switch of a profile",
         "Module.Interact",
         context("Module", {{"ModuleLabelKey", text("Alex")},
                            {"ModulePropertyKey", text("profiles")},
                            {"ContentType", text("subprofile")},
                            {"ModuleElementActionNameKey", text("switch")},
                            {"ModuleValueKey", ContextValue::number(3)}}),
         {{"trackEventForCategory",
           join({std::string("module"), std::string("interact"), std::string("Alex"), std::string("profiles"), 3.0,
                 std::monostate{}, std::monostate{}, std::monostate{}},
                guest())}},
         ""},
        {"module edit of a profile",
         "Module.Interact",
         context("Module", {{"ModuleLabelKey", text("Alex")},
                            {"ModulePropertyKey", text("profiles")},
                            {"ContentType", text("subprofile")},
                            {"ModuleElementActionNameKey", text("edit")}}),
         {{"trackEventForCategory",
           join({std::string("subprofile"), std::string("edit"), std::string("Alex"), std::string("profiles"), 0.0,
                 std::monostate{}, std::monostate{}, std::monostate{}},
                guest())}},
         ""},
        {"module of a profile without element action",
         "Module.View",
         context("Module", {{"ModuleLabelKey", text("Alex")},
                            {"ModulePropertyKey", text("profiles")},
                            {"ContentType", text("subprofile")}}),
         {{"trackEventForCategory",
           join({std::string("subprofile"), std::string("view"), std::string("Alex"), std::string("profiles"), 0.0,
                 std::monostate{}, std::monostate{}, std::monostate{}},
                guest())}},
         ""},
        {"module without property", "Module.View", context("Module", {{"ModuleLabelKey", text("Rail")}}), {}, ""},
        {"search of any name",
         "Search.Whatever",
         context("Search", {{"SearchLabelKey", text("news")}, {"SearchPropertyKey", text("shows")}}),
         {{"trackEventForCategory",
           join({std::string("search"), std::string("search"), std::string("news"), std::string("shows"), 0.0,
                 std::monostate{}, std::monostate{}, std::monostate{}},
                guest())}},
         ""},
        {"subject preference nudge",
         "SubjectPreferences.Nudge",
         context("subjectPreferences", {{"ModuleLabelKey", text("sport")},
                                        {"ModulePropertyKey", text("topics")},
                                        {"ModuleCategoryKey", text("prefs")}}),
         {{"trackEventForCategory",
           join({std::string("prefs"), std::string("nudge"), std::string("sport"), std::string("topics"), 0.0,
                 std::monostate{}, std::monostate{}, std::monostate{}},
                guest())}},
         ""},
        {"experiment view",
         "Experiment.View",
         context("Experiment", {{"ExperimentId", text("exp")}, {"VariantId", text("B")}}),
         {{"trackExperimentEvent",
           {std::string("B"), std::string("exp"), std::string("0"), std::monostate{}, std::uint32_t{2},
            std::monostate{}, std::uint32_t{0}}}},
         ""},
        {"experiment entered", "Experiment.Entered", context("Experiment", {}), {}, ""},
        {"article view",
         "Article.View",
         context("Article", {{"ArticleId", text("art-1")}}),
         {{"trackMediaEvent", media("view", 3, "art-1", 0, 0)}},
         ""},
        {"article scroll pings 100",
         "Article.Scroll",
         context("Article", {{"ArticleId", text("art-1")}}),
         {{"trackPingEvent",
           join({std::uint32_t{3}, std::string("art-1"), std::uint32_t{0}, std::string("100"), std::monostate{}},
                guest())}},
         ""},
        {"article share",
         "Article.Share",
         context("Article",
                 {{"ArticleId", text("art-1")}, {"ShareContext", ContextValue::typed(ShareEventContext("x"))}}),
         {{"trackSharedEvent",
           join({std::uint32_t{3}, std::string("art-1"), std::string("x"), std::uint32_t{0}}, guest())}},
         ""},
        {"article without id", "Article.View", context("Article", {}), {}, ""},
        {"article start", "Article.Start", context("Article", {{"ArticleId", text("art-1")}}), {}, ""},
        {"live blog view",
         "LiveBlog.View",
         context("LiveBlog", {{"LiveBlogId", text("lb-1")}}),
         {{"trackViewEvent", join({std::uint32_t{10}, std::string("lb-1"), std::uint32_t{0}}, guest(),
                                  {std::monostate{}, std::monostate{}})}},
         ""},
        {"live blog ping",
         "LiveBlog.Ping",
         context("LiveBlog", {{"LiveBlogId", text("lb-1")}, {"LiveBlogMinute", text("42")}}),
         {{"trackPingEvent",
           join({std::uint32_t{10}, std::string("lb-1"), std::uint32_t{0}, std::string("42"), std::monostate{}},
                guest())}},
         ""},
        {"system log is ignored", "StatusLogError", context("SystemLog", {}), {}, ""},
        {"push is ignored", "PushNotification.Received", context("pushNotificaion", {}), {}, ""},
    };
    // Plain EXPECT checks let the loop carry on after a failing row, so one run shows all the rows
    // that differ.
    for (const Case& c : cases) {
        // Adds the row name to failure messages; without it a failure would point at the loop and
        // not at the row.
        SCOPED_TRACE(c.name);
        // The log is shared by the rows, so it has to be emptied first or earlier calls would
        // count against this one.
        fake->clear();
        EXPECT_EQ(report(c.event, c.context), c.printed);
        // Compares the complete log, so a surplus call fails as surely as a missing or altered
        // one.
        EXPECT_EQ(fake->calls(), c.calls);
        // Checked for silent and unknown events too: the incoming context is recorded as long as
        // its family is recognised, whether or not a call follows.
        EXPECT_EQ(holder->reportedContexts().at(Tool::Snowplow), c.context);
    }
}

// Contrast with the table, where re-consent and device-link events do go out without a value.
// Those fall back to the element as property or to the label "app"; User.Created has no such
// fallback and is dropped with a message.
TEST_F(SnowPlowReporterTest, UserEventWithoutValuePrintsTheContextAndSendsNothing) {
    const ContextDict dict = context("User", {{"UserEventElement", text("x")}});
    const std::string printed = report("User.Created", dict);
    // The doubled spaces around the description are part of the expected text. Using describe()
    // here keeps the check independent of how a context is formatted.
    EXPECT_EQ(printed, "Failed to decode event context,  " + describe(dict) + "  for User.Created\n");
    EXPECT_TRUE(fake->calls().empty());
}

// The family is the gate in front of everything else: when it cannot be used, the event name is
// not considered, even a valid one such as Screen.Viewed.
TEST_F(SnowPlowReporterTest, ContextWithoutUsableFamilyIsNeitherRecordedNorSent) {
    // A good context goes in first, so that the final check has an earlier record that a rejected
    // event could wrongly replace.
    const ContextDict first = context("Screen", {{"ScreenNameKey", text("Home")}});
    report("Screen.Viewed", first);
    fake->clear();
    ContextDict numeric;
    // The key is present but holds a number, which is rejected just like a missing one.
    numeric.set(Event::eventFamilyNameKey, ContextValue::int64(3));
    // Three ways to fail: no family entry, a family of the wrong type, and a string that names no
    // supported family.
    for (const ContextDict& bad : {ContextDict{}, numeric, context("Telemetry", {})}) {
        EXPECT_EQ(report("Screen.Viewed", bad), "Failed to decode event family, Unsupported event family\n");
    }
    EXPECT_TRUE(fake->calls().empty());
    // Still the first context, so the rejected ones were dropped before the recording step.
    EXPECT_EQ(holder->reportedContexts().at(Tool::Snowplow), first);
}

// Covers both halves of the thinning rule: a tick goes out once, and a new playback or a
// cache-control event makes it available again.
TEST_F(SnowPlowReporterTest, LiveProgressSendsEachTickOncePerPlayback) {
    // The live stream type matters, since on-demand contexts are thinned by a different rule in
    // the next test.
    auto live = [](double position) {
        return mediaContext({{"StreamType", ContextValue::typed(StreamType::Live)},
                             {"MediaElapsedSeconds", ContextValue::number(position)}});
    };
    // Traced: 10.0 is no tick; 30.4 sends 30; 30.7 falls on the same tick and is held back; 60.0
    // sends 60; 61.0 is no tick; 60.2 repeats 60. Two sends remain out of six reports.
    for (double position : {10.0, 30.4, 30.7, 60.0, 61.0, 60.2}) report("Media.Progress", live(position));
    // The values are the whole ticks, not the reported positions, so 30.4 arrives as 30.
    EXPECT_EQ(sentProgress(), (std::vector<std::pair<std::string, double>>{{"progress", 30}, {"progress", 60}}));
    // The debug record shows the position as given while the tracker got the tick.
    report("Media.Progress", live(300.5));
    // Debug values are stored as text, hence the string comparison.
    EXPECT_EQ(holder->lastReportedValues().at(Tool::Snowplow).eventContext.find("value")->asString(), "300.5");
    // The same report as the line above, seen from the tracker: 300.5 was sent as 300.
    EXPECT_EQ(sentProgress().back(), (std::pair<std::string, double>{"progress", 300}));

    // Empties only the fake's call log. The reporter still remembers its ticks, which is why the
    // resets below are needed.
    fake->clear();
    // Starts a new playback, after which tick 30 may be sent again.
    report("Media.Played", live(0));
    report("Media.Progress", live(30));
    // Clears the remembered progress without sending a call of its own. Without it, the second
    // report of 30 would be held back as a repeat.
    report("SDK.Media.Progress.Cache", context("sdkCacheControl", {}));
    report("Media.Progress", live(30));
    EXPECT_EQ(sentProgress(),
              (std::vector<std::pair<std::string, double>>{{"play", 0}, {"progress", 30}, {"progress", 30}}));
}

// On-demand playback also has a total time, so a position can match either a tick or a percentage,
// and one report gives at most one send.
TEST_F(SnowPlowReporterTest, OnDemandProgressSendsTicksFirstThenPercentages) {
    auto vod = [](double position, std::string_view event = "Media.ProgressPercentage") {
        (void)event;
        // A total of 400 seconds makes 1 percent equal to 4 seconds, so the positions 100, 200 and
        // 380 fall exactly on 25, 50 and 95 percent.
        return mediaContext({{"StreamType", ContextValue::typed(StreamType::Vod)},
                             {"MediaElapsedSeconds", ContextValue::number(position)},
                             {"TotalTime", ContextValue::number(400)}});
    };
    // Traced: 30 sends tick 30; 60 is 15 percent and sends nothing, unlike in the live case; 100
    // sends 25 and its repeat nothing; 200 sends 50; 392 is 98 percent and sends 95; 400 and 380
    // also count as 95 and are held back.
    for (double position : {30.0, 60.0, 100.0, 100.0, 200.0, 392.0, 400.0, 380.0}) {
        report("Media.ProgressPercentage", vod(position));
    }
    // The first entry is a "progress" although the reported event was Media.ProgressPercentage:
    // the event name on the bus does not decide which kind is sent.
    EXPECT_EQ(
        sentProgress(),
        (std::vector<std::pair<std::string, double>>{
            {"progress", 30}, {"progressPercentage", 25}, {"progressPercentage", 50}, {"progressPercentage", 95}}));
    fake->clear();
    // Same position and total as the content report at the end, so only the playback item sets the
    // two apart.
    ContextDict preroll = vod(100);
    preroll.set("PlaybackItemKey", ContextValue::typed(Event::MediaPlaybackTypeItem::Preroll));
    // A preroll start is sent under the name "preroll" with value 0, whatever the position says.
    report("Media.Played", preroll);
    // Progress during a preroll sends nothing and must not mark 25 percent as done, or the
    // content's own report below would be lost.
    report("Media.Progress", preroll);
    // Reported as Media.Progress, yet sent as a percentage. The 25 sent before the new start goes
    // out once more.
    report("Media.Progress", vod(100));
    EXPECT_EQ(sentProgress(),
              (std::vector<std::pair<std::string, double>>{{"preroll", 0}, {"progressPercentage", 25}}));
}

// Each report replaces the previous debug record, so the checks have to follow their own report
// directly.
TEST_F(SnowPlowReporterTest, DebugRecordsOfScreenViewsAndMediaEvents) {
    report("Screen.Viewed", context("Screen", {{"ScreenNameKey", text("Home")}}));
    // Numbers are kept as text, and absent values are left out entirely: a guest's record has no
    // account key and no referrer keys.
    EXPECT_EQ(
        holder->lastReportedValues().at(Tool::Snowplow),
        (AnalyticsLastContextHolder::ReportedValue{
            "Screen.Viewed", json::Object{{"consentStatus", "0"}, {"contentID", "Home"}, {"contentSource", "17"}}}));

    report("Screen.Viewed", context("Screen", {{"ScreenNameKey", text("Home")},
                                               {"LinkReferrer", ContextValue::typed(referrer())},
                                               {"RenderContext", ContextValue::typed(render())},
                                               {"accountId", text("acc-1")}}));
    // Copied, so the checks below work on one snapshot of the record.
    const json::Object screen = holder->lastReportedValues().at(Tool::Snowplow).eventContext;
    EXPECT_EQ(screen.find("jexaccountid")->asString(), "acc-1");
    // Optional fields print as Optional(...) or nil while the source prints bare. The spelling,
    // line breaks and field order are all compared, and the content type, though set in
    // trackerReferrer(), does not appear in this text.
    EXPECT_EQ(screen.find("linkReferrer")->asString(),
              "JEXTrackerLinkReferrer(\ncontentId: Optional(\"show-1\"),\ncontentSource: 1,\nitemPosition: "
              "Optional(3),\nmoduleLabel: Optional(\"Featured\"),\nmoduleId: Optional(\"mod-1\"),\nmoduleContext: "
              "nil,\nlistPosition: Optional(2),\nrecipeId: nil,\nvarientId: nil,\nmodulepath: nil\n)");
    // Here both source and type print bare, since neither is optional in this text form.
    EXPECT_EQ(screen.find("renderContext")->asString(),
              "JEXTrackerRenderContext(\ngenerator: Optional(\"home\"),\ncontentSource: 1,\ncontentType: 0,\n"
              "contentID: Optional(\"vid-9\")\n)");

    report("Media.Ping", mediaContext({{"MediaElapsedSeconds", ContextValue::number(30)}}));
    // The record goes by the tracker's event name, "ping", not the bus name Media.Ping. The value
    // shows the shortest-decimal rule, by which a whole number keeps one decimal: 30 becomes
    // "30.0".
    EXPECT_EQ(holder->lastReportedValues().at(Tool::Snowplow),
              (AnalyticsLastContextHolder::ReportedValue{"ping", json::Object{{"consentStatus", "0"},
                                                                              {"contentID", "ep-1"},
                                                                              {"contentSource", "1"},
                                                                              {"contentType", "0"},
                                                                              {"eventName", "ping"},
                                                                              {"value", "30.0"}}}));
}

// Recording must not depend on sending, so a reporter without a tracker still has to leave the
// same kind of debug record.
TEST_F(SnowPlowReporterTest, WithoutTrackerEverythingIsRecordedAndNothingSent) {
    // A second reporter beside the fixture's. Both write to the overridden holder, which is why
    // the records can be read from it here.
    SnowPlowReporter detached(nullptr);
    detached.report("Screen.Viewed", context("Screen", {{"ScreenNameKey", text("Home")}}));
    EXPECT_EQ(holder->lastReportedValues().at(Tool::Snowplow).event, "Screen.Viewed");
    detached.report("Media.Ping", mediaContext());
    EXPECT_EQ(holder->lastReportedValues().at(Tool::Snowplow).event, "ping");
    // Without a tracker there is no session to ask, so the result carries the reason instead of an
    // id.
    EXPECT_EQ(detached.sessionUserId(),
              (SnowPlowIdResult{SnowPlowIdResult::Error{std::string(SnowPlowReporter::noIdReason)}}));
    // The error is passed on as it is; no dot or time is appended to it.
    EXPECT_EQ(detached.sessionUserIdWithTS(), detached.sessionUserId());
}

// The session id belongs to a tracker instance, while the user id comes from a provider set on the
// Tracker class, so the latter can be asked for without a reporter.
TEST_F(SnowPlowReporterTest, IdentifiersComeFromTheTrackerAndItsClass) {
    // Read from the fake rather than written as a literal, so the check holds for whatever id the
    // fake hands out.
    const auto session = *fake->sessionUserId();
    EXPECT_EQ(reporter.sessionUserId(), (SnowPlowIdResult{SnowPlowIdResult::Id{session}}));
    // 1700000000.1234 s times 1000 is 1700000000123.4; the fraction is dropped and the rest is
    // joined to the session id with a dot.
    EXPECT_EQ(reporter.sessionUserIdWithTS(), (SnowPlowIdResult{SnowPlowIdResult::Id{session + ".1700000000123"}}));

    // The provider is set on the class, not on the fixture's tracker, so it outlives this fixture
    // unless it is taken out again.
    tracker::Tracker::setUserIdProvider([] { return std::optional<std::string>("ABCD-1"); });
    EXPECT_EQ(SnowPlowReporter::userIdOrNil(), "ABCD-1");
    EXPECT_EQ(SnowPlowReporter::userId(), (SnowPlowIdResult{SnowPlowIdResult::Id{"ABCD-1"}}));
    // A provider that answers with no id must give an error result, not an empty id.
    tracker::Tracker::setUserIdProvider([] { return std::optional<std::string>(); });
    // The reason is spelled out instead of using noIdReason, so a change to that constant's text
    // is noticed here.
    EXPECT_EQ(SnowPlowReporter::userId(),
              (SnowPlowIdResult{SnowPlowIdResult::Error{"Was not able to retrieve an id from snowPlow JEXTracker"}}));
    // Takes the provider out again, so that later tests in the same process don't inherit it. The
    // checks above are EXPECTs, which don't end the test on failure, so this line is still
    // reached.
    tracker::Tracker::setUserIdProvider(nullptr);
}

}  // namespace
}  // namespace analytics
