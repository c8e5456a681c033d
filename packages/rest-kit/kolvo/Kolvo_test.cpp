/*
 * Runs the Kolvo client against a fake network session and checks how its stored token record
 * decides what is sent. An operation that finds no record, or one about to expire, sends a token
 * request first and its dataset request after it. Answers may write a new record or a failure back
 * to the store, which later operations in the same test then see. Completion forms deliver into a
 * Box and publisher forms into a TestSubscriber, and the tests wait on these. Answers come from
 * routes set beforehand or, in hold mode, one at a time from the test.
 */
#include "rest-kit/kolvo/Kolvo.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>

#include "foundation/URLError.h"
#include "rest-kit/kolvo/KolvoTestSupport.h"
#include "rx/TestSubscriber.h"

namespace restkit::kolvo_test {
namespace {

using Answer = net::FakeSession::Answer;
using testing::Box;
using HistoryResult = core::Result<std::vector<HistoryData>, KolvoError>;
using SavedResult = core::Result<std::vector<SavedData>, KolvoError>;
using DoneResult = core::Result<core::Void, KolvoError>;

// Whole request targets are compared as text, so the order of the query items counts too.
constexpr const char* kTokenTarget = "/kolvo/v2/token?UID=u1&source=orvio";
constexpr const char* kWatchlistTarget = "/kolvo/v2/saved/watchlist/show?UID=u1&raw=1&source=orvio";

// Wraps two completion-form operations as blocking calls, so a test can treat each as a plain
// function returning its result.
class KolvoTokenTest : public KolvoFixture {
protected:
    SavedResult listWatchlist() {
        // The callback holds its own share of the box, so an answer that comes after this function
        // has returned still writes to live memory.
        auto box = std::make_shared<Box<SavedResult>>();
        kolvo().listWatchlistShowIds(TestKolvoContext::make(), [box](const SavedResult& r) { box->put(r); });
        return waitFor(box);
    }
    HistoryResult listRecent() {
        auto box = std::make_shared<Box<HistoryResult>>();
        // The arguments 10 and false show up in the request as limit=10 and done=0.
        kolvo().listRecentVideos(10, false, TestKolvoContext::make(), [box](const HistoryResult& r) { box->put(r); });
        return waitFor(box);
    }
};

TEST_F(KolvoTokenTest, FirstOperationFetchesATokenWithoutCredentialsThenUsesIt) {
    // The expiry is absolute, in seconds since 1970. An hour ahead keeps the record valid for the
    // second operation below.
    routeToken(Answer::json(200, tokenBody("at-new", now().timeIntervalSince1970() + 3600, "rt-new")));
    routePath("/kolvo/v2/history/video/recent", Answer::json(200, R"({"data":[]})"));

    auto result = listRecent();
    ASSERT_TRUE(result.has_value()) << result.error().errorDescription();
    EXPECT_TRUE(result->empty());

    const auto requests = fake->requests();
    // This has to stop the test on a mismatch, because the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(target(requests[0]), kTokenTarget);
    EXPECT_EQ(requests[0].httpMethod(), "GET");
    // With no stored record there is no refresh token to send, so the request goes out without
    // Authorization. Compare the renewal test, where the refresh token is sent.
    EXPECT_FALSE(requests[0].value("Authorization"));
    EXPECT_FALSE(requests[0].value("Content-Type"));
    EXPECT_EQ(requests[0].value("User-Agent"), "OrvioTV/1.0");
    EXPECT_FALSE(requests[0].httpBody());
    EXPECT_EQ(target(requests[1]),
              "/kolvo/v2/history/video/recent?UID=u1&slug=watchlist&source=orvio&done=0&raw=1&limit=10");
    // Dataset requests carry the access token from the answer; the refresh token is only kept in
    // the store.
    EXPECT_EQ(requests[1].value("Authorization"), "Bearer at-new");
    EXPECT_EQ(requests[1].value("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_TRUE(kolvo().auth());
    EXPECT_EQ(kolvo().auth()->refreshToken, "rt-new");
    EXPECT_DOUBLE_EQ(kolvo().auth()->expiry.timeIntervalSince1970(), now().timeIntervalSince1970() + 3600);

    // A second operation finds the record valid and asks for no token.
    fake->clearRequests();
    // Clearing the requests leaves the routes in place, so the single request counted here is the
    // history request itself.
    ASSERT_TRUE(listRecent().has_value());
    EXPECT_EQ(fake->requestCount(), 1u);
}

// The limit is inclusive: a record with 5.5 seconds left is used as it is, while one with exactly
// 5.0 seconds left is renewed first.
TEST_F(KolvoTokenTest, RenewsARecordWithFiveSecondsOrLessLeft) {
    struct Case {
        double secondsLeft;
        bool renewed;
    };
    const Case cases[] = {{5.5, false}, {5.0, true}, {0.0, true}, {-3600, true}};
    routeToken(Answer::json(200, tokenBody("at-renewed", now().timeIntervalSince1970() + 3600)));
    routePath("/kolvo/v2/saved/watchlist/show", Answer::json(200, R"({"data":[]})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        // The store outlives each pass of the loop. After a renewed case it holds at-renewed, so
        // every case starts from a cleared store and its own record.
        kolvo().clearAuth();
        kolvo().setAuth(record("at-old", now().addingTimeInterval(c.secondsLeft), "rt-old"));
        fake->clearRequests();

        ASSERT_TRUE(listWatchlist().has_value());

        const auto requests = fake->requests();
        // For 5.5 seconds only the watchlist request is expected; for 5.0, 0 and -3600 a token
        // request precedes it.
        ASSERT_EQ(requests.size(), c.renewed ? 2u : 1u);
        if (c.renewed) {
            EXPECT_EQ(target(requests[0]), kTokenTarget);
            // Renewal authenticates with the refresh token, whereas the dataset request uses an
            // access token.
            EXPECT_EQ(requests[0].value("Authorization"), "Bearer rt-old");
            EXPECT_EQ(requests[0].value("Content-Type"), "application/x-www-form-urlencoded");
        }
        // The last request is the dataset request in both situations, either alone or after the
        // token request.
        EXPECT_EQ(target(requests.back()), kWatchlistTarget);
        EXPECT_EQ(requests.back().value("Authorization"), c.renewed ? "Bearer at-renewed" : "Bearer at-old");
    }
}

// Without an older record to fall back on, a failed token request ends the operation. A 401
// becomes the reconsent error and other loader errors are wrapped in NoAuthToken. An answer that
// decodes but yields no usable record gives Unknown; that includes an auth object lacking its
// refresh token, since a lenient read leaves such a record absent.
TEST_F(KolvoTokenTest, TokenFailuresWithoutAStoredRecordFailTheOperation) {
    struct Case {
        const char* name;
        Answer answer;
        std::function<void(const KolvoError&)> check;
    };
    const Case cases[] = {
        {"refused", Answer::json(401, R"({"meta":{"status_code":401,"data":"reconsent required"}})"),
         [](const KolvoError& e) {
             EXPECT_TRUE(e.as<KolvoError::AccountReconsentRequired>());
             EXPECT_EQ(e.errorDescription(),
                       "Token request denied because account is unauthorized, likely because reconsent is required.");
         }},
        {"server error", Answer::json(500, "{}"),
         [](const KolvoError& e) {
             // This assertion leaves only the lambda, which is enough to protect the dereference
             // on the next line.
             ASSERT_TRUE(e.as<KolvoError::NoAuthToken>());
             EXPECT_TRUE(e.as<KolvoError::NoAuthToken>()->authError.as<LoaderError::ServerError>());
             // A search limited to position 0 matches only at the start, so this checks the prefix
             // and leaves the loader error's own text open.
             EXPECT_EQ(
                 e.errorDescription().rfind(
                     "No valid auth token was found.  The last call to the token endpoint produced this error: ", 0),
                 0u);
         }},
        {"undecodable", Answer::json(200, "[]"),
         [](const KolvoError& e) {
             // The body is valid JSON but an array, and the token answer has to be an object, so
             // decoding fails.
             ASSERT_TRUE(e.as<KolvoError::NoAuthToken>());
             EXPECT_TRUE(e.as<KolvoError::NoAuthToken>()->authError.as<LoaderError::FailedToDecode>());
         }},
        {"only meta", Answer::json(200, R"({"meta":{"status_code":200}})"),
         [](const KolvoError& e) {
             // Decoding succeeds here, so there is no loader error to report either. The operation
             // can only say that both the record and the error are absent.
             EXPECT_EQ(e.errorDescription(),
                       "Unknown error: In Kolvo.listRecentVideos(), no saved auth data and no authError found");
         }},
        {"auth without refresh token",
         Answer::json(200, R"({"auth":{"access_token":"a","token_type":"Bearer","expiry":1}})"),
         [](const KolvoError& e) { EXPECT_TRUE(e.as<KolvoError::Unknown>()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kolvo().clearAuth();
        // Drops the previous case's token route, so that this case is answered by its own.
        fake->removeAllRoutes();
        fake->clearRequests();
        routeToken(c.answer);

        auto result = listRecent();
        ASSERT_FALSE(result.has_value());
        c.check(result.error());
        EXPECT_EQ(targets(), std::vector<std::string>{kTokenTarget}) << "no history request without a token";
        EXPECT_FALSE(kolvo().auth());

        // The next operation asks again.
        ASSERT_FALSE(listRecent().has_value());
        // The requests were not cleared after the first call, so 2 means one token request per
        // operation: a stored failure does not stop the next attempt.
        EXPECT_EQ(fake->requestCount(), 2u);
    }
}

TEST_F(KolvoTokenTest, FailedRefreshKeepsTheOlderRecordForCompletionFormsOnly) {
    // The record expired an hour ago, so a refresh is due, yet its access token is still there to
    // fall back on.
    kolvo().setAuth(record("at-expired", now().addingTimeInterval(-3600), "rt-old"));
    routeToken(Answer::urlError(foundation::URLErrorCode::TimedOut));
    routePath("/kolvo/v2/saved/watchlist/show", Answer::json(200, R"({"data":[]})"));

    // The completion form goes on with the expired access token; the refresh failure is not reported to it.
    ASSERT_TRUE(listWatchlist().has_value());
    ASSERT_EQ(fake->requestCount(), 2u);
    EXPECT_EQ(fake->requests()[1].value("Authorization"), "Bearer at-expired");
    // The operation succeeded, but the refresh failure is still stored, next to the old record and
    // without replacing it.
    ASSERT_TRUE(kolvo().authError());
    EXPECT_TRUE(kolvo().authError()->as<KolvoError::NoAuthToken>());
    EXPECT_EQ(kolvo().auth()->accessToken, "at-expired");

    // The publisher form fails with the refresh's own error and sends no dataset request.
    fake->clearRequests();
    // Starts from the same expired record, and the token route still times out, so only the form
    // of the call differs from the first half.
    rx::TestSubscriber<std::vector<Subprofile>, KolvoError> profiles(kolvo().getSubprofiles(TestKolvoContext::make()));
    ASSERT_TRUE(runUntil([&] { return profiles.isCompleted(); }));
    ASSERT_TRUE(profiles.failure());
    EXPECT_TRUE(profiles.failure()->as<KolvoError::NoAuthToken>());
    EXPECT_EQ(targets(), std::vector<std::string>{kTokenTarget});
}

TEST_F(KolvoTokenTest, OnlyATokenAnswerClearsTheStoredFailure) {
    // A failure is planted while no record is stored. The operation therefore asks for a token,
    // and that successful answer is what clears the failure.
    kolvo().setAuthError(KolvoError::accountReconsentRequired());
    routeToken(Answer::json(200, tokenBody("at-1", now().timeIntervalSince1970() + 3600)));
    // This dataset answer carries a record of its own, valid for two hours. It arrives after the
    // token answer and so is the one left in the store.
    routePath("/kolvo/v2/saved/watchlist/show",
              Answer::json(200, R"({"data":[],"auth":{"access_token":"at-2","refresh_token":"rt-2",)"
                                R"("token_type":"Bearer","expiry":)" +
                                    std::to_string(now().timeIntervalSince1970() + 7200) + "}}"));

    ASSERT_TRUE(listWatchlist().has_value());
    EXPECT_FALSE(kolvo().authError());
    // The watchlist answer's record replaced the token answer's.
    EXPECT_EQ(kolvo().auth()->accessToken, "at-2");

    // The record at-2 is still valid, so this operation sends no token request. Its only answer is
    // the watchlist's, which carries a record but does not touch the failure.
    kolvo().setAuthError(KolvoError::accountReconsentRequired());
    ASSERT_TRUE(listWatchlist().has_value());
    EXPECT_TRUE(kolvo().authError()) << "an operation answer leaves the failure alone";
}

TEST_F(KolvoTokenTest, ClearAuthWinsOverAnswersInFlight) {
    // Held requests stay pending until the test responds, which lets clearAuth() fall exactly
    // between a request and its answer.
    fake->setHoldMode(true);
    const double expiry = now().timeIntervalSince1970() + 3600;

    // A token record arriving after clearAuth() is dropped.
    rx::TestSubscriber<std::vector<Subprofile>, KolvoError> first(kolvo().getSubprofiles(TestKolvoContext::make()));
    // Waiting for the pending request matters: a clear made before the operation began would not
    // make its answer outdated.
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    kolvo().clearAuth();
    ASSERT_TRUE(fake->respond(fake->pending()[0].id, Answer::json(200, tokenBody("at-late", expiry))));
    // The operation goes on to its dataset request although the store dropped the record it was
    // given.
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));  // the dataset request
    ASSERT_TRUE(fake->respond(fake->pending()[0].id, Answer::json(200, R"({"data":[]})")));
    ASSERT_TRUE(runUntil([&] { return first.isCompleted(); }));
    EXPECT_FALSE(kolvo().auth());

    // So is a token failure.
    rx::TestSubscriber<std::vector<Subprofile>, KolvoError> second(kolvo().getSubprofiles(TestKolvoContext::make()));
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    kolvo().clearAuth();
    // A 401 would normally be stored as a failure. Here it belongs to a request begun before the
    // clear, so the store stays empty.
    ASSERT_TRUE(fake->respond(fake->pending()[0].id, Answer::json(401, "{}")));
    ASSERT_TRUE(runUntil([&] { return second.isCompleted(); }));
    EXPECT_FALSE(kolvo().authError());

    // And a record carried by an operation's answer.
    giveToken("at-valid");
    // With a valid token in place the one pending request is already the dataset request, so a
    // single response finishes the operation.
    rx::TestSubscriber<std::vector<SavedData>, KolvoError> streams(kolvo().listLivestreams(TestKolvoContext::make()));
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    kolvo().clearAuth();
    ASSERT_TRUE(fake->respond(
        fake->pending()[0].id,
        Answer::json(200, R"({"data":[],"auth":{"access_token":"at-x","refresh_token":"rt-x","token_type":"Bearer",)"
                          R"("expiry":)" +
                              std::to_string(expiry) + "}}")));
    ASSERT_TRUE(runUntil([&] { return streams.isCompleted(); }));
    // Only the record in the answer is discarded; the operation itself still ends normally.
    EXPECT_TRUE(streams.isFinished());
    EXPECT_FALSE(kolvo().auth());
}

// The token store is written from the networking callback thread (token answers, records carried by answers)
// while other threads clear and read it; each answer is kept only under the generation it began in. Without the
// store's lock the race detector reports this test.
TEST_F(KolvoTokenTest, ClearAuthOnAnotherThreadMeetsAnswersOnlyUnderTheStoreLock) {
    const double expiry = now().timeIntervalSince1970() + 1;  // always due: every operation asks for a token
    routeToken(Answer::json(200, tokenBody("at-due", expiry)));
    routePath("/kolvo/v2/saved/watchlist/show",
              Answer::json(200, R"({"data":[],"auth":{"access_token":"at-kept","refresh_token":"rt-kept",)"
                                R"("token_type":"Bearer","expiry":)" +
                                    std::to_string(expiry) + "}}"));
    constexpr std::size_t kOperations = 24;
    auto box = std::make_shared<Box<SavedResult>>();
    // Keeps clearing and reading until the last operation has completed, so the clears overlap the
    // answers for the whole run.
    std::thread clearer([&] {
        while (box->count() < kOperations) {
            kolvo().clearAuth();
            (void)kolvo().auth();
            (void)kolvo().authError();
            std::this_thread::yield();
        }
    });
    for (std::size_t i = 0; i < kOperations; ++i) {
        // All operations start without waiting for one another, so their answers and the clears
        // can interleave in many orders.
        kolvo().listWatchlistShowIds(TestKolvoContext::make(), [box](const SavedResult& r) { box->put(r); });
    }
    ASSERT_TRUE(runUntil([&] { return box->count() == kOperations; }));
    // The clearer's loop ends on the same count just waited for, so the join returns promptly.
    clearer.join();
    // Gives a surplus completion time to arrive before the count is compared; without it a double
    // callback could go unnoticed.
    ASSERT_TRUE(settle());
    EXPECT_EQ(box->count(), kOperations) << "every operation completes once";
    for (std::size_t i = 0; i < kOperations; ++i) {
        const auto result = box->at(i);
        // Either the operation ran with the token it fetched, or a clear came between the token and its use.
        if (!result) {
            // This is the one failure allowed: a clear emptied the store after the token answer,
            // which leaves neither a record nor an error.
            EXPECT_EQ(result.error().errorDescription(),
                      "Unknown error: In Kolvo.listWatchlistShowIds(), no saved auth data and no authError found")
                << i;
        }
    }
    // The clearer has been joined and the answers have settled, so no record should be stored
    // after this last clear.
    kolvo().clearAuth();
    EXPECT_FALSE(kolvo().auth());
}

TEST_F(KolvoTokenTest, EveryOperationWithoutUidFailsLaterOnTheCallbackQueueWithoutTraffic) {
    const auto noUid = TestKolvoContext::make(std::nullopt);
    // Callbacks write here on the callback queue while the test thread polls the count, so each
    // access takes the mutex. Shared ownership keeps it alive for late callbacks.
    struct Failures {
        std::mutex mutex;
        std::vector<std::string> descriptions;
        bool offTheCallbackQueue = false;
        std::size_t count() {
            std::lock_guard lock(mutex);
            return descriptions.size();
        }
    };
    auto failures = std::make_shared<Failures>();
    const auto callbackQueue = fake->callbackQueue();
    auto record = [failures, callbackQueue](const KolvoError& e) {
        std::lock_guard lock(failures->mutex);
        failures->descriptions.push_back(e.errorDescription());
        // The flag is never reset, so one callback on the wrong queue is enough to fail the test.
        if (!callbackQueue.isCurrent()) failures->offTheCallbackQueue = true;
    };
    // The operations report different result types; these adapters pass the error of each to the
    // same recorder.
    auto onDone = [record](const DoneResult& r) { record(r.error()); };
    auto onHistory = [record](const HistoryResult& r) { record(r.error()); };
    auto onSaved = [record](const SavedResult& r) { record(r.error()); };
    auto onProfile = [record](const core::Result<Subprofile, KolvoError>& r) { record(r.error()); };
    auto onProfiles = [record](const core::Result<std::vector<Subprofile>, KolvoError>& r) { record(r.error()); };

    // The fifteen calls below match the count awaited afterwards, so a new completion form added
    // here must raise both fifteens.
    kolvo().deleteHistory(noUid, onDone);
    kolvo().listArticleHistory(noUid, "news", HistoryType::article, KolvoSlug::feed, 5, onHistory);
    kolvo().viewingHistory(5, noUid, onHistory);
    kolvo().listRecentVideos(5, true, noUid, onHistory);
    kolvo().listVideosForShow(noUid, 1, std::nullopt, onHistory);
    kolvo().getVideoProgress(noUid, 1, "HN1", onHistory);
    kolvo().updateVideoProgress(noUid, 1, "HN1", 30, false, onHistory);
    kolvo().addArticleRead(noUid, "news", 7, SourceSystem::orvio, KolvoSlug::feed, onHistory);
    kolvo().listWatchlistShowIds(noUid, onSaved);
    kolvo().addWatchlistShow(1, noUid, onSaved);
    kolvo().deleteShow(1, noUid, onDone);
    kolvo().createSubprofile(noUid, {}, onProfile);
    kolvo().updateSubprofile(noUid, {}, onProfile);
    kolvo().deleteSubprofile(noUid, onDone);
    kolvo().getSubprofiles(noUid, false, false, onProfiles);
    // Completion forms complete in one way only, early failures included: later, on the callback queue (so never
    // on the calling thread before the call returns).
    ASSERT_TRUE(runUntil([&] { return failures->count() == 15; }));
    {
        std::lock_guard lock(failures->mutex);
        // Comparing whole vectors checks the number of failures and every text at once.
        EXPECT_EQ(failures->descriptions, std::vector<std::string>(15, "Got nil uid from KolvoContext."));
        EXPECT_FALSE(failures->offTheCallbackQueue);
    }

    // Publisher forms behave differently from completion forms: the failure is already there once
    // the subscriber has been constructed, so the checks below do not wait.
    rx::TestSubscriber<std::vector<Subprofile>, KolvoError> list(kolvo().getSubprofiles(noUid));
    rx::TestSubscriber<Subprofile, KolvoError> create(kolvo().createSubprofile(noUid, {}));
    rx::TestSubscriber<std::vector<SavedData>, KolvoError> add(kolvo().addLivestream("HN1", noUid));
    rx::TestSubscriber<std::vector<SavedData>, KolvoError> streams(kolvo().listLivestreams(noUid));
    EXPECT_TRUE(list.failure() && list.failure()->as<KolvoError::NoUid>());
    EXPECT_TRUE(create.failure() && create.failure()->as<KolvoError::NoUid>());
    EXPECT_TRUE(add.failure() && add.failure()->as<KolvoError::NoUid>());
    EXPECT_TRUE(streams.failure() && streams.failure()->as<KolvoError::NoUid>());
    // A request sent late would be missed if the count were read at once.
    settle();
    EXPECT_EQ(fake->requestCount(), 0u);
}

TEST_F(KolvoTokenTest, CallersOnSeveralThreadsEachWaitForTheirOwnRefresh) {
    routeToken(Answer::json(200, tokenBody("at-shared", now().timeIntervalSince1970() + 3600)));
    routePath("/kolvo/v2/saved/watchlist/show", Answer::json(200, R"({"data":[]})"));
    auto box = std::make_shared<Box<SavedResult>>();
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([box] {
            // The callers must share one client, since the race is over a single token store; the
            // test then reads the resulting record through kolvo().
            Kolvo::shared().listWatchlistShowIds(TestKolvoContext::make(),
                                                 [box](const SavedResult& r) { box->put(r); });
        });
    }
    // Joining only shows that the calls have returned. Their results are awaited separately on the
    // next line.
    for (auto& t : callers) t.join();
    ASSERT_TRUE(runUntil([&] { return box->count() == 4; }));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(box->at(i).has_value());
    EXPECT_EQ(kolvo().auth()->accessToken, "at-shared");
    // Each caller that found the token due asked for one; every data request carried a token.
    std::size_t tokenRequests = 0;
    for (const auto& r : fake->requests()) {
        if (target(r) == kTokenTarget) {
            ++tokenRequests;
        } else {
            EXPECT_EQ(r.value("Authorization"), "Bearer at-shared");
        }
    }
    // The store starts empty, so at least one caller has to ask. At most all four ask, when each
    // looks before the first answer has been stored.
    EXPECT_GE(tokenRequests, 1u);
    EXPECT_LE(tokenRequests, 4u);
}

TEST(KolvoErrorTest, Descriptions) {
    struct Case {
        KolvoError error;
        std::string text;
    };
    // A general error passes on the text of the error it wraps unchanged, while noAuthToken puts a
    // fixed sentence before it. Missing optional values have their own wording, such as "nil" for
    // an absent namespace.
    const Case cases[] = {
        {KolvoError::unknown(std::nullopt), "Unknown error: No more information available"},
        {KolvoError::unknown("x"), "Unknown error: x"},
        {KolvoError::datasetNamespaceMismatch("profile", std::nullopt),
         "Dataset namespace mismatch. Expected: \"profile\". Actual: \"nil\""},
        {KolvoError::general(KolvoError::unableToRetrieveSavedData()), "Unable to retrieve saved data"},
        {KolvoError::general(LoaderError(LoaderError::UnknownResponse{})), "Unknown response"},
        {KolvoError::noAuthToken(LoaderError::failedToDecode(nullptr)),
         "No valid auth token was found.  The last call to the token endpoint produced this error: Unable to decode "
         "the server response"},
        {KolvoError::datasetDoesNotExist(),
         "The requested dataset doesn't exist, either because it was deleted, or hasn't yet been created."},
        {KolvoError::unableToRetrieveHistoryData(), "Unable to retrieve history data"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.errorDescription(), c.text);
}

}  // namespace
}  // namespace restkit::kolvo_test
