/*
 * Runs the remote configuration against a fake session, fake installations and a clock the tests
 * move by hand. A test routes an answer with serve(), starts a fetch, lets it finish with
 * settle(), then reads the outcome and the values. A new launch is played by building another
 * configuration over a store in the same temporary directory. The fake session is shared by the
 * configurations of one test, so its request count runs on across launches.
 */
#include "firebase/RemoteConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "firebase/FakeInstallations.h"
#include "foundation/Console.h"
#include "foundation/KeyValueStore.h"
#include "foundation/URLError.h"
#include "json/Parse.h"
#include "net/FakeSession.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"

namespace firebase {
namespace {

using Answer = net::FakeSession::Answer;

// Dummy project and key: never real ones in tests.
constexpr const char* kKey = "dummy-config-key";
// Used both as the route of the fake session and as the expected URL. It holds the endpoint's own
// path ("/base"), the project and the key, so it must change together with dummyOptions() and the
// endpoint given to make().
constexpr const char* kFetchUrl =
    "https://config.test/base/v1/projects/demo-project/namespaces/firebase:fetch?key=dummy-config-key";

FirebaseOptions dummyOptions() {
    FirebaseOptions options;
    options.apiKey = kKey;
    options.projectId = "demo-project";
    options.appId = "1:1:tv:demo";
    return options;
}

// Passed in the configuration so that the request body does not depend on the machine's locale,
// time zone or system. The values are positional and follow the order of the fields in ClientInfo.
ClientInfo fixedClient() {
    return {"2.1.0", "305", "en", "6.1.0", "Europe/London", "org.example.tv"};
}

// What a completion reported. The count reveals a completion that ran twice or not at all; the
// status stays absent until the first run, so comparing it with any status fails when nothing was
// reported.
struct Outcome {
    int count = 0;
    std::optional<FetchAndActivateStatus> status;
    foundation::ErrorPtr error;
    bool onMain = false;
};

class RemoteConfigTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        session_ = net::FakeSession::make();
        installations_ = std::make_shared<FakeInstallations>();
        installations_->setToken("dummy-installation-token", "fid-1");
        // No store is given, so this configuration keeps its values in memory only; tests about
        // later launches replace it with one from launch().
        config_ = RemoteConfig::make(*foundation::URL::parse("https://config.test/base"), dummyOptions(),
                                     {.session = session_, .installations = installations_, .client = fixedClient()});
    }

    // Only starts the fetch, so that a test can look at the state before it ends. The completion
    // writes through a reference: `out` must live until the completion has run.
    void fetch(Outcome& out) {
        config_->fetchAndActivate([&out](FetchAndActivateStatus status, const foundation::ErrorPtr& error) {
            ++out.count;
            out.status = status;
            out.error = error;
            out.onMain = dispatch::isMainThread();
        });
    }
    // Returns a copy of the outcome once settle() has let the fetch finish. Not for hold mode:
    // there the fetch would still be open on return, and its completion would write to an `out`
    // that is gone.
    Outcome fetchNow() {
        Outcome out;
        fetch(out);
        settle();
        return out;
    }
    // The answer stays in place for later fetches until another one is routed for the same URL.
    void serve(std::string_view body) { session_->route("POST", kFetchUrl, Answer::json(200, body)); }
    /// A configuration as a launch makes it: over the store kept in `dir`, opened afresh; with no minimum fetch
    /// interval unless `minimumFetchInterval` says another (nullopt: the default, as the app keeps it).
    std::shared_ptr<RemoteConfig> launch(const testing_support::TempDir& dir,
                                         std::optional<double> minimumFetchInterval = 0.0) {
        // Session and installations are those of the fixture; only the store is opened again. Its
        // name gives the file "RemoteConfig.plist" in `dir`, which the test of unusable kept
        // values writes by hand.
        auto config = RemoteConfig::make(*foundation::URL::parse("https://config.test/base"), dummyOptions(),
                                         {.session = session_,
                                          .installations = installations_,
                                          .client = fixedClient(),
                                          .store = foundation::KeyValueStore::open(dir.path(), "RemoteConfig")});
        // With an interval of 0 a test can fetch several times from one configuration without
        // moving the clock.
        if (minimumFetchInterval) config->setMinimumFetchInterval(*minimumFetchInterval);
        // The defaults are set after make() has read the store and must not cover what was
        // restored. Both keys have a default, so the source of a value tells whether it came from
        // the store.
        EXPECT_TRUE(config->setDefaults(RemoteConfigDefaults{{"k", "default"}, {"blockedCollections", "{}"}}));
        return config;
    }

