// The user-data client against the local stand-in services, over HTTPS on loopback. The stand-in reads the
// test's virtual clock, so token lifetimes run on it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dispatch/Clock.h"
#include "net/TLSTrust.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/kolvo/KolvoTestSupport.h"
#include "rx/TestSubscriber.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"

namespace restkit::kolvo_test {
namespace {

using testing::Box;
using HistoryResult = core::Result<std::vector<HistoryData>, KolvoError>;
using SavedResult = core::Result<std::vector<SavedData>, KolvoError>;
using DoneResult = core::Result<core::Void, KolvoError>;
using ProfileResult = core::Result<Subprofile, KolvoError>;
using ProfilesResult = core::Result<std::vector<Subprofile>, KolvoError>;

// Runs the shared client against one server per suite. Each test starts with the server's state
// reset and no token held, then uses call for callback methods and first for publishers; both
// drive the main loop until an answer arrives.
class KolvoServicesTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        options.seed = 7;
        options.clock = [] { return dispatch::now().timeIntervalSince1970(); };
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    // The server is checked again before use, because server_ is dereferenced on the next line and
    // would be null if the suite's start had failed.
    void SetUp() override {
        MainLoopTest::SetUp();
        ASSERT_NE(server_, nullptr);
        server_->control().reset();
        // The client is shared by the whole process, so a token left by an earlier test would
        // otherwise be reused here.
        kolvo().clearAuth();
    }
    // Pending work is settled before the token is cleared; in the reverse order a late answer
    // could store a token again.
    void TearDown() override {
        settle();
        kolvo().clearAuth();
        MainLoopTest::TearDown();
    }

    static Kolvo& kolvo() { return Kolvo::shared(); }
    // The uid decides whose data a call touches, so acting as another profile means passing
    // another context, not another client.
    std::shared_ptr<const TestKolvoContext> context(const std::string& uid) const {
        return std::make_shared<const TestKolvoContext>(uid, server_->origin() + "/kolvo/");
    }
    // R has to be named by the caller, since it can't be deduced from the generic callback; Start
    // is deduced.
    template <class R, class Start>
    R call(Start start) {
        // The callback shares ownership of the box, so an answer arriving after the wait has given
        // up still writes to live memory.
        auto box = std::make_shared<Box<R>>();
        start([box](const R& r) { box->put(r); });
        EXPECT_TRUE(runUntil([&] { return box->count() >= 1; }));
        return box->at(0);
    }
    // Expects a stream that either fails or completes with exactly one value. The failure is
    // examined first, because a failed stream need not hold a value to read.
    template <class T>
    core::Result<T, KolvoError> first(const rx::Publisher<T, KolvoError>& publisher) {
        rx::TestSubscriber<T, KolvoError> subscriber(publisher);
        EXPECT_TRUE(runUntil([&] { return subscriber.isCompleted(); }));
        if (auto failure = subscriber.failure()) return core::fail(*failure);
        EXPECT_EQ(subscriber.valueCount(), 1u);
        return subscriber.values().at(0);
    }

    /// The statuses the stand-in answered to the deletes under the path prefix, in order.
    static std::vector<int> deleteStatuses(std::string_view prefix) {
        std::vector<int> statuses;
        for (const auto& request : server_->control().requests(prefix)) {
            // Reads and updates share these path prefixes, so the method has to be filtered as
            // well.
            if (request.method == "DELETE") statuses.push_back(request.status);
        }
        return statuses;
    }

