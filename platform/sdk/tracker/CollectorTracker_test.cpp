// The wire form of tracker events, read back from the fake session: payload fields, event documents, contexts.
#include "tracker/CollectorTracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Data.h"
#include "foundation/URLError.h"
#include "foundation/UUID.h"
#include "json/Parse.h"
#include "json/Serialize.h"
#include "net/FakeSession.h"
#include "testing/MainLoopTest.h"

namespace json {
// Readable failures.
inline void PrintTo(const Value& value, std::ostream* out) {
    *out << serialize(value).value_or("<not writable>");
}
}  // namespace json

namespace tracker {
namespace {

using Answer = net::FakeSession::Answer;

// The base URL carries a path of its own, so every POST checked here also shows that the protocol
// path is appended to "/base" and does not replace it.
constexpr const char* kCollector = "https://collector.test/base";
// Spelled out instead of built from `kPath`, so a change to that constant makes these tests fail.
constexpr const char* kEndpoint = "https://collector.test/base/com.snowplowanalytics.snowplow/tp2";

// A text that doesn't parse is recorded as a failure, and an empty value is handed back so the
// rest of the test can still run.
json::Value parsed(const std::string& text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

// A null pointer and a value that isn't a string both read as "<absent>", so callers can pass the
// result of `find` straight in and a missing key shows up as a readable mismatch.
std::string text(const json::Value* value) {
    return value && value->isString() ? value->asString() : "<absent>";
}

// Undoes the URL-safe alphabet and puts back the missing "=" padding before the standard decoder
// runs: a text of 6 characters gets two "=" to reach 8, and one of 8 gets none.
std::string fromBase64Url(std::string text) {
    for (char& c : text) {
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    while (text.size() % 4) text += '=';
    auto data = foundation::base64Decode(text);
    EXPECT_TRUE(data.has_value()) << text;
    return data ? std::string(data->begin(), data->end()) : std::string();
}

/// One sent event with its documents read back.
struct Sent {
    json::Object fields;   // the flat texts as sent
    json::Value unstruct;  // ue_pr / ue_px, parsed
    json::Array contexts;  // the context entities of co / cx
    // Runs parallel to `contexts`: same order, and a name that occurs twice is listed twice.
    std::vector<std::string> contextNames;

    std::string field(std::string_view key) const { return text(fields.find(key)); }
    /// The data of the self-describing event.
    const json::Value& data() const {
        // Static, because the function returns a reference: a local value would be gone by the
        // time the caller compares it.
        static const json::Value none;
        // The document is nested twice: the envelope's "data" holds the event's own schema and
        // "data", and only the inner one has the event's members.
        const json::Value* outer = unstruct.find("data");
        const json::Value* inner = outer ? outer->find("data") : nullptr;
        return inner ? *inner : none;
    }
    // The schema of the event itself, one level in; the schema at the top of `unstruct` is that of
    // the envelope, the same for each self-describing event.
    std::string eventSchema() const {
        const json::Value* outer = unstruct.find("data");
        return text(outer ? outer->find("schema") : nullptr);
    }
    /// The data of the first context of that name.
    json::Value context(const std::string& name) const {
        // The first match wins, so the second of two "product_experiment" entities can't be
        // reached this way; tests read it from `contexts` by index.
        for (const auto& entity : contexts)
            if (text(entity.find("schema")) == CollectorTracker::schema(name)) return *entity.find("data");
        ADD_FAILURE() << "no context " << name;
        return {};
    }
};

// Gives each test a fresh fake session that answers 200 to whatever is posted, and a tracker that
// writes plain JSON to it. Tests act through `tracker_` and then read the requests back with
// `sent()` or `eventsOf()`.
class CollectorTrackerTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        session_ = net::FakeSession::make();
        session_->route([](const foundation::URLRequest&) { return true; }, Answer::status(200, "ok"));
        // The provider is set on the class, not on one tracker, so it applies to the other
        // trackers a test makes as well.
        Tracker::setUserIdProvider([] { return std::optional<std::string>("DEVICE-1"); });
        // With false the documents travel as JSON text in "ue_pr" and "co"; with true they would
        // be in "ue_px" and "cx".
        tracker_ = Tracker::make(kCollector, "app-id", false, "ns", session_);
        ASSERT_NE(tracker_, nullptr);
    }
    void TearDown() override {
        // The provider is static and would otherwise carry "DEVICE-1" into whatever test runs next
        // in the process.
        Tracker::setUserIdProvider(nullptr);
        MainLoopTest::TearDown();
    }

    /// The events of one POST, in the order of its list.
    static std::vector<Sent> eventsOf(const foundation::URLRequest& request) {
        // Only requests of trackers made for `kCollector` fit here; the test with other hosts
        // looks at the raw requests instead.
        EXPECT_EQ(request.url().absoluteString(), kEndpoint);
        EXPECT_EQ(request.httpMethod(), "POST");
        EXPECT_EQ(request.value("Content-Type"), "application/json; charset=utf-8");
        json::Value body = parsed(std::string(request.httpBody()->begin(), request.httpBody()->end()));
        EXPECT_EQ(text(body.find("schema")), CollectorTracker::kPayloadSchema);
        const json::Value* data = body.find("data");
        EXPECT_TRUE(data && data->isArray() && !data->asArray().empty());
        std::vector<Sent> out;
        // The check above only records a failure and goes on, and a fatal assertion can't be used
        // in a function that returns a value, so the bad case needs its own exit before
        // `asArray()`.
        if (!data || !data->isArray()) return out;
        for (const auto& entry : data->asArray()) {
            Sent event{entry.asObject(), {}, {}, {}};
            // Payload fields are texts on the wire, numbers included: a value of 2.5 has to arrive
            // as "2.5".
            for (const auto& member : event.fields) EXPECT_TRUE(member.value.isString()) << member.key;
            // The plain and the base64 key end up in the same member, so tests can compare the two
            // forms directly.
            if (auto* pr = event.fields.find("ue_pr")) event.unstruct = parsed(pr->asString());
            if (auto* px = event.fields.find("ue_px")) event.unstruct = parsed(fromBase64Url(px->asString()));
            // Stays null when the event has neither "co" nor "cx", which is how an event without
            // contexts is told apart below.
            json::Value co;
            if (auto* c = event.fields.find("co")) co = parsed(c->asString());
            if (auto* cx = event.fields.find("cx")) co = parsed(fromBase64Url(cx->asString()));
            if (!co.isNull()) {
                EXPECT_EQ(text(co.find("schema")), CollectorTracker::kContextsSchema);
                event.contexts = co.find("data")->asArray();
                for (const auto& entity : event.contexts) {
                    std::string schema = text(entity.find("schema"));
                    // Takes the name between the first two slashes. In
                    // "iglu:com.orvio.tracker/account/jsonschema/1-0-0" the first slash is at 22,
                    // so `start` is 23; the next is at 30, which leaves the 7 characters
                    // "account".
                    auto start = schema.find('/') + 1;
                    event.contextNames.push_back(schema.substr(start, schema.find('/', start) - start));
                }
            }
            out.push_back(std::move(event));
        }
        return out;
    }

    /// Every event posted so far, in the order sent.
    std::vector<Sent> sent() {
        // Lets work still under way finish first; without it, events waiting for a POST to end
        // would be missing from the result.
        settle();
        std::vector<Sent> out;
        // Joins the lists of all requests, so a test that only cares about events gets the same
        // result whether they went in one POST or several.
        for (const auto& request : session_->requests()) {
            auto events = eventsOf(request);
            out.insert(out.end(), events.begin(), events.end());
        }
        return out;
    }

    // Fills every common argument, so an event sent with it carries "uid" and four contexts:
    // account, subprofile and one product_experiment for each of the two experiments. The second
    // has no variant, to cover a key that must be left out.
    static CommonArguments common() {
        SubprofileInfo subprofile;
        subprofile.subprofileType = "kid";
        subprofile.subprofileId = "sp-1";
        subprofile.subprofileYearOfBirth = 2015;
        return CommonArguments{"user-9", account::kid, subprofile, consent::authenticated,
                               ProductExperiments{{"exp-1", "A"}, {"exp-2", std::nullopt}}};
    }

    // Passed to each tracker in place of the trackers' own session, so nothing here reaches a
    // network.
    std::shared_ptr<net::FakeSession> session_;
    std::shared_ptr<Tracker> tracker_;
};

// Covers how the endpoint is derived from the host given to `make`.
TEST_F(CollectorTrackerTest, MakeNeedsAHostAndPostsToTheProtocolPath) {
    // An empty host yields no tracker at all, so callers have to expect null.
    EXPECT_EQ(Tracker::make("", "app", false, "ns", session_), nullptr);
    // One row for each rule: a bare host gets https, a trailing slash is dropped while port and
    // path stay, and an explicit http is kept.
    const std::vector<std::pair<std::string, std::string>> hosts{
        {"collector.test", "https://collector.test/com.snowplowanalytics.snowplow/tp2"},
        {"https://127.0.0.1:8443/tracker/", "https://127.0.0.1:8443/tracker/com.snowplowanalytics.snowplow/tp2"},
        {"http://collector.test:9090", "http://collector.test:9090/com.snowplowanalytics.snowplow/tp2"},
    };
    for (const auto& [host, url] : hosts) {
        session_->clearRequests();
        // The tracker is a temporary and is destroyed at the end of this statement, before
        // `settle()`, so the POST must not depend on it staying alive.
        Tracker::make(host, "app", false, "ns", session_)->trackUnstructuredEvent("e", "a");
        settle();
        ASSERT_EQ(session_->requestCount(), 1u) << host;
        EXPECT_EQ(session_->requests()[0].url().absoluteString(), url);
    }
}

TEST_F(CollectorTrackerTest, StructuredEventCarriesTheCommonFieldsAndItsContextsInArgumentOrder) {
    LinkReferrer referrer;
    referrer.contentId = "show-1";
    referrer.contentSource = 1;
    referrer.contentType = 14;
    referrer.itemPosition = 3;
    referrer.listPosition = 2;
    referrer.moduleLabel = "Popular";
    CollectionContext collection;
    collection.contentId = "col-1";
    collection.contentType = "collection";
    // The last two numbers of an item are its content source and content type. The second item has
    // no recipe id, and its expected document has no "recipeId" key.
    collection.items = {CollectionItem{"a", "r1", 1, 0}, CollectionItem{"b", std::nullopt, 13, 14}};
    RenderContext render{"screen-1", "home", 15, 9};

    tracker_->trackEventForCategory("player", "tap", "play", "button", 2.5, referrer, collection, render, common());
    // Moves the test clock between the two events, so their "dtm" values must lie exactly 1500 ms
    // apart.
    advance(1.5);
    tracker_->trackEventLabel("menu", "open", "click", CommonArguments{});

    auto events = sent();
    ASSERT_EQ(events.size(), 2u);
    const Sent& e = events[0];
    EXPECT_EQ(e.field("e"), "se");
    EXPECT_EQ(e.field("se_ca"), "player");
    EXPECT_EQ(e.field("se_ac"), "tap");
    EXPECT_EQ(e.field("se_la"), "play");
    EXPECT_EQ(e.field("se_pr"), "button");
    // The double 2.5 is sent as text, like the other fields.
    EXPECT_EQ(e.field("se_va"), "2.5");
    EXPECT_EQ(e.field("dtm"), "1700000000000");
    EXPECT_EQ(events[1].field("dtm"), "1700000001500");
    EXPECT_EQ(e.field("tna"), "ns");
    EXPECT_EQ(e.field("aid"), "app-id");
    EXPECT_EQ(e.field("p"), "tv");
    EXPECT_EQ(e.field("tv"), CollectorTracker::kVersion);
    // Two different identities: "duid" comes from the static provider, "uid" from the account id
    // in the common arguments.
    EXPECT_EQ(e.field("duid"), "DEVICE-1");
    EXPECT_EQ(e.field("uid"), "user-9");
    // The session id is shared by all events of this tracker, while "eid" must be a new UUID for
    // each event.
    EXPECT_EQ(e.field("sid"), tracker_->sessionUserId().value_or(""));
    EXPECT_EQ(events[1].field("sid"), e.field("sid"));
    EXPECT_TRUE(foundation::UUID::parse(e.field("eid")).has_value()) << e.field("eid");
    EXPECT_NE(events[1].field("eid"), e.field("eid"));
    EXPECT_EQ(e.fields.find("ue_pr"), nullptr);

    // The call's own contexts come first, in argument order, and those of the common arguments
    // follow. Each experiment becomes a context of its own, hence the repeated name.
    EXPECT_EQ(e.contextNames,
              (std::vector<std::string>{"link_referrer", "collection_context", "render_context", "account",
                                        "subprofile", "product_experiment", "product_experiment"}));
    EXPECT_EQ(e.context("link_referrer"), json::Value(json::Object{{"contentId", "show-1"},
                                                                   {"contentSource", 1},
                                                                   {"contentType", 14},
                                                                   {"itemPosition", 3},
                                                                   {"moduleLabel", "Popular"},
                                                                   {"listPosition", 2}}));
    // The collection's content source was never set above, yet it is sent as 0: a plain number has
    // no absent state, unlike the optional recipe id.
    EXPECT_EQ(
        e.context("collection_context"),
        json::Value(json::Object{
            {"contentSource", 0},
            {"contentId", "col-1"},
            {"contentType", "collection"},
            {"items",
             json::Array{json::Object{{"contentId", "a"}, {"recipeId", "r1"}, {"contentSource", 1}, {"contentType", 0}},
                         json::Object{{"contentId", "b"}, {"contentSource", 13}, {"contentType", 14}}}}}));
    EXPECT_EQ(e.context("render_context"),
              json::Value(json::Object{
                  {"contentId", "screen-1"}, {"generator", "home"}, {"contentSource", 15}, {"contentType", 9}}));
    // The account type and consent status go out as numbers: kid is 1 and authenticated is 2.
    EXPECT_EQ(e.context("account"),
              json::Value(json::Object{{"accountId", "user-9"}, {"accountType", 1}, {"consentStatus", 2}}));
    EXPECT_EQ(e.context("subprofile"),
              json::Value(
                  json::Object{{"subprofileType", "kid"}, {"subprofileId", "sp-1"}, {"subprofileYearOfBirth", 2015}}));
    // Experiments sit at index 5 and 6, behind link_referrer, collection_context, render_context,
    // account and subprofile.
    EXPECT_EQ(e.contexts[5].find("data")->find("variantId")->asString(), "A");
    EXPECT_EQ(text(e.contexts[6].find("data")->find("experimentId")), "exp-2");
    // A missing variant leaves the key out; it isn't sent as null.
    EXPECT_EQ(e.contexts[6].find("data")->find("variantId"), nullptr);

    // The label form: no category, no value, no account id, and the account context with the defaults.
    const Sent& label = events[1];
    EXPECT_EQ(label.field("e"), "se");
    EXPECT_EQ(label.fields.find("se_ca"), nullptr);
    EXPECT_EQ(label.fields.find("se_va"), nullptr);
    // This operation takes label, property, action in that order, so the third argument, "click",
    // is the action and the first is the label.
    EXPECT_EQ(label.field("se_ac"), "click");
    EXPECT_EQ(label.field("se_la"), "menu");
    EXPECT_EQ(label.fields.find("uid"), nullptr);
    // The account context is sent even when no common argument is set; the subprofile and
    // experiment contexts are not.
    EXPECT_EQ(label.contextNames, std::vector<std::string>{"account"});
    EXPECT_EQ(label.context("account"), json::Value(json::Object{{"accountType", 2}, {"consentStatus", 0}}));
}

// Media events have a document of their own instead of the "se_" fields, and bring three context
// kinds the structured events don't take.
TEST_F(CollectorTrackerTest, MediaEventIsSelfDescribingWithItsMediaContexts) {
    tracker_->trackMediaEvent("progress", 0, "vid-1", 1, 25.0, std::nullopt, std::nullopt, common(),
                              MediaMetadata{{"English", "English (described)"}}, TracksPreference{"true"},
                              MediaContext{true, "Video", "on-demand"});
    auto events = sent();
    ASSERT_EQ(events.size(), 1u);
    const Sent& e = events[0];
    EXPECT_EQ(e.field("e"), "ue");
    EXPECT_EQ(e.fields.find("se_ca"), nullptr);
    // The outer schema marks the envelope; the check after it reads the inner one, which names the
    // event.
    EXPECT_EQ(text(e.unstruct.find("schema")), CollectorTracker::kUnstructSchema);
    EXPECT_EQ(e.eventSchema(), "iglu:com.orvio.tracker/media_event/jsonschema/1-0-0");
    EXPECT_EQ(e.data(), json::Value(json::Object{{"event", "progress"},
                                                 {"contentType", 0},
                                                 {"contentId", "vid-1"},
                                                 {"contentSource", 1},
                                                 {"value", 25}}));  // whole doubles are written without fraction
    // The media contexts follow the common ones, whereas link and render contexts go before them.
    EXPECT_EQ(e.contextNames,
              (std::vector<std::string>{"account", "subprofile", "product_experiment", "product_experiment",
                                        "media_metadata", "tracks_preference", "media_context"}));
    EXPECT_EQ(e.context("media_metadata"),
              json::Value(json::Object{{"audio", json::Array{"English", "English (described)"}}}));
    // "tracksAudio" is the text "true", not a boolean; "audioDescriptionOn" below is a real
    // boolean.
    EXPECT_EQ(e.context("tracks_preference"), json::Value(json::Object{{"tracksAudio", "true"}}));
    EXPECT_EQ(
        e.context("media_context"),
        json::Value(json::Object{{"audioDescriptionOn", true}, {"mediaType", "Video"}, {"playType", "on-demand"}}));
}

// Runs each self-describing operation except the media event through one table, and compares its
// event name, data and contexts.
TEST_F(CollectorTrackerTest, EveryOperationBecomesOneEventOfItsKind) {
    LinkReferrer referrer;
    referrer.contentId = "r";
    CollectionContext collection;
    collection.contentId = "c";
    struct Case {
        const char* name;
        std::function<void(Tracker&)> call;
        // Compared as a whole, so a key too many fails just as a missing one does.
        json::Object data;
        std::vector<std::string> contexts;
    };
    // The contexts that `common()` produces, in order.
    const std::vector<std::string> tail{"account", "subprofile", "product_experiment", "product_experiment"};
    // Builds an expected list around the common contexts: `head` before them, `after` behind them.
    // For example, `with({"link_referrer"})` gives five names, starting with link_referrer.
    auto with = [&tail](std::vector<std::string> head, std::vector<std::string> after = {}) {
        head.insert(head.end(), tail.begin(), tail.end());
        head.insert(head.end(), after.begin(), after.end());
        return head;
    };
    const std::vector<Case> cases{
        {"app_launch",
         [](Tracker& t) { t.trackAppLaunch(launch::deepLink, "show/1", common()); },
         {{"launchSource", 3}, {"contentId", "show/1"}},
         with({})},
        {"unstructured_event",
         [](Tracker& t) { t.trackUnstructuredEvent("prompt", "accepted"); },
         {{"event", "prompt"}, {"action", "accepted"}},
         {}},
        {"view_event",
         [&](Tracker& t) {
             // The render context and media metadata are empty but present, and both still become
             // contexts: what counts is whether the optional is set, not what it holds.
             t.trackViewEventWithReferrer(8, "Home", 1, referrer, RenderContext{}, common(), MediaMetadata{},
                                          std::nullopt);
         },
         {{"view", 8}, {"contentId", "Home"}, {"contentSource", 1}},
         with({"link_referrer", "render_context"}, {"media_metadata"})},
        {"view_event",
         [&](Tracker& t) {
             // A custom source is sent as "customContentSource" and takes the place of the numeric
             // "contentSource".
             t.trackViewEventWithCustomSourceAndReferrer(8, "Home", "partner", referrer, std::nullopt, common());
         },
         {{"view", 8}, {"contentId", "Home"}, {"customContentSource", "partner"}},
         with({"link_referrer"})},
        {"view_event",
         [](Tracker& t) { t.trackViewEvent(10, "blog-1", 0, common(), std::nullopt, TracksPreference{}); },
         {{"view", 10}, {"contentId", "blog-1"}, {"contentSource", 0}},
         with({}, {"tracks_preference"})},
        {"view_event",
         [](Tracker& t) {
             t.trackViewEventWithCustomSource(8, "Home", "partner", common(), std::nullopt, std::nullopt);
         },
         {{"view", 8}, {"contentId", "Home"}, {"customContentSource", "partner"}},
         with({})},
        {"view_event",
         [&](Tracker& t) { t.trackViewEventWithCollection(9, "c", 13, collection, common()); },
         {{"view", 9}, {"contentId", "c"}, {"contentSource", 13}},
         with({"collection_context"})},
        {"view_event",
         [&](Tracker& t) {
             // This operation takes no common arguments, so no account context is expected, only
             // the referrer and its single experiment.
             t.trackViewEventWithExperiments(9, "c", 13, referrer, ProductExperiments{{"e", "v"}});
         },
         {{"view", 9}, {"contentId", "c"}, {"contentSource", 13}},
         {"link_referrer", "product_experiment"}},
        {"shared_event",
         [](Tracker& t) { t.trackSharedEvent(3, "vid-1", "12.000000", "mail", 1, common()); },
         {{"contentType", 3}, {"context", "vid-1"}, {"value", "12.000000"}, {"sharedTo", "mail"}, {"contentSource", 1}},
         with({})},
        {"shared_event",
         [](Tracker& t) { t.trackSharedEvent(3, "art-1", "mail", 0, common()); },
         {{"contentType", 3}, {"context", "art-1"}, {"sharedTo", "mail"}, {"contentSource", 0}},
         with({})},
        {"ping_event",
         [&](Tracker& t) { t.trackPingEvent(3, "art-1", 0, "100", referrer, common()); },
         {{"contentType", 3}, {"contentId", "art-1"}, {"contentSource", 0}, {"value", "100"}},
         with({"link_referrer"})},
        {"experiment_event",
         [](Tracker& t) {
             // Account id, type and consent show up in the account context and not in the event's
             // data; without a subprofile there is no context for it.
             t.trackExperimentEvent("B", "exp-7", "0", "user-9", account::standard, std::nullopt, consent::noConsent);
         },
         {{"variantId", "B"}, {"experimentId", "exp-7"}, {"value", "0"}},
         {"account"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The index is part of the trace because several rows share a name, such as the
        // "view_event" ones.
        SCOPED_TRACE(std::to_string(i) + " " + c.name);
        // The rows share one session, so earlier requests have to go for the count of one event to
        // hold.
        session_->clearRequests();
        c.call(*tracker_);
        auto events = sent();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].field("e"), "ue");
        EXPECT_EQ(events[0].eventSchema(), CollectorTracker::schema(c.name));
        EXPECT_EQ(events[0].data(), json::Value(c.data));
        EXPECT_EQ(events[0].contextNames, c.contexts);
        if (c.contexts.empty()) {
            // With no contexts the key itself is left out; an empty list isn't sent.
            EXPECT_EQ(events[0].fields.find("co"), nullptr);
        }
    }
}

// Sends the same event through an encoding and a plain tracker and expects equal documents after
// decoding.
TEST_F(CollectorTrackerTest, Base64FormCarriesTheSameDocuments) {
    // Shares the session with `tracker_`, so `sent()` returns both events: the encoded one first,
    // as it is sent first.
    auto encoded = Tracker::make(kCollector, "app-id", true, "ns", session_);
    encoded->trackAppLaunch(launch::icon, "home", common());
    tracker_->trackAppLaunch(launch::icon, "home", common());
    auto events = sent();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].fields.find("ue_pr"), nullptr);
    EXPECT_EQ(events[0].fields.find("co"), nullptr);
    ASSERT_NE(events[0].fields.find("ue_px"), nullptr);
    // Only the URL-safe alphabet may occur: "+", "/" and the padding "=" all fail. A missing field
    // fails too, since it reads as "<absent>" and "<" isn't allowed.
    for (char c : events[0].field("ue_px") + events[0].field("cx"))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
    EXPECT_EQ(events[0].unstruct, events[1].unstruct);
    EXPECT_EQ(events[0].contexts, events[1].contexts);
}

