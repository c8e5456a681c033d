#include "shared/Core/JEXReachability.h"

#include <gtest/gtest.h>

#include "reachability/FakePathMonitor.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

class JEXReachabilityTest : public testing_support::MainLoopTest {};

TEST_F(JEXReachabilityTest, TheFlagFollowsTheLatestPath) {
    using reachability::FakeNetwork;
    auto network = FakeNetwork::make(FakeNetwork::offline());
    auto wifiAndWired = FakeNetwork::wifi();
    wifiAndWired.availableInterfaces.push_back({"eth0", reachability::InterfaceType::wiredEthernet});
    auto waiting = FakeNetwork::wifi();
    waiting.status = reachability::PathStatus::requiresConnection;
    struct Case {
        const char* name;
        reachability::Path path;
        bool expected;
    };
    const Case cases[] = {
        {"Wi-Fi", FakeNetwork::wifi(), true},         {"Wi-Fi lost, wired Ethernet", FakeNetwork::wired(), false},
        {"Wi-Fi and Ethernet", wifiAndWired, true},   {"offline", FakeNetwork::offline(), false},
        {"Wi-Fi back", FakeNetwork::wifi(), true},    {"Wi-Fi still associating", waiting, false},
        {"cellular", FakeNetwork::cellular(), false},
    };
    auto reachable = JEXReachability::make(network->makeMonitor());
    EXPECT_FALSE(reachable->isUsingWiFi()) << "false until the first path";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the opposite answer, so that each path has to change the flag.
        network->setPath(c.expected ? FakeNetwork::offline() : FakeNetwork::wifi());
        ASSERT_TRUE(runUntil([&] { return reachable->isUsingWiFi() == !c.expected; }));
        network->setPath(c.path);
        EXPECT_TRUE(runUntil([&] { return reachable->isUsingWiFi() == c.expected; }));
        settle();
        EXPECT_EQ(reachable->isUsingWiFi(), c.expected);
    }
}

TEST_F(JEXReachabilityTest, TheSharedInstanceIsMadeOnceAndStarted) {
    auto network = reachability::FakeNetwork::make(reachability::FakeNetwork::wifi());
    auto installed = JEXReachability::overrideForTest(JEXReachability::make(network->makeMonitor()));
    EXPECT_EQ(JEXReachability::shared(), JEXReachability::shared());
    EXPECT_TRUE(JEXReachability::shared()->pathMonitor()->isStarted());
    EXPECT_TRUE(runUntil([] { return JEXReachability::shared()->isUsingWiFi(); }));
}

}  // namespace
}  // namespace orvio