    static inline testing_support::LocalServicesPtr server_;
};

// Follows one new profile through its whole life within a seeded family of three, so the final
// count must be back at three.
TEST_F(KolvoServicesTest, ProfilesAreCreatedListedUpdatedAndDeleted) {
    const auto account = context("acct-family");
    auto listed = first(kolvo().getSubprofiles(account, true, true));
    ASSERT_TRUE(listed.has_value()) << listed.error().errorDescription();
    ASSERT_EQ(listed->size(), 3u);  // Alex, Robin, Sky
    EXPECT_EQ((*listed)[0].displayName(), "Alex");
    EXPECT_EQ((*listed)[1].displayName(), "Robin");
    EXPECT_TRUE((*listed)[1].isChild());
    EXPECT_EQ((*listed)[1].birthYear(), 2019);
    EXPECT_EQ((*listed)[2].displayName(), "Sky");
    EXPECT_EQ((*listed)[2].channelFilter(), "jex3,jex4wumbly");
    EXPECT_FALSE((*listed)[2].created()) << "Sky's container has no creation date";

    auto created = first(kolvo().createSubprofile(
        account, Dataset{{"displayName", std::string("Kit & Co")}, {"isChild", false}, {"avatarId", std::int64_t{4}}}));
    ASSERT_TRUE(created.has_value()) << created.error().errorDescription();
    EXPECT_EQ(created->displayName(), "Kit & Co");
    EXPECT_EQ(created->parentUid(), "acct-family");

    // Updates and deletion take no profile id: they act on the uid of the context, so the new
    // profile needs a context of its own.
    const auto profile = context(created->uid());
    auto updated = call<ProfileResult>([&](auto done) {
        kolvo().updateSubprofile(
            profile, created->makeModifiedDataset("Kit", std::nullopt, std::nullopt, 7, std::nullopt, std::nullopt),
            done);
    });
    ASSERT_TRUE(updated.has_value()) << updated.error().errorDescription();
    EXPECT_EQ(updated->displayName(), "Kit");
    EXPECT_EQ(updated->avatarId(), 7);
    // Equality holds although the display name has changed from "Kit & Co" to "Kit", so comparing
    // profiles does not detect edited fields. The name and avatar are therefore checked separately
    // above.
    EXPECT_EQ(*updated, *created);

    // A profile without history: the history deletion's 404 means nothing to delete.
    auto deleted = call<DoneResult>([&](auto done) { kolvo().deleteSubprofile(profile, done); });
    ASSERT_TRUE(deleted.has_value()) << deleted.error().errorDescription();
    // The stand-in answers a delete with 204 and no body: the client's empty answer is a success.
    EXPECT_EQ(deleteStatuses("/kolvo/v2/dataset/profile"), std::vector<int>{204});
    auto after = call<ProfilesResult>([&](auto done) { kolvo().getSubprofiles(account, false, true, done); });
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->size(), 3u);

    // Asking as the deleted profile itself yields a specific error rather than an empty list.
    auto gone = first(kolvo().getSubprofiles(profile));
    ASSERT_FALSE(gone.has_value());
    EXPECT_TRUE(gone.error().as<KolvoError::DatasetDoesNotExist>());
}

// The video is stored as "hrbl0104" and read back as "HRBL0104", so the lookup must ignore case,
// while the listed key keeps the lower-case form.
TEST_F(KolvoServicesTest, ProgressAndHistoryRoundTrip) {
    const auto robin = context("p-robin");
    auto saved =
        call<HistoryResult>([&](auto done) { kolvo().updateVideoProgress(robin, 1001, "hrbl0104", 321, false, done); });
    ASSERT_TRUE(saved.has_value()) << saved.error().errorDescription();
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ(saved->front().progress, 321);
    ASSERT_TRUE(saved->front().lastAccessed);
    // The service stamps the entry from the same virtual clock as the test, which is why a
    // tolerance of one second is enough.
    EXPECT_NEAR(saved->front().lastAccessed->timeIntervalSince1970(), now().timeIntervalSince1970(), 1.0);

    auto progress = call<HistoryResult>([&](auto done) { kolvo().getVideoProgress(robin, 1001, "HRBL0104", done); });
    ASSERT_TRUE(progress.has_value());
    ASSERT_EQ(progress->size(), 1u);
    EXPECT_EQ(progress->front().progress, 321);

    auto recent = call<HistoryResult>([&](auto done) { kolvo().listRecentVideos(5, false, robin, done); });
    ASSERT_TRUE(recent.has_value());
    ASSERT_EQ(recent->size(), 1u);
    EXPECT_EQ(recent->front().key, "hrbl0104");

    ASSERT_TRUE(call<DoneResult>([&](auto done) { kolvo().deleteHistory(robin, done); }).has_value());
    EXPECT_EQ(deleteStatuses("/kolvo/v2/history"), std::vector<int>{204});
    // An empty history is a successful answer with no entries, not an error.
    auto empty = call<HistoryResult>([&](auto done) { kolvo().viewingHistory(5, robin, done); });
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(call<DoneResult>([&](auto done) { kolvo().deleteHistory(robin, done); }).has_value())
        << "nothing left to delete still succeeds";
    // The log keeps both deletes. The second was answered with 404, which the client reports as
    // success, so deleting history can be repeated.
    EXPECT_EQ(deleteStatuses("/kolvo/v2/history"), (std::vector<int>{204, 404}));
}

