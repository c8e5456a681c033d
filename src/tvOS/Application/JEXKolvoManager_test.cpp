// The user-data interaction layer against the fake session: operations without a user, the progress model built
// from history and catalogue, the watchlist entries, how failures map onto its errors, one video's progress saves
// going one at a time, and the places this session asked to save laid over what it reads.
#include "tvOS/Application/JEXKolvoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

#include "net/FakeSession.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rest-kit/orvio/Video/VideoList.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using Answer = net::FakeSession::Answer;
using Error = JEXKolvoInteractError;

// Builds the body of a user-data history answer from tuples of key, progress and done. Each entry
// gets its index in its oid, so the first is h0 and the second h1. The meta count stays 1 whatever
// the number of entries; the recent-videos test passes four and still expects the third to be
// read. Keys go in unescaped, so they must hold nothing that JSON would need escaped.
std::string history(const std::vector<std::tuple<std::string, int, bool>>& entries) {
    std::string out = R"({"meta":{"count":1,"status_code":200},"data":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [key, progress, done] = entries[i];
        // The comma goes before each entry but the first, so an empty list still gives a
        // well-formed empty data array.
        out += (i ? "," : "") + std::string(R"({"source":"orvio","uid":"p-robin","oid":"h)") + std::to_string(i) +
               R"(","slug":"watchlist","namespace":"video","key":")" + key + R"(","progress":)" +
               std::to_string(progress) + R"(,"done":)" + (done ? "true" : "false") +
               R"(,"lastAccessed":"2024-05-02T09:30:12.345Z"})";
    }
    return out + "]}";
}

// One catalogue video as JSON, its id being the house number behind "v-". Tests pass another type
// to get a video the layer should leave out, such as "livestream".
std::string videoJson(const std::string& houseNumber, const std::string& type = "episode") {
    return R"({"_entity":"video","id":"v-)" + houseNumber + R"(","houseNumber":")" + houseNumber + R"(","type":")" +
           type + R"(","_links":{}})";
}

// Where a completion leaves its result for the waiting test. Completions may run off the main
// thread while the test polls from it, so both sides go through the mutex.
template <class T>
struct Outcome {
    std::mutex mutex;
    std::optional<core::Result<T, Error>> result;
    bool onCallingThread = false;

    // A second answer would replace the first unnoticed, so tests that care about a completion
    // running once count with SaveOutcomes instead.
    void put(const core::Result<T, Error>& r) {
        std::lock_guard lock(mutex);
        result = r;
    }
    bool ready() {
        std::lock_guard lock(mutex);
        return result.has_value();
    }
};

// Runs the manager against the fake session as the profile p-robin. Tests register canned answers
// by path, start an operation from the test's thread and turn the main loop until its completion
// has delivered.
class JEXKolvoManagerTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The token is good for another hour by the test's clock, so no operation has to refresh
        // it first. Tests that count requests or look at them by position depend on that.
        restkit::Kolvo::shared().setAuth(restkit::Auth{"at-1", now().addingTimeInterval(3600), "rt-1", "Bearer"});
        // Made without a registry, the manager counts its writes in one of its own, so
        // writesUnderWay shows nothing but this manager's writes.
        manager = JEXKolvoManager::make(config);
        manager->setUser(KolvoUser{"p-robin", "", ""});
    }
    void TearDown() override {
        // Work still queued gets its turn while the manager and the base fixture exist; only then
        // are they taken down, in that order.
        settle();
        manager.reset();
        AppTest::TearDown();
    }

    // The part may stand anywhere in the path, so a short one covers several services: "/v2/"
    // matches history, watchlist and catalogue requests alike. Pick a part narrow enough to tell
    // apart the requests a test answers differently.
    void route(const std::string& pathPart, Answer answer) {
        fake->route(
            [pathPart](const foundation::URLRequest& r) { return r.url().path().find(pathPart) != std::string::npos; },
            std::move(answer));
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : fake->requests()) out.push_back(r.url().path());
        return out;
    }
    // Makes a completion-based operation read like a plain call: it starts the operation, then
    // waits until the outcome is there. The outcome is shared with the completion, so one that
    // comes after the wait has given up still has somewhere to write. In that case the test is
    // marked failed and the caller gets an unknown error.
    template <class T, class Start>
    core::Result<T, Error> run(Start start) {
        auto outcome = std::make_shared<Outcome<T>>();
        start([outcome](const core::Result<T, Error>& r) { outcome->put(r); });
        EXPECT_TRUE(runUntil([&] { return outcome->ready(); }));
        return outcome->result.value_or(core::fail(Error::unknown()));
    }
    core::Result<JEXProgressValuesModel, Error> recent() {
        return run<JEXProgressValuesModel>([&](auto done) { manager->listRecentVideoEntries(8, std::nullopt, done); });
    }

    std::shared_ptr<JEXKolvoManager> manager;
};