    std::shared_ptr<net::FakeSession> session_;
    std::shared_ptr<FakeInstallations> installations_;
    std::shared_ptr<RemoteConfig> config_;
};

TEST_F(RemoteConfigTest, FetchPostsTheRestFormWithTheTokenAndActivatesOverTheDefaults) {
    // One default of each kind: the boolean, the integer and the real number are held as the texts
    // "false", "60" and "0.25".
    ASSERT_TRUE(config_->setDefaults(RemoteConfigDefaults{{"nowNextEnabled", false},
                                                          {"livestreamRailUpdateFrequency", 60},
                                                          {"watchliveCollectionID", "959"},
                                                          {"ratio", 0.25}}));
    // "extra" has no default, and its value is an object written as text, since an entry must be a
    // text even when it carries JSON.
    serve(R"({"entries":{"nowNextEnabled":"true","watchliveCollectionID":"1001","extra":"{\"a\":1}"},)"
          R"("state":"UPDATE","templateVersion":"12"})");
    Outcome out;
    fetch(out);
    EXPECT_EQ(out.count, 0);  // never inline
    settle();

    ASSERT_EQ(out.count, 1);
    EXPECT_TRUE(out.onMain);
    EXPECT_EQ(out.status, FetchAndActivateStatus::FetchedFromRemote);
    EXPECT_EQ(out.error, nullptr);

    ASSERT_EQ(session_->requestCount(), 1u);
    const auto sent = session_->requests()[0];
    EXPECT_EQ(sent.httpMethod(), "POST");
    EXPECT_EQ(sent.url().absoluteString(), kFetchUrl);
    EXPECT_EQ(sent.value("Content-Type"), "application/json");
    EXPECT_EQ(sent.value("X-Goog-Firebase-Installations-Auth"), "dummy-installation-token");
    // Compared as parsed JSON, so spacing in the body does not matter, but a missing or additional
    // member fails. The token travels twice, in the header and in the body.
    EXPECT_EQ(*json::parse(*sent.httpBody()),
              json::Value(json::Object{{"appInstanceId", "fid-1"},
                                       {"appInstanceIdToken", "dummy-installation-token"},
                                       {"appId", "1:1:tv:demo"},
                                       {"appVersion", "2.1.0"},
                                       {"appBuild", "305"},
                                       {"languageCode", "en"},
                                       {"platformVersion", "6.1.0"},
                                       {"timeZone", "Europe/London"},
                                       {"packageName", "org.example.tv"},
                                       {"sdkVersion", kSdkVersion}}));

    // Activated values shadow the defaults key by key.
    EXPECT_EQ(config_->configValue("nowNextEnabled"), RemoteConfigValue("true", RemoteConfigSource::Remote));
    // The served 1001 wins over the default 959, while the next key, which the answer does not
    // name, still gives its default.
    EXPECT_EQ(config_->configValue("watchliveCollectionID"), RemoteConfigValue("1001", RemoteConfigSource::Remote));
    EXPECT_EQ(config_->configValue("livestreamRailUpdateFrequency"),
              RemoteConfigValue("60", RemoteConfigSource::Default));
    // 0.25 has an exact binary form, so it comes back unchanged from its decimal text.
    EXPECT_EQ(config_->configValue("ratio").numberValue(), 0.25);
    EXPECT_EQ(config_->configValue("extra").jsonValue(), json::Value(json::Object{{"a", 1}}));
    EXPECT_EQ(config_->configValue("missing"), RemoteConfigValue());
    // "livestreamRailUpdateFrequency" and "ratio" are missing here because they exist only as
    // defaults.
    EXPECT_EQ(config_->allKeys(RemoteConfigSource::Remote),
              (std::vector<std::string>{"extra", "nowNextEnabled", "watchliveCollectionID"}));
}