TEST_F(KolvoServicesTest, WatchlistAndLiveStreamsAddAndRemove) {
    const auto account = context("acct-family");
    auto added = call<SavedResult>([&](auto done) { kolvo().addWatchlistShow(2002, account, done); });
    ASSERT_TRUE(added.has_value()) << added.error().errorDescription();
    auto keys = [](const std::vector<SavedData>& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item.key);
        return out;
    };
    // The answer to an addition is the whole list, with the new show ahead of the seeded 1001.
    EXPECT_EQ(keys(*added), (std::vector<std::string>{"2002", "1001"}));

    ASSERT_TRUE(call<DoneResult>([&](auto done) { kolvo().deleteShow(1001, account, done); }).has_value());
    EXPECT_EQ(deleteStatuses("/kolvo/v2/saved/watchlist"), std::vector<int>{204});
    auto listed = call<SavedResult>([&](auto done) { kolvo().listWatchlistShowIds(account, done); });
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(keys(*listed), std::vector<std::string>{"2002"});

    ASSERT_TRUE(first(kolvo().addLivestream("LIVE1", account)).has_value());
    auto streams = first(kolvo().listLivestreams(account));
    ASSERT_TRUE(streams.has_value());
    // The watchlist still holds 2002 at this point, so finding just LIVE1 shows that the two lists
    // are kept apart.
    EXPECT_EQ(keys(*streams), std::vector<std::string>{"LIVE1"});
}

// Walks one token through issue, renewal by an answer and renewal by refresh token. Each step
// moves the virtual clock and then makes an ordinary list call to trigger the client's token
// handling.
TEST_F(KolvoServicesTest, TokensExpireAndAreRenewed) {
    const auto account = context("acct-family");
    auto list = [&] { return call<SavedResult>([&](auto done) { kolvo().listWatchlistShowIds(account, done); }); };
    ASSERT_TRUE(list().has_value());
    // Copied, because later calls replace the client's record and the old values are needed for
    // comparison.
    const Auth issued = *kolvo().auth();
    // The expiry is counted from the whole second: at 1000.7 the token runs out at 4600, not
    // 4600.7.
    EXPECT_DOUBLE_EQ(issued.expiry.timeIntervalSince1970(), std::floor(now().timeIntervalSince1970()) + 3600);

    // Within the service's renewal window a data answer brings a new access token.
    advance(3600 - 600);
    ASSERT_TRUE(list().has_value());
    const Auth renewedByAnswer = *kolvo().auth();
    // Just the access token is replaced by the answer; the refresh token stays the same and
    // remains usable for the next renewal.
    EXPECT_NE(renewedByAnswer.accessToken, issued.accessToken);
    EXPECT_EQ(renewedByAnswer.refreshToken, issued.refreshToken);

    // Once it has run out, the client renews it with its refresh token before the request.
    advance(3600);
    ASSERT_TRUE(list().has_value());
    const Auth renewed = *kolvo().auth();
    EXPECT_NE(renewed.accessToken, renewedByAnswer.accessToken);
    EXPECT_GT(renewed.expiry, now());

    // An account that must consent again is refused a token.
    kolvo().clearAuth();
    auto refused = list();
    ASSERT_TRUE(refused.has_value()) << "the family's token is fetched again";
    // Without this the client would still hold the family's token, and the next call might not
    // have to ask for one.
    kolvo().clearAuth();
    auto reconsent =
        call<SavedResult>([&](auto done) { kolvo().listWatchlistShowIds(context("acct-reconsent"), done); });
    ASSERT_FALSE(reconsent.has_value());
    EXPECT_TRUE(reconsent.error().as<KolvoError::AccountReconsentRequired>());
}

}  // namespace
}  // namespace restkit::kolvo_test
