/*
 * Drives the Wi-Fi flag through a fake network, first on an instance of its own and then on the
 * one the app environment installs. Paths arrive on a background queue, so the tests wait for the
 * flag to change instead of reading it straight after setting a path.
 */
#include "shared/Core/JEXReachability.h"

#include <gtest/gtest.h>

#include "reachability/FakePathMonitor.h"
#include "shared/Testing/AppTest.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

class JEXReachabilityTest : public testing_support::MainLoopTest {};

TEST_F(JEXReachabilityTest, TheFlagFollowsTheLatestPath) {
    using reachability::FakeNetwork;
    auto network = FakeNetwork::make(FakeNetwork::offline());
    auto wifiAndWired = FakeNetwork::wifi();
    // Wi-Fi beside another interface still counts as using Wi-Fi.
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
    reachable->start();
    // The network starts offline, so this holds even if the first path has already been delivered.
    EXPECT_FALSE(reachable->isUsingWiFi()) << "false until the first path";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the opposite answer, so that each path has to change the flag.
        network->setPath(c.expected ? FakeNetwork::offline() : FakeNetwork::wifi());
        // Waiting here proves that the opposite answer was applied; otherwise the check after the
        // next path could pass on a value left from the previous case.
        ASSERT_TRUE(runUntil([&] { return reachable->isUsingWiFi() == !c.expected; }));
        network->setPath(c.path);
        EXPECT_TRUE(runUntil([&] { return reachable->isUsingWiFi() == c.expected; }));
        settle();
        // Checked again after settling, to catch a late update that flips the flag back.
        EXPECT_EQ(reachable->isUsingWiFi(), c.expected);
    }
}

/// The environment's instance over a monitor of a Wi-Fi network.
class SharedReachabilityTest : public testing::AppTest {
protected:
    // `network` is ready here although it is declared below, because member initializers run
    // before the constructor's body.
    SharedReachabilityTest() { reachability = JEXReachability::make(network->makeMonitor()); }
    std::shared_ptr<reachability::FakeNetwork> network =
        reachability::FakeNetwork::make(reachability::FakeNetwork::wifi());
};

TEST_F(SharedReachabilityTest, TheSharedInstanceIsTheEnvironmentsAndStartsOnce) {
    EXPECT_EQ(JEXReachability::shared(), reachability);
    EXPECT_FALSE(reachability->pathMonitor()->isStarted()) << "the app coordinator starts it";
    JEXReachability::shared()->start();
    JEXReachability::shared()->start();
    EXPECT_TRUE(reachability->pathMonitor()->isStarted());
    EXPECT_TRUE(runUntil([] { return JEXReachability::shared()->isUsingWiFi(); }));
    // The fixture made the one monitor; two starts through the shared instance must reuse it.
    EXPECT_EQ(network->monitorsMade(), 1u);
}

}  // namespace
}  // namespace orvio