// Calls each operation with no user set and expects ten failures of the same kind: eight through
// completions and two through publishers. They have to arrive asynchronously, away from the main
// thread, and without a request being made.
TEST_F(JEXKolvoManagerTest, WithoutAUserEveryOperationFailsLaterOffTheMainThreadAndSendsNothing) {
    manager->setUser(std::nullopt);
    // Shared with the completions, which write to it from another thread while the main thread
    // polls sorted(). The order of arrival is not part of the expectation, so the names are
    // compared sorted.
    struct Failures {
        std::mutex mutex;
        std::vector<std::string> names;
        bool onMain = false;
        std::vector<std::string> sorted() {
            std::lock_guard lock(mutex);
            auto out = names;
            std::sort(out.begin(), out.end());
            return out;
        }
    };
    auto failures = std::make_shared<Failures>();
    auto record = [failures](const char* name) {
        std::lock_guard lock(failures->mutex);
        failures->names.push_back(name);
        if (dispatch::isMainThread()) failures->onMain = true;
    };
    // Records the name only when the failure is UserNotLoggedIn. A success or another error leaves
    // the list short of ten, which shows up as the wait below running out.
    auto expectNotLoggedIn = [record](const char* name) {
        return [record, name](const auto& result) {
            if (!result && result.error().template as<Error::UserNotLoggedIn>()) record(name);
        };
    };
    manager->addWatchlistShow(1, expectNotLoggedIn("add"));
    manager->removeWatchlistShow(1, expectNotLoggedIn("remove"));
    manager->listWatchlistShowIds(expectNotLoggedIn("ids"));
    manager->listWatchlistEntries(expectNotLoggedIn("entries"));
    manager->listRecentVideoEntries(8, true, expectNotLoggedIn("recent"));
    manager->listShowVideoProgressTimes(1001, expectNotLoggedIn("show"));
    manager->updateVideoProgress("HN1", 1001, 30, false, expectNotLoggedIn("progress"));
    manager->clearAllVideoProgress(std::nullopt, expectNotLoggedIn("clear"));
    // The handles are kept to the end of the test so that the subscriptions are still alive when
    // their failures arrive.
    std::vector<rx::Cancellable> subscriptions;
    // Both publishers report under the same name, which is why "live" is expected twice.
    for (auto publisher : {manager->listLivestreams(), manager->addLivestream("LIVE1")}) {
        subscriptions.push_back(publisher.sink([](const auto&) {},
                                               [record](const rx::Completion<Error>& completion) {
                                                   if (!completion.isFinished() &&
                                                       completion.error().as<Error::UserNotLoggedIn>())
                                                       record("live");
                                               }));
    }
    // One way only, early failures included: later, and never on the calling (main) thread.
    ASSERT_TRUE(runUntil([&] { return failures->sorted().size() == 10; }));
    EXPECT_EQ(failures->sorted(), (std::vector<std::string>{"add", "clear", "entries", "ids", "live", "live",
                                                            "progress", "recent", "remove", "show"}));
    EXPECT_FALSE(failures->onMain);
    // Anything still queued runs before the requests are counted, so a request sent late would be
    // noticed too.
    settle();
    EXPECT_EQ(fake->requestCount(), 0u);
}