TEST_F(RemoteConfigTest, WithinTheMinimumIntervalThePreviousFetchIsUsedWithoutARequest) {
    config_->setMinimumFetchInterval(3600);
    serve(R"({"entries":{"k":"first"},"state":"UPDATE"})");
    EXPECT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);

    // Routed before the interval is over, so that a request sent too early would show up as
    // "second".
    serve(R"({"entries":{"k":"second"},"state":"UPDATE"})");
    // One second short of the interval of 3600: the call must be answered without a request.
    advance(3599);
    const auto within = fetchNow();
    EXPECT_EQ(within.status, FetchAndActivateStatus::UsingPreFetchedData);
    EXPECT_TRUE(within.onMain);
    EXPECT_EQ(within.error, nullptr);
    EXPECT_EQ(session_->requestCount(), 1u);
    EXPECT_EQ(config_->configValue("k").stringValue(), "first");

    // The age is now exactly 3600, which is no longer younger than the interval, so the fetch goes
    // out. This also shows that the call at 3599 did not start the interval anew.
    advance(1);
    EXPECT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    EXPECT_EQ(session_->requestCount(), 2u);
    EXPECT_EQ(config_->configValue("k").stringValue(), "second");

    // The new interval holds from the next call. No age is younger than 0, so a request goes out
    // although the clock has not been advanced since the last fetch.
    config_->setMinimumFetchInterval(0);
    EXPECT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    EXPECT_EQ(session_->requestCount(), 3u);
}

TEST_F(RemoteConfigTest, FailuresKeepWhatIsActiveAndDoNotCountAsAFetch) {
    // Activates a value first, so that each failure below has something to keep. This success also
    // starts the interval that the clock is moved past before the loop.
    serve(R"({"entries":{"nowNextEnabled":"true"},"state":"UPDATE"})");
    ASSERT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);

    struct Case {
        const char* name;
        Answer answer;
        std::string domain;
        std::int64_t code;
    };
    // An HTTP failure keeps its status as the code, and a transport error passes through. A 200
    // answer that cannot be used gives -1011 whatever is wrong with it. A single entry that is not
    // text refuses the whole answer: had "a" been activated alone, "nowNextEnabled" would be gone.
    const Case cases[] = {
        {"wrong project or key", Answer::json(400, R"({"error":{"code":400,"status":"INVALID_ARGUMENT"}})"),
         "OrvioFirebase.HTTP", 400},
        {"server error without body", Answer::status(503), "OrvioFirebase.HTTP", 503},
        {"transport", Answer::urlError(foundation::URLErrorCode::NotConnectedToInternet), "NSURLErrorDomain", -1009},
        {"not JSON", Answer::status(200, "<html>"), "NSURLErrorDomain", -1011},
        {"empty body", Answer::status(200), "NSURLErrorDomain", -1011},
        {"an entry that is not text", Answer::json(200, R"({"entries":{"a":"x","n":30},"state":"UPDATE"})"),
         "NSURLErrorDomain", -1011},
        {"unknown state", Answer::json(200, R"({"state":"PAUSED"})"), "NSURLErrorDomain", -1011},
        {"entries not an object", Answer::json(200, R"({"entries":["a"],"state":"UPDATE"})"), "NSURLErrorDomain",
         -1011},
    };
    config_->setMinimumFetchInterval(3600);
    // Makes the first case due. The later ones go out without moving the clock again, which works
    // only as long as a failure leaves the time of the last successful fetch alone.
    advance(3600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_->route("POST", kFetchUrl, c.answer);
        const auto out = fetchNow();
        ASSERT_EQ(out.count, 1);
        EXPECT_TRUE(out.onMain);
        EXPECT_EQ(out.status, FetchAndActivateStatus::Error);
        ASSERT_NE(out.error, nullptr);
        EXPECT_EQ(out.error->domain(), c.domain);
        EXPECT_EQ(out.error->code(), c.code);
        // The key is part of the request URL, so a description that quoted the URL in full would
        // carry it into logs.
        EXPECT_EQ(out.error->debugDescription().find(kKey), std::string::npos);
        EXPECT_EQ(config_->configValue("nowNextEnabled"), RemoteConfigValue("true", RemoteConfigSource::Remote));
    }
    // Every failed attempt went out: a failure does not start the interval.
    EXPECT_EQ(session_->requestCount(), 1u + std::size(cases));
}