// Sends events while POSTs are answered with an error status or fail outright, then one more, and
// counts what was posted in total.
TEST_F(CollectorTrackerTest, FailuresAreNeitherRetriedNorKept) {
    session_->removeAllRoutes();
    session_->route([](const foundation::URLRequest&) { return true; }, Answer::status(500));
    tracker_->trackUnstructuredEvent("a", "b");
    session_->route([](const foundation::URLRequest&) { return true; },
                    Answer::urlError(foundation::URLErrorCode::NotConnectedToInternet));
    tracker_->trackUnstructuredEvent("c", "d");
    // Ten minutes of test time, so that a retry on a timer would come due and be counted.
    advance(600);
    session_->route([](const foundation::URLRequest&) { return true; }, Answer::status(200, "ok"));
    tracker_->trackUnstructuredEvent("e", "f");
    advance(600);
    auto events = sent();
    // The session also lists requests that failed, so three events mean each was posted once: a
    // retry would make it more, and an event held back would make it fewer.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].data(), json::Value(json::Object{{"event", "e"}, {"action", "f"}}));
}

// Steps through the emitter's queue one POST at a time by holding each request until the test ends
// it.
TEST_F(CollectorTrackerTest, EventsMadeWhileAPostIsUnderWayGoTogetherInTheNextInOrderNoneLost) {
    // However a POST ends, the events that waited for it go next: in order, at most kMostEventsPerPost a POST.
    const std::size_t most = CollectorTracker::kMostEventsPerPost;
    struct Case {
        const char* name;
        std::function<void(net::FakeSession&, std::uint64_t)> end;
    };
    // The four rows end a POST by success, an error status, a connection error and a timeout; the
    // queue has to move on after each of them.
    const Case cases[] = {
        {"answered", [](net::FakeSession& s, std::uint64_t id) { s.respond(id, Answer::status(200, "ok")); }},
        {"refused", [](net::FakeSession& s, std::uint64_t id) { s.respond(id, Answer::status(503)); }},
        {"failed",
         [](net::FakeSession& s, std::uint64_t id) { s.fail(id, foundation::URLErrorCode::NetworkConnectionLost); }},
        {"timed out", [](net::FakeSession& s, std::uint64_t id) { s.timeOut(id); }},
    };
    // The rows use the same tracker, so each also shows that the previous ending left nothing
    // behind: its first event must go at once again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_->clearRequests();
        // Held requests stay pending until the test responds to them, which keeps a POST under way
        // while the other events are made.
        session_->setHoldMode(true);
        // One event goes at once; the 2 * most + 3 made while its POST is held wait for it.
        const std::size_t count = 2 * most + 4;
        for (std::size_t i = 0; i < count; ++i) tracker_->trackUnstructuredEvent("seek", "n" + std::to_string(i));
        settle();
        std::vector<std::size_t> sizes;
        std::vector<std::string> order;
        // Four rounds are expected and the fifth finds nothing pending; the limit of ten only
        // stops the loop should POSTs keep coming, for instance from retries.
        for (int round = 0; round < 10; ++round) {
            const auto pending = session_->pending();
            if (pending.empty()) break;
            ASSERT_EQ(pending.size(), 1u) << "one POST at a time";
            const auto events = eventsOf(pending[0].request);
            sizes.push_back(events.size());
            for (const auto& event : events) order.push_back(text(event.data().find("action")));
            // Ends the POST only after its events are recorded; `settle()` then gives the emitter
            // the chance to start the next one.
            c.end(*session_, pending[0].id);
            settle();
        }
        // With 25 events a POST, the count is 54: the first goes alone, the 53 that waited go as
        // 25, 25 and 3.
        EXPECT_EQ(sizes, (std::vector<std::size_t>{1, most, most, 3}));
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < count; ++i) expected.push_back("n" + std::to_string(i));
        EXPECT_EQ(order, expected);
        // Nothing may follow the last batch, so an ended POST, failed or not, isn't sent again.
        EXPECT_TRUE(session_->pending().empty());
    }
    // With nothing under way an event goes at once again, alone.
    session_->setHoldMode(false);
    session_->clearRequests();
    tracker_->trackUnstructuredEvent("seek", "last");
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(session_->requestCount(), 1u);
}