// Follows a history answer through to the model: entries become progress values by house number,
// then one catalogue request fetches the videos behind them.
TEST_F(JEXKolvoManagerTest, RecentVideosBecomeProgressValuesAndCatalogueVideos) {
    // HN1 is listed twice and HN2 has no progress. The model keeps the later HN1 entry, 800 and
    // done instead of 754, and has no value for HN2, which leaves HN1 and HN3.
    route("/v2/history/video/recent",
          Answer::json(200, history({{"HN1", 754, false}, {"HN2", 0, false}, {"HN3", 30, true}, {"HN1", 800, true}})));
    route("/v2/videos/", Answer::json(200, R"({"items":[)" + videoJson("HN1") + "," + videoJson("LIVE1", "livestream") +
                                               "," + videoJson("HN3") + "]}"));
    auto model = recent();
    ASSERT_TRUE(model.has_value()) << model.error().describe();
    EXPECT_EQ(model->progressValues, (std::map<std::string, ProgressValue>{{"HN1", {800, true}}, {"HN3", {30, true}}}));
    // Look-ups ignore the case of the house number: the value is stored under HN3 and found as
    // hn3.
    EXPECT_EQ(model->progressTime("hn3"), 30u);
    ASSERT_TRUE(model->aggregationItems.has_value());
    ASSERT_EQ(model->aggregationItems->size(), 2u);  // the live stream is dropped, the catalogue's order kept
    EXPECT_EQ(std::dynamic_pointer_cast<const restkit::Video>(model->aggregationItems->at(1))->fields().houseNumber,
              "HN3");

    const auto requests = fake->requests();
    // One history request and one catalogue request: the videos are fetched together, not one by
    // one. The checks below rely on the history request coming first.
    ASSERT_EQ(requests.size(), 2u);
    const std::string query = requests[0].url().absoluteString();
    EXPECT_NE(query.find("UID=p-robin"), std::string::npos) << query;
    // recent() leaves markedAsDone unset, and the request still carries done=0.
    EXPECT_NE(query.find("done=0"), std::string::npos) << query;
    EXPECT_NE(query.find("limit=8"), std::string::npos) << query;
    EXPECT_EQ(requests[1].url().host(), "catalogue.orvio.example");
}

// Shows which side a failure is blamed on. A failing history read gives General, while a history
// that was read but whose videos could not be fetched gives OrvioError. Each case runs through
// both the recent videos and one show's history, which have to agree.
TEST_F(JEXKolvoManagerTest, HistoryFailuresMapOntoTheLayersErrors) {
    struct Case {
        const char* name;
        Answer historyAnswer;
        std::optional<Answer> catalogueAnswer;
        std::function<bool(const core::Result<JEXProgressValuesModel, Error>&)> check;
    };
    const Case cases[] = {
        {"service failure is general", Answer::json(500, R"({"meta":{"status_code":500}})"), std::nullopt,
         [](const auto& r) { return !r && r.error().template as<Error::General>(); }},
        {"empty history: empty model, no items", Answer::json(200, R"({"meta":{"count":0},"data":[]})"), std::nullopt,
         [](const auto& r) { return r && r->progressValues.empty() && !r->aggregationItems; }},
        {"catalogue failure is orvioError", Answer::json(200, history({{"HN1", 5, false}})),
         Answer::json(503, R"({"message":"down"})"),
         [](const auto& r) { return !r && r.error().template as<Error::OrvioError>(); }},
        // A key no catalogue request can carry: the operation still completes.
        {"no catalogue request is orvioError", Answer::json(200, history({{"..", 5, false}})), std::nullopt,
         [](const auto& r) { return !r && r.error().template as<Error::OrvioError>(); }},
    };
    for (const auto& c : cases) {
        // Each case starts with no routes and no recorded requests, so paths() below lists only
        // what this case sent.
        fake->removeAllRoutes();
        fake->clearRequests();
        // This part matches both the recent-videos path and the show's path, so one answer serves
        // the two reads.
        route("/v2/history/", c.historyAnswer);
        if (c.catalogueAnswer) route("/v2/videos/", *c.catalogueAnswer);
        auto result = recent();
        EXPECT_TRUE(c.check(result)) << c.name << ": " << (result ? "success" : result.error().describe());
        auto show = run<JEXProgressValuesModel>([&](auto done) { manager->listShowVideoProgressTimes(1001, done); });
        EXPECT_TRUE(c.check(show)) << "show history, " << c.name;
        // With no catalogue answer in the table the catalogue must not be asked at all: the
        // history failed, it was empty, or its key cannot form a request.
        if (!c.catalogueAnswer) {
            for (const auto& path : paths()) EXPECT_EQ(path.find("/v2/videos"), std::string::npos) << c.name;
        }
    }
}