TEST_F(RemoteConfigTest, NoTemplateUncoversTheDefaultsAndNoChangeKeepsTheActiveValues) {
    config_->setMinimumFetchInterval(0);
    ASSERT_TRUE(config_->setDefaults(RemoteConfigDefaults{{"k", "default"}}));
    serve(R"({"entries":{"k":"remote"},"state":"UPDATE"})");
    fetchNow();
    // An answer without entries still counts as a successful fetch. The status is the same for
    // both states tested here; only the source of "k" tells keeping from clearing.
    serve(R"({"state":"NO_CHANGE"})");
    EXPECT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("remote", RemoteConfigSource::Remote));
    serve(R"({"state":"NO_TEMPLATE"})");
    EXPECT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("default", RemoteConfigSource::Default));
}

TEST_F(RemoteConfigTest, TheActivatedValuesAnswerFromTheStartOfTheNextLaunch) {
    testing_support::TempDir dir;
    config_ = launch(dir);
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("default", RemoteConfigSource::Default));
    // The launches below build on one another through the file in `dir`, so their order matters.
    // The inner JSON is an ordinary text to the store and must come back with its quotes intact.
    serve(R"({"entries":{"k":"remote","blockedCollections":"{\"collectionIds\":[\"990\"]}"},"state":"UPDATE"})");
    ASSERT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);

    // The next launch: the values last activated, before anything is fetched; a fetch that fails keeps them.
    config_ = launch(dir);
    // This configuration has fetched nothing yet, so a value with source Remote can only have come
    // from the store.
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("remote", RemoteConfigSource::Remote));
    EXPECT_EQ(config_->configValue("blockedCollections").stringValue(), R"({"collectionIds":["990"]})");
    EXPECT_EQ(config_->allKeys(RemoteConfigSource::Remote), (std::vector<std::string>{"blockedCollections", "k"}));
    // Neither the failure nor the NO_CHANGE that follows may empty the store: the launch after
    // both still has to read "remote".
    session_->route("POST", kFetchUrl, Answer::status(503));
    ASSERT_EQ(fetchNow().status, FetchAndActivateStatus::Error);
    serve(R"({"state":"NO_CHANGE"})");
    ASSERT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    config_ = launch(dir);
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("remote", RemoteConfigSource::Remote));

    // A newer activation replaces them whole, and an empty one uncovers the defaults next time too.
    serve(R"({"entries":{"k":"newer"},"state":"UPDATE"})");
    ASSERT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    config_ = launch(dir);
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("newer", RemoteConfigSource::Remote));
    // The newer answer did not name this key. Merging it into the kept entries instead of
    // replacing them would bring the old text back here.
    EXPECT_EQ(config_->configValue("blockedCollections"), RemoteConfigValue("{}", RemoteConfigSource::Default));
    // The store has to lose "newer" as well; if only the values in memory were cleared, the next
    // launch would restore it.
    serve(R"({"state":"EMPTY_CONFIG"})");
    ASSERT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    config_ = launch(dir);
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("default", RemoteConfigSource::Default));

    // Without a store nothing outlives the configuration.
    config_ = RemoteConfig::make(*foundation::URL::parse("https://config.test/base"), dummyOptions(),
                                 {.session = session_, .installations = installations_, .client = fixedClient()});
    // The store in `dir` was last left by EMPTY_CONFIG, so "memory only" could appear in the next
    // launch only if this configuration had written there.
    serve(R"({"entries":{"k":"memory only"},"state":"UPDATE"})");
    ASSERT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    config_ = launch(dir);
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("default", RemoteConfigSource::Default));
}