// Destroying a tracker must not drop the events it has already accepted.
TEST_F(CollectorTrackerTest, EventsWaitingOutliveTheTracker) {
    session_->setHoldMode(true);
    tracker_->trackUnstructuredEvent("seek", "first");
    tracker_->trackUnstructuredEvent("seek", "second");
    settle();
    // Releases the tracker while "first" is held and "second" still waits. The queue has to be
    // kept alive by something other than the tracker for the second POST to come.
    tracker_.reset();
    ASSERT_EQ(session_->pending().size(), 1u);
    session_->respond(session_->pending()[0].id, Answer::status(200, "ok"));
    settle();
    // Answering the first POST starts the next one, although no tracker exists any more.
    ASSERT_EQ(session_->pending().size(), 1u);
    const auto events = eventsOf(session_->pending()[0].request);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(text(events[0].data().find("action")), "second");
    // Ends the last held POST, so no request is left open when the fixture is torn down.
    session_->respond(session_->pending()[0].id, Answer::status(200, "ok"));
    settle();
}

TEST_F(CollectorTrackerTest, IdentityIsTheProvidersAndOneSessionIdPerTracker) {
    EXPECT_EQ(Tracker::userUUID(), "DEVICE-1");
    // `tracker_` was made while the provider was set, so the missing "duid" below shows that the
    // id is looked up for each event and not kept from creation.
    Tracker::setUserIdProvider(nullptr);
    EXPECT_EQ(Tracker::userUUID(), std::nullopt);
    tracker_->trackUnstructuredEvent("a", "b");
    auto events = sent();
    ASSERT_EQ(events.size(), 1u);
    // Without an id the field is left out rather than sent empty.
    EXPECT_EQ(events[0].fields.find("duid"), nullptr);

    // Same settings and same session object as `tracker_`, so the differing ids come from the
    // tracker itself.
    auto other = Tracker::make(kCollector, "app-id", false, "ns", session_);
    // Both ids must be present before they are dereferenced in the lines that follow.
    ASSERT_TRUE(tracker_->sessionUserId() && other->sessionUserId());
    EXPECT_NE(*tracker_->sessionUserId(), *other->sessionUserId());
    EXPECT_EQ(tracker_->sessionUserId(), tracker_->sessionUserId());
    EXPECT_TRUE(foundation::UUID::parse(*other->sessionUserId()).has_value());
}

}  // namespace
}  // namespace tracker