// The watchlist goes through two filters. Of the saved keys 1001, abc and 1002, only the numeric
// ones are looked up, and of the two shows found, 1002 carries an unavailable message and is left
// out. One entry remains.
TEST_F(JEXKolvoManagerTest, WatchlistEntriesAreAvailableCatalogueShows) {
    route("/v2/saved/watchlist/show",
          Answer::json(
              200, R"({"data":[)"
                   R"({"source":"orvio","oid":"s1","slug":"watchlist","namespace":"show","key":"1001","order":1},)"
                   R"({"source":"orvio","oid":"s2","slug":"watchlist","namespace":"show","key":"abc","order":2},)"
                   R"({"source":"orvio","oid":"s3","slug":"watchlist","namespace":"show","key":"1002","order":3}]})"));
    route("/v2/shows/", Answer::json(200, R"([{"_entity":"show","id":1001,"title":"Harbour Lights","_links":{}},)"
                                          R"({"_entity":"show","id":1002,"unavailableMessage":"Gone","_links":{}}])"));
    auto ids = run<std::vector<std::string>>([&](auto done) { manager->listWatchlistShowIds(done); });
    ASSERT_TRUE(ids.has_value());
    // The plain id list is not filtered: it gives the saved keys as they are and in their order,
    // "abc" included.
    EXPECT_EQ(*ids, (std::vector<std::string>{"1001", "abc", "1002"}));

    auto entries = run<JEXKolvoInteractable::Items>([&](auto done) { manager->listWatchlistEntries(done); });
    ASSERT_TRUE(entries.has_value()) << entries.error().describe();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->at(0)->title(), "Harbour Lights");
    const std::string catalogue = fake->requests().back().url().path();
    EXPECT_NE(catalogue.find("1001"), std::string::npos);
    EXPECT_EQ(catalogue.find("abc"), std::string::npos);  // only numeric ids are looked up

    fake->removeAllRoutes();
    // Here a failure of the watchlist read itself comes out as OrvioError, unlike a failed history
    // read, which gives General.
    route("/v2/saved/watchlist/show", Answer::json(401, R"({"meta":{"status_code":401}})"));
    auto failed = run<JEXKolvoInteractable::Items>([&](auto done) { manager->listWatchlistEntries(done); });
    ASSERT_FALSE(failed.has_value());
    EXPECT_NE(failed.error().as<Error::OrvioError>(), nullptr);

    fake->removeAllRoutes();
    // An empty watchlist is a success with no entries, not a failure.
    route("/v2/saved/watchlist/show", Answer::json(200, R"({"data":[]})"));
    auto empty = run<JEXKolvoInteractable::Items>([&](auto done) { manager->listWatchlistEntries(done); });
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST_F(JEXKolvoManagerTest, WritesCompleteWithTrueOrGeneral) {
    route(
        "/v2/saved/watchlist/show/1001",
        Answer::json(
            200,
            R"({"data":[{"source":"orvio","oid":"s1","slug":"watchlist","namespace":"show","key":"1001","order":1}]})"));
    route("/progress/", Answer::json(200, history({{"HN1", 120, false}})));
    auto added = run<bool>([&](auto done) { manager->addWatchlistShow(1001, done); });
    EXPECT_TRUE(added.has_value() && *added);
    auto saved = run<bool>([&](auto done) { manager->updateVideoProgress("HN1", 1001, 120, false, done); });
    EXPECT_TRUE(saved.has_value() && *saved);
    // The house number and the place travel in the path, so the path alone shows which save was
    // sent.
    EXPECT_NE(paths().back().find("/video/HN1/progress/120"), std::string::npos);

    // From here each path under /v2/ answers 404, so the removal and the live channel list fail
    // alike, and both are expected to report General.
    fake->removeAllRoutes();
    route("/v2/", Answer::json(404, R"({"meta":{"status_code":404}})"));
    auto removed = run<bool>([&](auto done) { manager->removeWatchlistShow(1001, done); });
    ASSERT_FALSE(removed.has_value());
    ASSERT_NE(removed.error().as<Error::General>(), nullptr);
    EXPECT_FALSE(removed.error().describe().empty());

    std::optional<Error> liveError;
    // Delivered on the main thread, where the wait below reads it.
    auto c = manager->listLivestreams()
                 .receiveOn(dispatch::Queue::main())
                 .sink([](const auto&) {},
                       [&](const rx::Completion<Error>& completion) {
                           if (!completion.isFinished()) liveError = completion.error();
                       });
    ASSERT_TRUE(runUntil([&] { return liveError.has_value(); }));
    EXPECT_NE(liveError->as<Error::General>(), nullptr);
}

