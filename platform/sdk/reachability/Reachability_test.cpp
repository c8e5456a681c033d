// Reachability over fake networks (transitions, stop and restart) and over an interface tree.
#include "reachability/Reachability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reachability/FakePathMonitor.h"
#include "reachability/FakeSysClassNet.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"

namespace reachability {
namespace {

// Runs `connectionOf` on bare paths, with no monitor or queue, so a failure here points at the
// mapping rule and not at delivery. The path's description is printed to tell which row failed.
TEST(ConnectionOf, MapsPathsToConnections) {
    struct Case {
        Path path;
        Connection expected;
    };
    // The rows worth care are the mixed and empty ones: eth0 with wwan0 is wifi because cellular
    // has to be the only kind of link, and a satisfied path that lists no interface is still
    // unavailable.
    const std::vector<Case> cases = {
        {FakeNetwork::offline(), Connection::unavailable},
        {{PathStatus::requiresConnection, {}}, Connection::unavailable},
        {FakeNetwork::wifi(), Connection::wifi},
        {FakeNetwork::wired(), Connection::wifi},
        {{PathStatus::satisfied, {{"tun0", InterfaceType::other}}}, Connection::wifi},
        {FakeNetwork::cellular(), Connection::cellular},
        {{PathStatus::satisfied, {{"eth0", InterfaceType::wiredEthernet}, {"wwan0", InterfaceType::cellular}}},
         Connection::wifi},
        {{PathStatus::satisfied, {}}, Connection::unavailable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(connectionOf(c.path), c.expected) << c.path.description();
    }
}

// Collects callbacks as texts in `events`, so a test can compare both their order and the
// connection seen at the time. Nothing arrives until the test runs the main loop with `settle` or
// `advance`.
class ReachabilityTest : public testing_support::MainLoopTest {
protected:
    std::shared_ptr<Reachability> makeReachability(const Reachability::MonitorFactory& factory) {
        auto r = Reachability::make(factory);
        // The callbacks read `connection()` from their argument and not from a captured pointer,
        // which would make the object keep itself alive.
        r->setWhenReachable(
            [this](Reachability& r) { events.push_back(std::string("reachable ") + toString(r.connection())); });
        r->setWhenUnreachable(
            [this](Reachability& r) { events.push_back(std::string("unreachable ") + toString(r.connection())); });
        return r;
    }

    std::shared_ptr<FakeNetwork> network = FakeNetwork::make(FakeNetwork::wifi());
    std::vector<std::string> events;
};

TEST_F(ReachabilityTest, CallsBackForTheFirstPathAndEachChangeOfConnection) {
    auto r = makeReachability(network->monitorFactory());
    // The network is already on Wi-Fi, but without a started notifier no path has been read.
    EXPECT_EQ(r->connection(), Connection::unavailable);
    ASSERT_TRUE(r->startNotifier());
    EXPECT_TRUE(events.empty()) << "callbacks come on the main queue, later";
    settle();
    EXPECT_EQ(events, std::vector<std::string>{"reachable wifi"});

    network->setPath(FakeNetwork::wired());  // another path, the same connection
    settle();
    EXPECT_EQ(events.size(), 1u);

    // Each path is settled before the next is set, so each transition is delivered by itself:
    // three changes after the first path make four events in all.
    network->setPath(FakeNetwork::offline());
    settle();
    network->setPath(FakeNetwork::cellular());
    settle();
    network->setPath(FakeNetwork::wired());
    settle();
    EXPECT_EQ(events, (std::vector<std::string>{"reachable wifi", "unreachable unavailable", "reachable cellular",
                                                "reachable wifi"}));
    EXPECT_EQ(r->connection(), Connection::wifi);
}

TEST_F(ReachabilityTest, StopSilencesAndARestartUsesAFreshMonitor) {
    auto r = makeReachability(network->monitorFactory());
    ASSERT_TRUE(r->startNotifier());
    ASSERT_TRUE(r->startNotifier());  // already running: nothing happens
    settle();
    network->setPath(FakeNetwork::offline());
    r->stopNotifier();  // on the main queue, before the change was delivered
    settle();
    // The offline path was set while the notifier ran, yet it leaves no event because the stop
    // came before the loop ran again.
    EXPECT_EQ(events, std::vector<std::string>{"reachable wifi"});
    EXPECT_FALSE(r->isNotifierRunning());

    ASSERT_TRUE(r->startNotifier());
    settle();
    // The new run reports its first path afresh, and by now that path is the offline one.
    EXPECT_EQ(events, (std::vector<std::string>{"reachable wifi", "unreachable unavailable"}));
    // Three successful starts made two monitors: one for the first start, none for the repeated
    // start, one for the restart.
    EXPECT_EQ(network->monitorsMade(), 2u);
}

// Neither the first path nor the offline change has been delivered when the only owner lets go, so
// both must be dropped.
TEST_F(ReachabilityTest, ReleasingItStopsTheCallbacks) {
    auto r = makeReachability(network->monitorFactory());
    ASSERT_TRUE(r->startNotifier());
    network->setPath(FakeNetwork::offline());
    r.reset();
    settle();
    EXPECT_TRUE(events.empty());
}

TEST_F(ReachabilityTest, AMonitorThatCannotStartIsAnError) {
    auto cancelled = FakePathMonitor::make(FakeNetwork::wifi());
    cancelled->cancel();
    // The factory hands out a monitor that is already cancelled, which is how a start can be made
    // to fail.
    auto r = makeReachability([cancelled] { return cancelled; });
    auto started = r->startNotifier();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), ReachabilityError::unableToStartMonitor);
    EXPECT_FALSE(r->isNotifierRunning());
    // An empty factory fails earlier, in `make`, with null instead of an error from
    // `startNotifier`.
    EXPECT_EQ(Reachability::make(Reachability::MonitorFactory{}), nullptr);
}

TEST_F(ReachabilityTest, FollowsAnInterfaceTree) {
    testing_support::TempDir dir;
    EXPECT_EQ(Reachability::make(Reachability::Options{.root = dir / "missing"}), nullptr);

    FakeSysClassNet tree(dir / "net");
    // The loopback interface stays in the tree throughout, so the later "unreachable" also shows
    // that it does not count as a link.
    tree.add("lo", FakeSysClassNet::loopback());
    tree.add("eth0", FakeSysClassNet::ethernet());
    auto r = Reachability::make(Reachability::Options{.root = tree.root()});
    ASSERT_NE(r, nullptr);
    r->setWhenReachable(
        [this](Reachability& r) { events.push_back(std::string("reachable ") + toString(r.connection())); });
    r->setWhenUnreachable([this](Reachability&) { events.push_back("unreachable"); });
    ASSERT_TRUE(r->startNotifier());
    settle();
    tree.setOperState("eth0", "down");
    advance(5);
    // eth0 is still listed but down, so wwan0 is the one usable link and the result is cellular,
    // not wifi.
    tree.add("wwan0", FakeSysClassNet::cellular());
    advance(5);
    EXPECT_EQ(events, (std::vector<std::string>{"reachable wifi", "unreachable", "reachable cellular"}));
}

}  // namespace
}  // namespace reachability
