// The watchlist toggle as a link, read back from a link, and as the user-data call it stands for.
#include "tvOS/Application/WatchlistState.h"

#include <gtest/gtest.h>

#include <atomic>

#include "net/FakeSession.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio {
namespace {

// Runs both states with both icon sets, since isFromPlayer changes only the image: path, title and
// spoken text must stay the same for a given state.
TEST(WatchlistStateTest, LinksCarryTheActionOffered) {
    struct Case {
        WatchlistState state;
        bool fromPlayer;
        const char* path;
        const char* image;
        const char* title;
        const char* spoken;
    };
    const Case cases[] = {
        {WatchlistState::watched(42), true, "/watchlist/remove", "tick/vector", "Remove from Watchlist",
         "Remove from Watch list"},
        {WatchlistState::watched(42), false, "/watchlist/remove", "playlist_add_tick/vector", "Remove from Watchlist",
         "Remove from Watch list"},
        {WatchlistState::notWatched(42), true, "/watchlist/add", "plus/vector", "Add to Watchlist",
         "Add to Watch list"},
        {WatchlistState::notWatched(42), false, "/watchlist/add", "playlist_add/vector", "Add to Watchlist",
         "Add to Watch list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.image);
        const JEXLink link = c.state.asJEXLink(c.fromPlayer);
        EXPECT_EQ(link.path(), c.path);
        EXPECT_EQ(link.imageResource(), c.image);
        EXPECT_EQ(link.title(), c.title);
        EXPECT_EQ(link.accessibilityText(), c.spoken);
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(link.userInfoAs<std::int64_t>(), nullptr);
        EXPECT_EQ(*link.userInfoAs<std::int64_t>(), 42);
        // The icon plays no part in reading back, so the player link and the ordinary link of show
        // 42 give equal states.
        EXPECT_EQ(asWatchlistState(link), c.state) << "a made link reads back as its state";
    }
}

// Checks the two readers side by side, because they differ: isNotWatchedPath looks at the path
// alone, while asWatchlistState also needs the id.
TEST(WatchlistStateTest, ReadingALinkBackNeedsTheExactPathAndAnIntegerShowId) {
    struct Case {
        const char* name;
        JEXLink link;
        std::optional<WatchlistState> state;
        bool notWatchedPath;
    };
    // The first two rows show the difference: the add path without an integer id counts as a
    // not-watched path, yet gives no state.
    const Case cases[] = {
        {"no user information", JEXLink("/watchlist/add"), std::nullopt, true},
        {"show id as text", JEXLink::withUserInfo("/watchlist/add", std::string("7")), std::nullopt, true},
        {"another case of letters", JEXLink::withUserInfo("/Watchlist/Add", std::int64_t{7}), std::nullopt, false},
        {"another path", JEXLink::withUserInfo("/show/abc", std::int64_t{7}), std::nullopt, false},
        {"add", JEXLink::withUserInfo("/watchlist/add", std::int64_t{7}), WatchlistState::notWatched(7), true},
        {"remove", JEXLink::withUserInfo("/watchlist/remove", std::int64_t{7}), WatchlistState::watched(7), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(asWatchlistState(c.link), c.state);
        EXPECT_EQ(isNotWatchedPath(c.link), c.notWatchedPath);
    }
}

/// The app's user-data manager with a profile as its user.
class WatchlistStateCallTest : public testing::AppManagersTest {
protected:
    // The configuration and the manager with its user are set first, so the base set-up runs with
    // both already in place.
    void SetUp() override {
        config = makeConfiguration();
        kolvo = JEXKolvoManager::make(config);
        kolvo->setUser(KolvoUser{"p-robin", "", ""});
        testing::AppManagersTest::SetUp();
    }
};

TEST_F(WatchlistStateCallTest, TheCallAddsOrRemovesTheShowThroughTheSharedUserDataLayer) {
    restkit::Kolvo::shared().setAuth(restkit::Auth{"at-1", now().addingTimeInterval(3600), "rt-1", "Bearer"});
    // The route ignores the HTTP method, so the add and the remove get the same answer; only the
    // recorded methods tell them apart.
    fake->route(
        [](const foundation::URLRequest& r) { return r.url().path().find("/watchlist/show/7") != std::string::npos; },
        net::FakeSession::Answer::json(
            200,
            R"({"data":[{"source":"orvio","oid":"s1","slug":"watchlist","namespace":"show","key":"7","order":1}]})"));

    std::vector<std::string> methods;
    // The order of the states fixes the expected list: not watched calls add and records POST,
    // then watched calls remove and records DELETE.
    for (const auto& state : {WatchlistState::notWatched(7), WatchlistState::watched(7)}) {
        const auto call = state.asKolvoFunction();
        EXPECT_EQ(call.showId, 7);
        // The flag is shared with the completion, so it outlives this loop pass if the wait below
        // fails, and atomic, so the completion may set it from another thread.
        auto done = std::make_shared<std::atomic<bool>>(false);
        call.function(call.showId, [done](const auto&) { done->store(true); });
        ASSERT_TRUE(runUntil([&] { return done->load(); }));
        // Takes the latest request after the completion has run, so this pass's method is read
        // before the next state sends its own.
        methods.push_back(fake->requests().back().httpMethod());
    }
    EXPECT_EQ(methods, (std::vector<std::string>{"POST", "DELETE"})) << "add, then remove";
    settle();
}

}  // namespace
}  // namespace orvio