// This manager is the test's own and not the app's shared one, so the test calls resetUser itself
// after each profile change. The new user is there as soon as the call returns, with empty
// signature and time stamp.
TEST_F(JEXKolvoManagerTest, ResetUserFollowsTheActiveProfile) {
    subprofiles->setActiveSubprofile(testing::profile("p-kim", "Kim"));
    manager->resetUser();
    EXPECT_EQ(manager->user(), (KolvoUser{"p-kim", "", ""}));
    subprofiles->setActiveSubprofile(std::nullopt);
    manager->resetUser();
    EXPECT_EQ(manager->user(), std::nullopt);
}

// Progress saves of one video, per user and house number: the completions each save was asked with, in words.
struct SaveOutcomes {
    std::mutex mutex;
    // Keyed by the place each save was asked with, not the place that was sent. That is how the
    // completion of a replaced save can be told from that of the save which replaced it.
    std::map<std::uint64_t, std::vector<std::string>> byProgress;

    // The completion holds a plain pointer to this object, so a test must wait for all the
    // completions it handed out before the object goes out of scope. Outcomes are appended, so a
    // completion run twice leaves two entries.
    JEXKolvoInteractable::Completion<bool> completion(std::uint64_t progress) {
        return [this, progress](const core::Result<bool, Error>& r) {
            std::lock_guard lock(mutex);
            byProgress[progress].push_back(r ? "saved" : "failed");
        };
    }
    // Counts completions run, not places, so a repeated one raises the number. The empty entry
    // that of() creates for an unknown place adds nothing.
    std::size_t count() {
        std::lock_guard lock(mutex);
        std::size_t n = 0;
        for (const auto& [progress, outcomes] : byProgress) n += outcomes.size();
        return n;
    }
    std::vector<std::string> of(std::uint64_t progress) {
        std::lock_guard lock(mutex);
        return byProgress[progress];
    }
};

// Adds hold mode to the fixture: a request stays pending until the test answers or fails it by id.
// That lets a test keep one save under way while it asks for others.
class ProgressSavesTest : public JEXKolvoManagerTest {
protected:
    void SetUp() override {
        JEXKolvoManagerTest::SetUp();
        // One body answers each save, whatever its place. The place in it, 1, matches none that
        // the tests ask for, so it cannot be mistaken for a saved one.
        route("/progress/", Answer::json(200, history({{"HN1", 1, false}})));
        fake->setHoldMode(true);
    }
    /// The held requests whose path holds `part`.
    std::vector<net::FakeSession::PendingRequest> held(const std::string& part) const {
        std::vector<net::FakeSession::PendingRequest> out;
        for (const auto& p : fake->pending()) {
            if (p.request.url().path().find(part) != std::string::npos) out.push_back(p);
        }
        return out;
    }
    /// The progress requests sent so far, as their paths' last two segments ("progress/300").
    std::vector<std::string> progressSent() const {
        std::vector<std::string> out;
        for (const auto& path : paths()) {
            if (const auto at = path.find("/progress/"); at != std::string::npos) out.push_back(path.substr(at + 1));
        }
        return out;
    }
};

