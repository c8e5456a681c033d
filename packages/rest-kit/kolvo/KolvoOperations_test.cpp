/*
 * Drives the client's typed operations against a fake session and checks both sides: the exact
 * request sent and the typed result handed back. Each test starts with a stored token, so an
 * operation's own request is the only one expected unless the test clears the token. Completion
 * forms go through one helper that waits for the result, while publisher forms are watched by a
 * test subscriber. Tables pair operations with answers, so routes and the request log are reset
 * between rows where the counts depend on it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/kolvo/KolvoTestSupport.h"
#include "rx/TestSubscriber.h"

namespace restkit::kolvo_test {
namespace {

using Answer = net::FakeSession::Answer;
using testing::Box;
using HistoryResult = core::Result<std::vector<HistoryData>, KolvoError>;
using SavedResult = core::Result<std::vector<SavedData>, KolvoError>;
using DoneResult = core::Result<core::Void, KolvoError>;
using ProfileResult = core::Result<Subprofile, KolvoError>;

// A complete entry; the success row reads its progress of 60 back. Dropping all fields but uid, as
// another row does, makes the whole answer fail.
const std::string kEntry =
    R"({"uid":"u1","oid":"h1","slug":"watchlist","namespace":"video","key":"HN1","progress":60,"done":false})";
const std::string kItem = R"({"oid":"s1","slug":"watchlist","namespace":"show","key":"1001","order":1})";
const std::string kProfile = R"({"uid":"p1","namespace":"profile","dataset":{"displayName":"Robin"}})";

// Gives a bare JSON member without braces, so it can be spliced after a data array or stand alone
// between braces. Its token differs from the stored `at-stored`, which lets a test tell whether an
// answer's record was kept.
std::string renewedAuth() {
    return R"("auth":{"access_token":"at-renewed","refresh_token":"rt-0","token_type":"Bearer","expiry":1800000000})";
}

class KolvoOperationsTest : public KolvoFixture {
protected:
    void SetUp() override {
        KolvoFixture::SetUp();
        // With a valid record in place no refresh is due, so request counts hold the operation's
        // own traffic only.
        giveToken();
    }
    // Runs one completion-form operation to its end and returns the result. The type R has to be
    // given by the caller, since it can't be deduced from the call.
    template <class R, class Call>
    R call(Call start) {
        // Shared with the callback, so the box stays alive for as long as the client holds the
        // completion.
        auto box = std::make_shared<Box<R>>();
        start([box](const R& r) { box->put(r); });
        return waitFor(box);
    }
    std::shared_ptr<const TestKolvoContext> ctx = TestKolvoContext::make();
};

struct HistoryCase {
    const char* name;
    std::function<void(Kolvo&, Kolvo::ContextPtr, Kolvo::HistoryCompletion)> start;
    std::string method;
    std::string target;
};

// Crosses seven operations with six answers, 42 runs in all, because the history operations must
// treat an answer alike whatever their request looks like.
TEST_F(KolvoOperationsTest, HistoryOperationsSendTheirRequestAndMapTheAnswer) {
    // The targets pin the query items and their order. An absent done flag leaves the item out,
    // true gives done=1 and false gives done=0. The article row passes its own source, so it
    // expects source=talvery where the context would give orvio.
    const HistoryCase cases[] = {
        {"listArticleHistory",
         [](Kolvo& k, auto c, auto h) { k.listArticleHistory(c, "news", HistoryType::article, KolvoSlug::feed, 4, h); },
         "GET", "/kolvo/v2/history/feed/news/article?UID=u1&slug=feed&source=orvio&raw=1&limit=4"},
        {"viewingHistory", [](Kolvo& k, auto c, auto h) { k.viewingHistory(30, c, h); }, "GET",
         "/kolvo/v2/history/video?UID=u1&slug=watchlist&source=orvio&raw=1&limit=30"},
        {"listRecentVideos", [](Kolvo& k, auto c, auto h) { k.listRecentVideos(9, true, c, h); }, "GET",
         "/kolvo/v2/history/video/recent?UID=u1&slug=watchlist&source=orvio&done=1&raw=1&limit=9"},
        {"listVideosForShow", [](Kolvo& k, auto c, auto h) { k.listVideosForShow(c, 1001, std::nullopt, h); }, "GET",
         "/kolvo/v2/history/show/1001?UID=u1&slug=watchlist&source=orvio&raw=1"},
        {"getVideoProgress", [](Kolvo& k, auto c, auto h) { k.getVideoProgress(c, 1001, "HN1", h); }, "GET",
         "/kolvo/v2/history/show/1001/video/HN1?UID=u1&source=orvio&slug=watchlist&raw=1"},
        {"updateVideoProgress", [](Kolvo& k, auto c, auto h) { k.updateVideoProgress(c, 1001, "HN1", 754, false, h); },
         "PATCH", "/kolvo/v2/history/show/1001/video/HN1/progress/754?UID=u1&source=orvio&slug=watchlist&raw=1&done=0"},
        {"addArticleRead",
         [](Kolvo& k, auto c, auto h) { k.addArticleRead(c, "news", 8, SourceSystem::talvery, KolvoSlug::feed, h); },
         "POST", "/kolvo/v2/history/feed/news/article/8?UID=u1&raw=1&source=talvery&slug=feed&done=1"},
    };
    struct AnswerCase {
        Answer answer;
        std::function<void(const HistoryResult&)> check;
    };
    // An empty list is a success, but a missing data member or one incomplete entry fails the
    // whole answer as unable to retrieve history data. A 404 and an empty 204 come back as general
    // errors around a loader error: unlike the deletions, these operations need a body.
    const AnswerCase answers[] = {
        {Answer::json(200, R"({"data":[)" + kEntry + "]," + renewedAuth() + "}"),
         [](const HistoryResult& r) {
             // A failed ASSERT leaves only this lambda, so the request checks after the call still
             // run for the row.
             ASSERT_TRUE(r.has_value());
             ASSERT_EQ(r->size(), 1u);
             EXPECT_EQ(r->front().progress, 60);
         }},
        {Answer::json(200, R"({"data":[]})"), [](const HistoryResult& r) { EXPECT_TRUE(r && r->empty()); }},
        {Answer::json(200, R"({"meta":{}})"),
         [](const HistoryResult& r) { EXPECT_TRUE(!r && r.error().as<KolvoError::UnableToRetrieveHistoryData>()); }},
        {Answer::json(200, R"({"data":[{"uid":"u1"}]})"),
         [](const HistoryResult& r) { EXPECT_TRUE(!r && r.error().as<KolvoError::UnableToRetrieveHistoryData>()); }},
        {Answer::json(404, "{}"),
         [](const HistoryResult& r) {
             ASSERT_FALSE(r);
             ASSERT_TRUE(r.error().wrappedLoaderError());
             EXPECT_TRUE(r.error().wrappedLoaderError()->is404Error());
         }},
        {Answer::status(204),
         [](const HistoryResult& r) {
             ASSERT_FALSE(r);
             ASSERT_TRUE(r.error().wrappedLoaderError());
             EXPECT_TRUE(r.error().wrappedLoaderError()->as<LoaderError::FailedToDecode>());
         }},
    };
    for (const auto& c : cases) {
        for (const auto& a : answers) {
            SCOPED_TRACE(c.name);
            // Leaves one catch-all route and an empty log, so the count and the index 0 below
            // refer to this row's request.
            fake->removeAllRoutes();
            fake->route([](const foundation::URLRequest&) { return true; }, a.answer);
            fake->clearRequests();
            a.check(call<HistoryResult>([&](auto h) { c.start(kolvo(), ctx, h); }));
            // Exactly one also proves that no token request preceded the operation.
            ASSERT_EQ(fake->requestCount(), 1u);
            EXPECT_EQ(fake->requests()[0].httpMethod(), c.method);
            EXPECT_EQ(target(fake->requests()[0]), c.target);
            EXPECT_EQ(fake->requests()[0].value("Authorization"), "Bearer at-stored");
            // Only the first answer carries a record, so that row is the one that can break this.
            // A replaced token would also spoil the Authorization check of the rows after it.
            EXPECT_EQ(kolvo().auth()->accessToken, "at-stored") << "history answers never replace the token";
        }
    }
}

// Runs both deletions through the same answers; the 404 row is the only one whose expected outcome
// depends on the operation.
TEST_F(KolvoOperationsTest, DeletesTreatEmptySuccessAsDoneAndOnlyHistoryTreats404AsDone) {
    struct Case {
        const char* name;
        std::function<void(Kolvo&, Kolvo::ContextPtr, Kolvo::DoneCompletion)> start;
        bool notFoundIsSuccess;
    };
    const Case cases[] = {
        {"deleteHistory", [](Kolvo& k, auto c, auto h) { k.deleteHistory(c, h); }, true},
        {"deleteShow", [](Kolvo& k, auto c, auto h) { k.deleteShow(1001, c, h); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct AnswerCase {
            Answer answer;
            bool success;
        };
        // An empty body passes with either 2xx status, and so does JSON without data. A body that
        // is not JSON fails even with status 200: emptiness is tolerated, undecodable content is
        // not.
        const AnswerCase answers[] = {{Answer::status(204), true},
                                      {Answer::status(200), true},
                                      {Answer::json(200, R"({"meta":{}})"), true},
                                      {Answer::json(200, "not json"), false},
                                      {Answer::json(404, "{}"), c.notFoundIsSuccess},
                                      {Answer::json(500, "{}"), false}};
        for (const auto& a : answers) {
            fake->removeAllRoutes();
            fake->route([](const foundation::URLRequest&) { return true; }, a.answer);
            auto result = call<DoneResult>([&](auto h) { c.start(kolvo(), ctx, h); });
            EXPECT_EQ(result.has_value(), a.success);
            if (!result) {
                // No special case is used for deletions: the undecodable body, the 500 and the
                // watchlist's 404 all arrive as general.
                EXPECT_TRUE(result.error().as<KolvoError::General>());
            }
        }
        // A deletion answer's token record is kept.
        fake->route([](const foundation::URLRequest&) { return true; }, Answer::json(200, "{" + renewedAuth() + "}"));
        ASSERT_TRUE(call<DoneResult>([&](auto h) { c.start(kolvo(), ctx, h); }));
        EXPECT_EQ(kolvo().auth()->accessToken, "at-renewed");
        // Puts the first record back, so the next operation can't pass the renewed-token check on
        // what this one left behind.
        giveToken();
    }
}

// Contrasts with history: here the record inside an answer replaces the stored one, and a 2xx
// answer without data is still a failure.
TEST_F(KolvoOperationsTest, WatchlistOperationsKeepTheAnswersTokenAndRequireData) {
    routePath("/kolvo/v2/saved/watchlist/show", Answer::json(200, R"({"data":[)" + kItem + "]," + renewedAuth() + "}"));
    auto list = call<SavedResult>([&](auto h) { kolvo().listWatchlistShowIds(ctx, h); });
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->front().key, "1001");
    EXPECT_EQ(kolvo().auth()->accessToken, "at-renewed");

    // Valid JSON with status 200 but no data member, so the failure comes from the missing list
    // and not from decoding.
    routePath("/kolvo/v2/saved/watchlist/show/1001", Answer::json(200, R"({"meta":{"count":0}})"));
    auto add = call<SavedResult>([&](auto h) { kolvo().addWatchlistShow(1001, ctx, h); });
    ASSERT_FALSE(add.has_value());
    EXPECT_TRUE(add.error().as<KolvoError::UnableToRetrieveSavedData>());
    // Reads the last request because the listing above is still in the log.
    EXPECT_EQ(target(fake->requests().back()), "/kolvo/v2/saved/watchlist/show/1001?UID=u1&raw=1&source=orvio");
    EXPECT_EQ(fake->requests().back().httpMethod(), "POST");
}

// Covers a success, a failure after the answer, a path that can't be built, and a publisher that
// is built but not subscribed.
TEST_F(KolvoOperationsTest, LiveStreamPublishersWrapEveryFailure) {
    routePath("/kolvo/v2/saved/livestreams/video", Answer::json(200, R"({"data":[]})"));
    routePath("/kolvo/v2/saved/livestreams/video/LIVE1", Answer::json(200, R"({"meta":{}})"));

    // Building on the test's own thread is fine here, since the stored token is valid and there is
    // no refresh to wait for.
    rx::TestSubscriber<std::vector<SavedData>, KolvoError> list(kolvo().listLivestreams(ctx));
    ASSERT_TRUE(runUntil([&] { return list.isCompleted(); }));
    EXPECT_TRUE(list.isFinished());
    ASSERT_EQ(list.valueCount(), 1u);
    EXPECT_TRUE(list.values()[0].empty());

    rx::TestSubscriber<std::vector<SavedData>, KolvoError> add(kolvo().addLivestream("LIVE1", ctx));
    ASSERT_TRUE(runUntil([&] { return add.isCompleted(); }));
    ASSERT_TRUE(add.failure());
    // The publisher wraps the client's own error in a general one, so the cause is one level down;
    // the completion forms deliver the same case bare.
    ASSERT_TRUE(add.failure()->wrappedKolvoError());
    EXPECT_TRUE(add.failure()->wrappedKolvoError()->as<KolvoError::UnableToRetrieveSavedData>());
    EXPECT_EQ(fake->requests().back().httpMethod(), "PATCH");

    // A house number of two dots is refused as a path segment. The failure is present right after
    // subscribing, without running the loop, and its text ends in a space because nothing follows
    // the word resource.
    rx::TestSubscriber<std::vector<SavedData>, KolvoError> unsafe(kolvo().addLivestream("..", ctx));
    ASSERT_TRUE(unsafe.failure());
    EXPECT_EQ(unsafe.failure()->errorDescription(), "Unknown error: Unable to initialize resource ");

    // Built but never subscribed: the token is renewed, no saved-item request is sent. Building waits for the
    // renewal, so it happens off the main thread.
    kolvo().clearAuth();
    // An expiry 3600 seconds ahead is well beyond the 5-second margin, so the new record counts as
    // valid.
    routeToken(Answer::json(200, tokenBody("at-new", now().timeIntervalSince1970() + 3600)));
    fake->clearRequests();
    // The publisher is destroyed with the thread's function, and the join ensures that building,
    // including its wait, is over before the requests are examined.
    std::thread([this] { auto unused = kolvo().listLivestreams(ctx); }).join();
    // Gives a stray saved-item request the chance to appear before the list is compared.
    settle();
    EXPECT_EQ(targets(), std::vector<std::string>{"/kolvo/v2/token?UID=u1&source=orvio"});
}

// Uses inputs that fail while the request is being built: a single dot as a path segment, and
// numbers that JSON can't express.
TEST_F(KolvoOperationsTest, UnbuildableRequestsSendNothing) {
    auto progress = call<HistoryResult>([&](auto h) { kolvo().updateVideoProgress(ctx, 1, ".", 5, false, h); });
    ASSERT_FALSE(progress.has_value());
    EXPECT_EQ(progress.error().errorDescription(), "Unknown error: Unable to allocate dataLoader");

    // NaN has no JSON form, so the dataset can't be turned into a body; infinity, below, fails the
    // same way through the publisher form.
    auto update = call<ProfileResult>([&](auto h) {
        kolvo().updateSubprofile(ctx, Dataset{{"x", std::numeric_limits<double>::quiet_NaN()}}, h);
    });
    ASSERT_FALSE(update.has_value());
    EXPECT_EQ(update.error().errorDescription(), "Unknown error: Unable to allocate dataLoader");
    rx::TestSubscriber<Subprofile, KolvoError> create(
        kolvo().createSubprofile(ctx, Dataset{{"x", std::numeric_limits<double>::infinity()}}));
    ASSERT_TRUE(runUntil([&] { return create.isCompleted(); }));
    EXPECT_EQ(create.failure()->errorDescription(), "Unknown error: Unable to allocate dataLoader");
    settle();
    // Checked once for all three attempts, after settling, so a late request would be counted too.
    EXPECT_EQ(fake->requestCount(), 0u);
}

// Four containers come in and two profiles go out: one of another namespace and one malformed are
// skipped. Unlike history, a bad entry does not fail the list.
TEST_F(KolvoOperationsTest, ProfileListingKeepsProfilesInOrderAndMapsNotFound) {
    routePath("/kolvo/v2/dataset/profile",
              Answer::json(200, R"({"data":[)" + kProfile + R"(,{"uid":"x","namespace":"other","dataset":{}},)" +
                                    R"({"uid":5,"dataset":{}},{"uid":"p2","namespace":"profile","dataset":{}}]})"));
    auto profiles = call<core::Result<std::vector<Subprofile>, KolvoError>>(
        [&](auto h) { kolvo().getSubprofiles(ctx, true, true, h); });
    ASSERT_TRUE(profiles.has_value());
    ASSERT_EQ(profiles->size(), 2u);
    EXPECT_EQ((*profiles)[0].uid(), "p1");
    EXPECT_EQ((*profiles)[1].uid(), "p2");
    // Both flags were set, so they share one include item, private before family.
    EXPECT_EQ(target(fake->requests().back()), "/kolvo/v2/dataset/profile?UID=u1&source=orvio&include=private,family");

    routePath("/kolvo/v2/dataset/profile", Answer::json(404, "{}"));
    rx::TestSubscriber<std::vector<Subprofile>, KolvoError> missing(kolvo().getSubprofiles(ctx));
    ASSERT_TRUE(runUntil([&] { return missing.isCompleted(); }));
    // The 404 is turned into its own bare case, so callers need not unwrap a loader error to
    // recognise it.
    EXPECT_TRUE(missing.failure() && missing.failure()->as<KolvoError::DatasetDoesNotExist>());
}

// Create and update share the rule that the first container of the answer is the result, so an
// empty list is an error even with status 200.
TEST_F(KolvoOperationsTest, CreateAndUpdateReturnTheFirstProfileContainer) {
    const std::string noContainer = R"({"data":[],)" + renewedAuth() + "}";
    routePath("/kolvo/v2/dataset/profile", Answer::json(200, noContainer));

    auto created = call<ProfileResult>([&](auto h) { kolvo().createSubprofile(ctx, {{"isChild", true}}, h); });
    ASSERT_FALSE(created.has_value());
    EXPECT_EQ(created.error().errorDescription(),
              "Unknown error: In Kolvo.createDataset(), POST call to dataset endpoint was successful but response "
              "contained no datasets, where we would expect to receive the dataset just created.");
    EXPECT_EQ(kolvo().auth()->accessToken, "at-renewed") << "the answer's token is kept even so";
    // The body is one form field whose value is percent-encoded JSON: %7B and %7D are the braces,
    // %22 the quotes and %3A the colon, giving {"isChild":true}.
    EXPECT_EQ(testing::text(fake->requests().back().httpBody()), "dataset=%7B%22isChild%22%3Atrue%7D");

    rx::TestSubscriber<Subprofile, KolvoError> published(kolvo().createSubprofile(ctx, {}));
    ASSERT_TRUE(runUntil([&] { return published.isCompleted(); }));
    // The same empty answer as above, but the publisher form puts the unknown error inside a
    // general one.
    ASSERT_TRUE(published.failure() && published.failure()->wrappedKolvoError());
    EXPECT_TRUE(published.failure()->wrappedKolvoError()->as<KolvoError::Unknown>());

    routePath("/kolvo/v2/dataset/profile",
              Answer::json(200, R"({"data":[)" + kProfile + R"(,{"uid":"p9","namespace":"profile","dataset":{}}]})"));
    auto updated = call<ProfileResult>([&](auto h) {
        kolvo().updateSubprofile(ctx, {{"displayName", std::string("R")}}, h);
    });
    ASSERT_TRUE(updated.has_value());
    // Two containers were sent, p1 then p9; the first wins and the second is ignored.
    EXPECT_EQ(updated->uid(), "p1");
    EXPECT_EQ(fake->requests().back().httpMethod(), "PATCH");

    // This container has no namespace. The list operation would skip such an entry, but here it is
    // the expected result, so it is reported as a mismatch with nil as the actual name.
    routePath("/kolvo/v2/dataset/profile", Answer::json(200, R"({"data":[{"uid":"p1","dataset":{}}]})"));
    auto mismatch = call<ProfileResult>([&](auto h) { kolvo().createSubprofile(ctx, {}, h); });
    ASSERT_FALSE(mismatch.has_value());
    EXPECT_EQ(mismatch.error().errorDescription(),
              "Dataset namespace mismatch. Expected: \"profile\". Actual: \"nil\"");
}

TEST_F(KolvoOperationsTest, DeletingAProfileRemovesHistoryThenWatchlistThenDataset) {
    // Requests now stay pending until the test answers them, which makes the order of the three
    // deletions observable.
    fake->setHoldMode(true);
    struct Case {
        const char* name;
        std::vector<Answer> answers;  // history, watchlist, dataset: as many as are asked for
        std::size_t requests;
        bool success;
    };
    // A 404 for history or watchlist lets the sequence go on, while one for the dataset is a
    // failure. A 500 ends the sequence where it occurs: after 1 request for history, after 2 for
    // the watchlist.
    const Case cases[] = {
        {"all deleted", {Answer::json(200, "{}"), Answer::status(204), Answer::json(200, R"({"data":[]})")}, 3, true},
        {"nothing to delete", {Answer::json(404, "{}"), Answer::json(404, "{}"), Answer::status(204)}, 3, true},
        {"history fails", {Answer::json(500, "{}")}, 1, false},
        {"watchlist fails", {Answer::json(200, "{}"), Answer::json(500, "{}")}, 2, false},
        {"dataset fails", {Answer::json(200, "{}"), Answer::json(200, "{}"), Answer::json(404, "{}")}, 3, false},
    };
    // Indexed by step, so a case that stops early compares only its first entries.
    const std::vector<std::string> order = {"DELETE /kolvo/v2/history?UID=u1&source=orvio&slug=watchlist",
                                            "DELETE /kolvo/v2/saved/watchlist?UID=u1&source=orvio",
                                            "DELETE /kolvo/v2/dataset/profile?UID=u1&source=orvio"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake->clearRequests();
        auto box = std::make_shared<Box<DoneResult>>();
        kolvo().deleteSubprofile(ctx, [box](const DoneResult& r) { box->put(r); });
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            // One request at a time: the next starts only once the previous has been answered.
            ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1 && fake->requestCount() == i + 1; }));
            const auto pending = fake->pending()[0];
            EXPECT_EQ(pending.request.httpMethod() + " " + target(pending.request), order[i]);
            ASSERT_TRUE(fake->respond(pending.id, c.answers[i]));
        }
        auto result = waitFor(box);
        // Lets a wrongly started follow-up request show before the count: when history fails the
        // total must remain 1, leaving watchlist and dataset untouched.
        settle();
        EXPECT_EQ(fake->requestCount(), c.requests);
        EXPECT_EQ(result.has_value(), c.success);
    }
}

}  // namespace
}  // namespace restkit::kolvo_test
