#include "net/detail/HostQueue.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "foundation/URL.h"

namespace net::detail {
namespace {

using Ids = std::vector<HostQueue::Id>;

constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

HostKey keyOf(std::uint64_t pool, const char* url) {
    return HostKey::of(pool, *foundation::URL::parse(url));
}

/// One session's host.
HostKey aHost() {
    return keyOf(1, "http://127.0.0.1:8080/");
}

// A key names the pool (session), the scheme, the host and the port, whatever the case and whether the port is
// written; the path, query and credentials do not count.
TEST(HostKeyTest, NamesThePoolSchemeHostAndPort) {
    struct Case {
        std::uint64_t pool;
        const char* url;
        std::uint64_t otherPool;
        const char* otherUrl;
        bool same;
    };
    const Case cases[] = {
        {1, "http://Example.COM/a?q=1", 1, "http://example.com:80/b", true},
        {1, "HTTPS://example.com/", 1, "https://user@example.com:443/x#f", true},
        {1, "http://example.com/", 2, "http://example.com/", false},
        {1, "http://example.com/", 1, "https://example.com/", false},
        {1, "http://example.com:443/", 1, "https://example.com/", false},
        {1, "http://example.com:8080/", 1, "http://example.com:8081/", false},
        {1, "http://example.com/", 1, "http://example.org/", false},
    };
    for (const auto& c : cases) {
        const auto key = keyOf(c.pool, c.url);
        const auto other = keyOf(c.otherPool, c.otherUrl);
        EXPECT_EQ(key == other, c.same) << c.pool << " " << c.url << " / " << c.otherPool << " " << c.otherUrl;
        if (c.same) EXPECT_EQ(HostKeyHash{}(key), HostKeyHash{}(other)) << c.url;
    }
    EXPECT_EQ(keyOf(7, "https://api.example/v1").port, 443);
    EXPECT_EQ(keyOf(7, "http://api.example/v1").port, 80);
}

TEST(HostQueueTest, WaitingTransfersTakeFreedPlacesFirstEnteredFirst) {
    HostQueue queue;
    EXPECT_TRUE(queue.enter(1, aHost(), 2, kNoDeadline));
    EXPECT_TRUE(queue.enter(2, aHost(), 2, kNoDeadline));
    for (HostQueue::Id id = 3; id <= 6; ++id) EXPECT_FALSE(queue.enter(id, aHost(), 2, kNoDeadline)) << id;
    EXPECT_EQ(queue.admit(), Ids{});

    queue.leave(2);
    EXPECT_EQ(queue.admit(), Ids{3});
    queue.leave(1);
    queue.leave(3);
    EXPECT_EQ(queue.admit(), (Ids{4, 5}));
    EXPECT_EQ(queue.admit(), Ids{});
    queue.leave(4);
    queue.leave(5);
    EXPECT_EQ(queue.admit(), Ids{6});
    queue.leave(6);
    EXPECT_TRUE(queue.empty());
}

// A place freed before the waiting transfers are admitted goes to them, not to a transfer that enters meanwhile.
TEST(HostQueueTest, ATransferThatEntersNeverOvertakesTheWaitingOnes) {
    HostQueue queue;
    ASSERT_TRUE(queue.enter(1, aHost(), 1, kNoDeadline));
    ASSERT_FALSE(queue.enter(2, aHost(), 1, kNoDeadline));
    queue.leave(1);
    EXPECT_FALSE(queue.enter(3, aHost(), 1, kNoDeadline));
    EXPECT_EQ(queue.admit(), Ids{2});
}

// Leaving twice (an exchange that ends as it is cancelled) frees one place; a waiting transfer that leaves (a
// cancel) frees none and is never admitted.
TEST(HostQueueTest, EachTransferFreesItsPlaceOnce) {
    HostQueue queue;
    ASSERT_TRUE(queue.enter(1, aHost(), 1, kNoDeadline));
    ASSERT_FALSE(queue.enter(2, aHost(), 1, kNoDeadline));
    ASSERT_FALSE(queue.enter(3, aHost(), 1, kNoDeadline));
    ASSERT_FALSE(queue.enter(4, aHost(), 1, kNoDeadline));
    queue.leave(2);
    EXPECT_EQ(queue.admit(), Ids{});
    queue.leave(1);
    queue.leave(1);
    queue.leave(99);
    EXPECT_EQ(queue.admit(), Ids{3});
    queue.leave(3);
    EXPECT_EQ(queue.admit(), Ids{4});
}

// Each key has places of its own: another session to the same host, or the same session to another port.
TEST(HostQueueTest, EachKeyHasItsOwnPlaces) {
    HostQueue queue;
    const HostKey keys[] = {aHost(), keyOf(2, "http://127.0.0.1:8080/"), keyOf(1, "http://127.0.0.1:8081/")};
    HostQueue::Id id = 1;
    for (const auto& key : keys) {
        EXPECT_TRUE(queue.enter(id++, key, 1, kNoDeadline)) << key.pool << " " << key.port;
        EXPECT_FALSE(queue.enter(id++, key, 1, kNoDeadline)) << key.pool << " " << key.port;
    }
    queue.leave(3);
    EXPECT_EQ(queue.admit(), Ids{4});
}

TEST(HostQueueTest, PlacesBelowOneCountAsOne) {
    HostQueue queue;
    EXPECT_TRUE(queue.enter(1, aHost(), 0, kNoDeadline));
    EXPECT_FALSE(queue.enter(2, aHost(), -3, kNoDeadline));
}

// Waiting transfers whose deadline has come leave their lines; the others keep their turn, and the transfers under
// way are not the queue's to time out.
TEST(HostQueueTest, WaitingTransfersExpireAtTheirDeadlines) {
    HostQueue queue;
    ASSERT_TRUE(queue.enter(1, aHost(), 1, 100));
    ASSERT_FALSE(queue.enter(2, aHost(), 1, 50));
    ASSERT_FALSE(queue.enter(3, aHost(), 1, 80));
    ASSERT_FALSE(queue.enter(4, aHost(), 1, 200));
    EXPECT_EQ(queue.nearestDeadline(), 50);
    EXPECT_EQ(queue.expire(49), Ids{});
    EXPECT_EQ(queue.expire(80), (Ids{2, 3}));
    EXPECT_EQ(queue.nearestDeadline(), 200);
    queue.leave(1);
    EXPECT_EQ(queue.admit(), Ids{4});
    EXPECT_EQ(queue.nearestDeadline(), kNoDeadline);
    EXPECT_EQ(queue.expire(1000), Ids{});
    queue.leave(4);
    EXPECT_TRUE(queue.empty());
}

// A host whose only transfers expired while waiting, with nothing under way, holds nothing.
TEST(HostQueueTest, IsEmptyOnceEveryTransferHasLeftOrExpired) {
    HostQueue queue;
    EXPECT_TRUE(queue.empty());
    ASSERT_TRUE(queue.enter(1, aHost(), 1, kNoDeadline));
    ASSERT_FALSE(queue.enter(2, aHost(), 1, 10));
    EXPECT_FALSE(queue.empty());
    queue.leave(1);
    EXPECT_EQ(queue.expire(10), Ids{2});
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(queue.enter(3, aHost(), 1, kNoDeadline));
}

}  // namespace
}  // namespace net::detail