// Of the thousand seeks, 101 is sent at once, 102 to 1099 are each replaced by the next, and 1100
// is left waiting. HN2 has a line of its own, so its save goes out while HN1's is still held.
TEST_F(ProgressSavesTest, AThousandSeeksInOneTurnMakeTwoSavesTheLastAtTheSettledPlaceAndOthersDoNotWait) {
    SaveOutcomes outcomes;
    for (std::uint64_t second = 101; second <= 1100; ++second) {
        manager->updateVideoProgress("HN1", 1001, second, false, outcomes.completion(second));
    }
    // Another video's save is not held back by them.
    manager->updateVideoProgress("HN2", 1001, 42, false, outcomes.completion(42));
    // Replaced saves leave the count when they are replaced, long before their completions run.
    // HN1 therefore counts two writes, the one under way and the one waiting.
    EXPECT_EQ(manager->writesUnderWay(),
              (std::vector<std::string>{"the progress of HN1 at 101 s", "the progress of HN1 at 1100 s",
                                        "the progress of HN2 at 42 s"}));

    auto catalogueAnswered = std::make_shared<std::atomic<bool>>(false);
    route("/v2/videos/", Answer::json(200, R"({"items":[]})"));
    auto videos = restkit::Endpoint::videos({"HN9"}, OrvioAPIContext(std::nullopt, config));
    ASSERT_TRUE(videos);
    videos->load([catalogueAnswered](const auto&) { catalogueAnswered->store(true); });
    ASSERT_TRUE(runUntil([&] { return held("/v2/videos/").size() == 1 && progressSent().size() == 2; }));
    // Place 1100 must be missing here: it is not sent until 101 has ended.
    EXPECT_EQ(progressSent(), (std::vector<std::string>{"progress/101", "progress/42"}));

    // The catalogue answers while the first save is still under way, before the second is even sent.
    ASSERT_TRUE(fake->respondFromRoutes(held("/v2/videos/")[0].id));
    ASSERT_TRUE(runUntil([&] { return catalogueAnswered->load(); }));
    EXPECT_EQ(outcomes.count(), 0u);

    ASSERT_TRUE(fake->respondFromRoutes(held("/progress/101")[0].id));
    // The waiting save goes out as the first ends, before the first's completion has run and left the count.
    ASSERT_TRUE(runUntil([&] {
        // All three conditions are needed because they come true at different moments: the next
        // save is sent, the first's completion runs, and only then does the first leave the
        // registry, which takes the count from three to two.
        return held("/progress/1100").size() == 1 && outcomes.count() >= 1 && manager->writesUnderWay().size() <= 2;
    }));
    EXPECT_EQ(outcomes.of(101), std::vector<std::string>{"saved"});
    EXPECT_EQ(outcomes.count(), 1u) << "the dropped saves answer with the one that replaced them";
    EXPECT_EQ(manager->writesUnderWay(),
              (std::vector<std::string>{"the progress of HN1 at 1100 s", "the progress of HN2 at 42 s"}));

    ASSERT_TRUE(fake->respondFromRoutes(held("/progress/1100")[0].id));
    ASSERT_TRUE(fake->respondFromRoutes(held("/progress/42")[0].id));
    // 1001 is one completion for 101, 999 for the places 102 to 1100, which end together, and one
    // for HN2.
    ASSERT_TRUE(runUntil([&] { return outcomes.count() == 1001; }));
    settle();
    EXPECT_EQ(outcomes.count(), 1001u) << "each completion runs once";
    // Samples the first, a middle and the last replaced save, then the one that was really sent
    // and the other video's.
    for (std::uint64_t second : {102u, 600u, 1099u, 1100u, 42u}) {
        EXPECT_EQ(outcomes.of(second), std::vector<std::string>{"saved"}) << second;
    }
    EXPECT_EQ(progressSent(), (std::vector<std::string>{"progress/101", "progress/42", "progress/1100"}));
    EXPECT_TRUE(manager->writesUnderWay().empty());
}

// Place 10 is under way when 20 and then 30 are asked for, so 30 replaces 20. The failure of 10
// reaches its own completion only; 20 shares the outcome of 30, which still goes out and succeeds.
TEST_F(ProgressSavesTest, ASaveFailingWithTheNewestWaitingStillSendsTheNewest) {
    SaveOutcomes outcomes;
    for (std::uint64_t second : {10u, 20u, 30u}) {
        manager->updateVideoProgress("HN1", 1001, second, false, outcomes.completion(second));
    }
    ASSERT_TRUE(runUntil([&] { return held("/progress/10").size() == 1; }));
    ASSERT_TRUE(fake->fail(held("/progress/10")[0].id, foundation::URLErrorCode::NotConnectedToInternet));
    ASSERT_TRUE(runUntil([&] {
        return held("/progress/30").size() == 1 && outcomes.count() >= 1 && manager->writesUnderWay().size() <= 1;
    }));
    EXPECT_EQ(outcomes.of(10), std::vector<std::string>{"failed"});
    EXPECT_EQ(manager->writesUnderWay(), std::vector<std::string>{"the progress of HN1 at 30 s"});
    ASSERT_TRUE(fake->respondFromRoutes(held("/progress/30")[0].id));
    ASSERT_TRUE(runUntil([&] { return outcomes.count() == 3; }));
    EXPECT_EQ(outcomes.of(20), std::vector<std::string>{"saved"});
    EXPECT_EQ(outcomes.of(30), std::vector<std::string>{"saved"});
    EXPECT_EQ(progressSent(), (std::vector<std::string>{"progress/10", "progress/30"}));
    EXPECT_TRUE(manager->writesUnderWay().empty());
}