TEST_F(RemoteConfigTest, TheNextLaunchFetchesAtTheDefaultIntervalThoughItReadsKeptValues) {
    // Kept values are no fetch of this launch: at the app's 12-hour interval the next launch still fetches at once
    // and activates the newer value; only then does the interval hold.
    testing_support::TempDir dir;
    // This first launch, at interval 0, only serves to fill the store.
    config_ = launch(dir);
    serve(R"({"entries":{"k":"remote"},"state":"UPDATE"})");
    ASSERT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);

    // nullopt leaves the interval untouched, so the 12 hours apply as they do in the app.
    config_ = launch(dir, std::nullopt);
    ASSERT_EQ(config_->minimumFetchInterval(), RemoteConfig::kDefaultMinimumFetchInterval);
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("remote", RemoteConfigSource::Remote));
    serve(R"({"entries":{"k":"newer"},"state":"UPDATE"})");
    // The session has already counted the first launch's request, so the checks below compare
    // against this count, not against zero.
    const auto sentBefore = session_->requestCount();
    EXPECT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    EXPECT_EQ(session_->requestCount(), sentBefore + 1);
    EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("newer", RemoteConfigSource::Remote));
    // The same call again with no time added: the fetch just made has started the interval, and
    // the request count stays where it was.
    EXPECT_EQ(fetchNow().status, FetchAndActivateStatus::UsingPreFetchedData);
    EXPECT_EQ(session_->requestCount(), sentBefore + 1);
}

TEST_F(RemoteConfigTest, KeptValuesThatCannotBeUsedArePassedOverWithALine) {
    struct Case {
        const char* name;
        std::string file;  // the store's file as the next launch finds it
        std::string mentions;
    };
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    // The first two files cannot be read as a property list at all. The last two are well formed
    // but hold the wrong kind under "activatedEntries"; in the last, the integer "n" also costs
    // the valid "k", so that half a set of entries is never activated.
    const Case cases[] = {
        {"not a property list", "\x01garbage<dict>", "damaged"},
        {"cut short", head + "<key>activatedEntries</key><dict><key>k</key><string>rem", "damaged"},
        {"not a dictionary", head + "<key>activatedEntries</key><string>k=remote</string></dict></plist>",
         "\"activatedEntries\" is text, not a dictionary"},
        {"an entry that is not text",
         head + "<key>activatedEntries</key><dict><key>k</key><string>remote</string><key>n</key><integer>30"
                "</integer></dict></dict></plist>",
         "the entry \"n\" is integer, not text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // launch() opens it.
        std::ofstream(dir / "RemoteConfig.plist", std::ios::binary) << c.file;
        // Has to exist before launch(), because the store is opened and read there and the line is
        // written at that point.
        foundation::console::Capture console;
        config_ = launch(dir);
        EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("default", RemoteConfigSource::Default));
        EXPECT_TRUE(config_->allKeys(RemoteConfigSource::Remote).empty());
        // The lines are joined so that the expected words may stand in any of them.
        std::string lines;
        for (const auto& line : console.lines()) lines += line + "\n";
        EXPECT_NE(lines.find(c.mentions), std::string::npos) << lines;

        // A fetch still activates, and its values are what the next launch reads.
        serve(R"({"entries":{"k":"remote"},"state":"UPDATE"})");
        ASSERT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
        config_ = launch(dir);
        EXPECT_EQ(config_->configValue("k"), RemoteConfigValue("remote", RemoteConfigSource::Remote));
    }
}

TEST_F(RemoteConfigTest, WithoutAnInstallationTokenTheFetchGoesOutWithoutOne) {
    // Takes the place of the token set in SetUp(): the installations now answer with this error.
    installations_->setError(foundation::Error::make("OrvioFirebase.HTTP", 500));
    serve(R"({"entries":{},"state":"UPDATE"})");
    EXPECT_EQ(fetchNow().status, FetchAndActivateStatus::FetchedFromRemote);
    ASSERT_EQ(session_->requestCount(), 1u);
    const auto sent = session_->requests()[0];
    EXPECT_EQ(sent.value("X-Goog-Firebase-Installations-Auth"), std::nullopt);
    const auto body = *json::parse(*sent.httpBody());
    // The body keeps the member with an empty text, whereas the header is left out altogether.
    EXPECT_EQ(*body.find("appInstanceIdToken"), json::Value(""));
    ASSERT_TRUE(body.find("appInstanceId")->isString());
    EXPECT_EQ(body.find("appInstanceId")->asString().size(), 22u);  // a local identifier stands in
    // The installations were asked once: their failure is not tried again within the fetch.
    EXPECT_EQ(installations_->requests(), std::vector<bool>{false});
}