TEST_F(ProgressSavesTest, ThePlacesAskedToBeSavedOverlayReadsTheServiceAnsweredBeforeTheSaveReachedIt) {
    const auto showHistory = [](const foundation::URLRequest& r) {
        return r.url().path().ends_with("/v2/history/show/1001");
    };
    // The service keeps answering 100 for HN1 even after the save, so whenever a read gives 300,
    // that value can only have come from the remembered places.
    fake->route(showHistory, Answer::json(200, history({{"HN1", 100, false}, {"HN2", 50, false}})));
    route("/v2/videos/", Answer::json(200, R"({"items":[)" + videoJson("HN1") + "," + videoJson("HN2") + "]}"));
    // Reads the show's progress while saves stay held: on each turn it answers the pending
    // requests except those for progress. This has to repeat, since the catalogue request appears
    // only after the history is answered. A failed or unanswered read gives an empty model, in
    // which the place expected by the caller is missing.
    const auto read = [&] {
        auto result = std::make_shared<Outcome<JEXProgressValuesModel>>();
        manager->listShowVideoProgressTimes(1001, [result](const auto& r) { result->put(r); });
        EXPECT_TRUE(runUntil([&] {
            for (const auto& p : fake->pending()) {
                if (p.request.url().path().find("/progress/") == std::string::npos) fake->respondFromRoutes(p.id);
            }
            return result->ready();
        }));
        return result->result.value_or(core::fail(Error::unknown())).value_or(JEXProgressValuesModel{});
    };

    const auto before = manager->progressSaveMark();
    // The place is remembered during the call, before the save is sent. It keeps the spelling it
    // was asked with, hn1, yet is laid over the service's HN1, because places are matched without
    // regard to case.
    manager->updateVideoProgress("hn1", 1001, 300, false, {});
    EXPECT_EQ(manager->progressSavedSince(before), (std::map<std::string, ProgressValue>{{"hn1", {300, false}}}));
    // The save is still under way: the service's older place does not come back.
    EXPECT_EQ(read().progressTime("HN1"), 300u);
    // HN2 was not saved in this session, so the service's value passes through unchanged.
    EXPECT_EQ(read().progressTime("HN2"), 50u);

    ASSERT_TRUE(runUntil([&] { return held("/progress/300").size() == 1; }));
    ASSERT_TRUE(fake->respondFromRoutes(held("/progress/300")[0].id));
    ASSERT_TRUE(runUntil([&] { return manager->writesUnderWay().empty(); }));
    // Saved: a read asked for before still needs it, one asked for now trusts the service.
    EXPECT_EQ(manager->progressSavedSince(before).size(), 1u);
    const auto after = manager->progressSaveMark();
    EXPECT_TRUE(manager->progressSavedSince(after).empty());
    // This read was asked for after the save had succeeded, so nothing is laid over it and the
    // service's 100 stands.
    EXPECT_EQ(read().progressTime("HN1"), 100u);

    // A failed save stays this session's place; another profile never sees it; clearing the history forgets it.
    manager->updateVideoProgress("HN2", 1001, 600, true, {});
    ASSERT_TRUE(runUntil([&] { return held("/progress/600").size() == 1; }));
    ASSERT_TRUE(fake->fail(held("/progress/600")[0].id, foundation::URLErrorCode::NotConnectedToInternet));
    ASSERT_TRUE(runUntil([&] { return manager->writesUnderWay().empty(); }));
    // A failed save has no moment of success to compare with a mark, so its place is returned even
    // for a mark taken just now.
    EXPECT_EQ(manager->progressSavedSince(manager->progressSaveMark()),
              (std::map<std::string, ProgressValue>{{"HN2", {600, true}}}));
    EXPECT_EQ(read().progressIsDone("HN2"), true);
    manager->setUser(KolvoUser{"p-kim", "", ""});
    // Mark 0 comes before anything asked for in this session, so the empty answer is due to the
    // profile alone: places are kept per user.
    EXPECT_TRUE(manager->progressSavedSince(0).empty());
    manager->setUser(KolvoUser{"p-robin", "", ""});
    route("/v2/history", Answer::json(200, R"({"meta":{"status_code":200}})"));
    manager->clearAllVideoProgress(std::nullopt, {});
    // Checked before the clearing request has been answered: the places are forgotten when
    // clearing is asked for, not when the service confirms it.
    EXPECT_TRUE(manager->progressSavedSince(0).empty());
    ASSERT_TRUE(runUntil([&] {
        for (const auto& p : fake->pending()) fake->respondFromRoutes(p.id);
        return manager->writesUnderWay().empty();
    }));
}

// Takes each kind of write through the registry at three points, right after the call, inside its
// completion and after it, once with a successful answer and once with a refusal.
TEST_F(JEXKolvoManagerTest, EveryWriteIsUnderWayInTheSharedRegistryUntilItsCompletionHasRun) {
    // What quitting waits for: each write, in the registry the profiles' writes share, from the call, still while its
    // completion runs, and not after it, answered or refused.
    const auto writes = UserDataWrites::make();
    manager = JEXKolvoManager::make(config, writes);
    manager->setUser(KolvoUser{"p-robin", "", ""});
    using Done = std::function<void()>;
    struct Row {
        const char* what;
        const char* path;
        // Starts the write and arranges for Done to run at its completion. A publisher-based write
        // also returns its subscription, which the loop must hold until the end; the others have
        // nothing to hold.
        std::function<std::optional<rx::Cancellable>(JEXKolvoManager&, Done)> start;
    };
    auto completion = [](Done done) { return [done](const core::Result<bool, Error>&) { done(); }; };
    const Row rows[] = {
        {"the progress of HN1 at 120 s", "/progress/",
         [&](JEXKolvoManager& m, Done done) {
             m.updateVideoProgress("HN1", 1001, 120, false, completion(done));
             return std::optional<rx::Cancellable>();
         }},
        {"the watchlist's show 1001 added", "/watchlist/show/1001",
         [&](JEXKolvoManager& m, Done done) {
             m.addWatchlistShow(1001, completion(done));
             return std::optional<rx::Cancellable>();
         }},
        {"the watchlist's show 1001 removed", "/watchlist/show/1001",
         [&](JEXKolvoManager& m, Done done) {
             m.removeWatchlistShow(1001, completion(done));
             return std::optional<rx::Cancellable>();
         }},
        {"the viewing history cleared", "/v2/",
         [&](JEXKolvoManager& m, Done done) {
             m.clearAllVideoProgress(std::nullopt, completion(done));
             return std::optional<rx::Cancellable>();
         }},
        {"the favourite channel LIVE1 added", "/livestreams/video/LIVE1",
         [](JEXKolvoManager& m, Done done) {
             return std::optional<rx::Cancellable>(
                 m.addLivestream("LIVE1").sink([](const auto&) {}, [done](const auto&) { done(); }));
         }},
    };
    for (const int status : {200, 503}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.what) + ", answered " + std::to_string(status));
            fake->removeAllRoutes();
            // The rows check when a write is counted and not its result, so the same history body
            // can answer them all.
            route(row.path, status == 200 ? Answer::json(200, history({{"HN1", 120, false}}))
                                          : Answer::json(status, R"({"meta":{"status_code":503}})"));
            fake->setHoldMode(true);
            std::atomic<bool> done{false};
            std::vector<std::string> whileRunning;
            // The registry is copied before done is set. The main thread reads the copy only after
            // it has seen done, so the two threads never touch it at the same time.
            auto handle = row.start(*manager, [&] {
                whileRunning = writes->underWay();
                done = true;
            });
            EXPECT_EQ(writes->underWay(), std::vector<std::string>{row.what});
            ASSERT_TRUE(runUntil([&] { return !fake->pending().empty(); }));
            // Holding ends before the pending requests are answered, so a request sent from now on
            // is not left waiting.
            fake->setHoldMode(false);
            for (const auto& pending : fake->pending()) fake->respondFromRoutes(pending.id);
            // Done alone would be too early: the write leaves the registry only after its
            // completion has returned, so the wait also asks for an idle registry.
            ASSERT_TRUE(runUntil([&] { return done.load() && writes->idle(); })) << writes->underWay().size();
            EXPECT_EQ(whileRunning, std::vector<std::string>{row.what});
            settle();
        }
    }
}

}  // namespace
}  // namespace orvio