TEST_F(RemoteConfigTest, CallsDuringAFetchShareItsOutcome) {
    // In hold mode a request stays open until respond() answers it, which lets the test make its
    // second call while the first is under way.
    session_->setHoldMode(true);
    Outcome first, second;
    fetch(first);
    // Lets the first call get past the token and reach the session, so that the second one meets a
    // request already sent.
    settle();
    fetch(second);
    settle();
    const auto held = session_->pending();
    // Two calls but one request. Its single answer below must run both completions, each exactly
    // once.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(first.count + second.count, 0);
    session_->respond(held[0].id, Answer::json(200, R"({"entries":{"k":"v"},"state":"UPDATE"})"));
    settle();
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(second.status, FetchAndActivateStatus::FetchedFromRemote);
    EXPECT_EQ(config_->configValue("k").stringValue(), "v");
}

TEST_F(RemoteConfigTest, TimedOutFetchFailsOnTheVirtualClock) {
    session_->setHoldMode(true);
    Outcome out;
    fetch(out);
    settle();
    // Makes sure the request is out before the clock moves. It is never answered, so only the
    // time-out can end it.
    ASSERT_EQ(session_->pending().size(), 1u);
    advance(61);  // the session's default request time-out
    settle();
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.status, FetchAndActivateStatus::Error);
    EXPECT_EQ(out.error->code(), -1001);
}

TEST_F(RemoteConfigTest, DefaultsComeFromAPropertyListFileAndBadOnesChangeNothing) {
    testing_support::TempDir dir;
    // Wraps the entries in a property list and gives back the file's path, so that the cases below
    // can write their files while the table is built. The stream is closed before the path is
    // returned.
    auto write = [&](const char* name, const std::string& dict) {
        std::ofstream(dir / name) << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" << dict
                                  << "</dict></plist>";
        return dir / name;
    };
    // One value of each kind used here: <true/> becomes the text "true", the integer becomes "60",
    // and the string stays as it is.
    const auto good = write("good.plist",
                            "<key>nowNextEnabled</key><true/><key>livestreamRailUpdateFrequency</key><integer>60"
                            "</integer><key>blockedCollections</key><string>{\"collectionIds\":[]}</string>");
    ASSERT_TRUE(config_->setDefaults(good));
    EXPECT_EQ(config_->configValue("nowNextEnabled"), RemoteConfigValue("true", RemoteConfigSource::Default));
    EXPECT_TRUE(config_->configValue("nowNextEnabled").boolValue());
    EXPECT_EQ(config_->configValue("livestreamRailUpdateFrequency").numberValue(), 60);
    EXPECT_EQ(config_->configValue("blockedCollections").jsonValue(),
              json::Value(json::Object{{"collectionIds", json::Array{}}}));

    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string mentions;
    };
    // In "broken.plist" the string is never closed, so the file does not parse. In "array.plist"
    // the valid entry "a" comes before the refused "list", which would expose defaults taken over
    // one by one.
    const Case cases[] = {
        {"missing", dir / "absent.plist", "does not exist"},
        {"not a property list", write("broken.plist", "<key>a</key><string>x"), "cannot be read"},
        {"an array value", write("array.plist", "<key>a</key><string>x</string><key>list</key><array/>"),
         "\"list\" is array"},
        {"a date value", write("date.plist", "<key>when</key><date>2024-01-01T00:00:00Z</date>"), "\"when\" is date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = config_->setDefaults(c.file);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error()->domain(), kErrorDomain);
        EXPECT_NE(result.error()->localizedDescription().find(c.mentions), std::string::npos)
            << result.error()->localizedDescription();
        // Exactly the three keys of the good file remain: "a" has not slipped in, and the earlier
        // defaults were not cleared before the new ones were checked.
        EXPECT_EQ(config_->allKeys(RemoteConfigSource::Default),
                  (std::vector<std::string>{"blockedCollections", "livestreamRailUpdateFrequency", "nowNextEnabled"}));
    }
}

}  // namespace
}  // namespace firebase
