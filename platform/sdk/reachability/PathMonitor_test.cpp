// The path monitor over interface trees the tests make: what counts as a usable interface and of which kind, and
// how readings turn into updates (first path, changes only, on the given queue, on the clock's 5-second beat).
#include "reachability/PathMonitor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dispatch/Queue.h"
#include "reachability/FakeSysClassNet.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"

namespace reachability {
namespace {

using Tree = FakeSysClassNet;

// Checks the reader first and the monitor after it. The reader tests build small trees on disk,
// one per table row here, and compare the description of the resulting path, which covers status,
// kind and order in one string. The monitor tests share a fixture with one tree and a list of
// received updates; they edit the tree, move the clock with advance and then look at the list.
// Calls to settle let queued work run before the first updates are checked.
TEST(ReadInterfaces, ClassifiesTheEntriesOfATree) {
    struct Entry {
        std::string name;
        Tree::Entry entry;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* expected;
    };
    // Neither the flags nor the type parse as numbers, so both count as absent. The state "up"
    // still makes the interface usable, and with no sign of its kind it is classed as other.
    const Tree::Entry garbled = Tree::entry("up", "zz", "ether");
    // The state is "unknown", so the flags decide: 0x1041 contains up (0x1) and running (0x40),
    // while 0x1000 below contains neither.
    const Tree::Entry tunnel = Tree::entry("unknown", "0x1041", "65534");
    const Tree::Entry tunnelDown = Tree::entry("unknown", "0x1000", "65534");
    // Starts from a Wi-Fi entry that is down and changes just the state, so the wireless signs
    // stay in place.
    Tree::Entry dormantWifi = Tree::wifi(false);
    dormantWifi.operstate = "dormant";
    // Has no flags or type, which leaves the name "lo" as the only sign of loopback; being "up",
    // it would otherwise be listed.
    Tree::Entry nameOnlyLoopback;
    nameOnlyLoopback.operstate = "up";
    // The last row still gets a directory and a uevent file from add. Its missing state is taken
    // as "unknown" and its missing flags as 0, so it is down.
    const std::vector<Case> cases = {
        {"an empty tree", {}, "unsatisfied []"},
        {"loopback alone", {{"lo", Tree::loopback()}}, "unsatisfied []"},
        {"a loopback by name only", {{"lo", nameOnlyLoopback}}, "unsatisfied []"},
        {"wired Ethernet", {{"lo", Tree::loopback()}, {"eth0", Tree::ethernet()}}, "satisfied [eth0 wiredEthernet]"},
        {"Wi-Fi", {{"wlan0", Tree::wifi()}}, "satisfied [wlan0 wifi]"},
        {"a modem", {{"wwan0", Tree::cellular()}}, "satisfied [wwan0 cellular]"},
        {"a bridge", {{"docker0", Tree::bridge()}}, "satisfied [docker0 other]"},
        {"a tunnel up without an operational state", {{"tun0", tunnel}}, "satisfied [tun0 other]"},
        {"a tunnel administratively down", {{"tun0", tunnelDown}}, "unsatisfied []"},
        {"interfaces down", {{"eth0", Tree::ethernet(false)}, {"wlan0", Tree::wifi(false)}}, "unsatisfied []"},
        {"one of two up, listed by name",
         {{"wlan0", Tree::wifi()}, {"eth1", Tree::ethernet(false)}, {"eth0", Tree::ethernet()}},
         "satisfied [eth0 wiredEthernet, wlan0 wifi]"},
        {"Wi-Fi still associating", {{"wlan0", dormantWifi}}, "requiresConnection []"},
        {"unreadable attributes", {{"eth9", garbled}}, "satisfied [eth9 other]"},
        {"an entry without any attribute", {{"eth0", Tree::Entry{}}}, "unsatisfied []"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each row keeps the entries of one case out of the next.
        testing_support::TempDir dir;
        Tree tree(dir / "net");
        for (const auto& e : c.entries) tree.add(e.name, e.entry);
        EXPECT_EQ(readInterfaces(tree.root()).description(), c.expected);
    }
}

TEST(ReadInterfaces, AMissingTreeOrStrayFilesGiveNoInterfaces) {
    testing_support::TempDir dir;
    // Path{} is unsatisfied with no interfaces, the same value an empty tree gives.
    EXPECT_EQ(readInterfaces(dir / "absent"), Path{});
    Tree tree(dir / "net");
    // A plain file among the entries must be skipped, since only directories are read as
    // interfaces.
    std::ofstream(tree.root() / "bonding_masters") << "\n";
    EXPECT_EQ(readInterfaces(tree.root()), Path{});
    // Here the root itself is a file, so opening it as a directory fails and the default path
    // comes back.
    EXPECT_EQ(readInterfaces(tree.root() / "bonding_masters"), Path{});
}

TEST(PathValues, UsesInterfaceTypeLooksAtTheAvailableInterfaces) {
    const Path path{PathStatus::satisfied, {{"eth0", InterfaceType::wiredEthernet}, {"wlan0", InterfaceType::wifi}}};
    EXPECT_TRUE(path.usesInterfaceType(InterfaceType::wifi));
    EXPECT_TRUE(path.usesInterfaceType(InterfaceType::wiredEthernet));
    EXPECT_FALSE(path.usesInterfaceType(InterfaceType::cellular));
    EXPECT_FALSE(path.usesInterfaceType(InterfaceType::loopback));
}

// Gives each test a tree with loopback and one wired interface that is up, so the first path is
// satisfied through eth0.
class PathMonitorTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        tree.add("lo", Tree::loopback());
        tree.add("eth0", Tree::ethernet());
    }

    std::shared_ptr<PathMonitor> startMonitor(dispatch::Queue queue = dispatch::Queue::main()) {
        auto monitor = PathMonitor::make(tree.root());
        // The handler captures the fixture and appends to its list without a lock, which suits the
        // default main queue that the tests also run on.
        monitor->setPathUpdateHandler([this](const Path& path) { updates.push_back(path.description()); });
        monitor->start(std::move(queue));
        return monitor;
    }

    // Declared before the tree because members are initialised in order and the tree's root lies
    // inside this directory.
    testing_support::TempDir dir;
    Tree tree{dir / "sys" / "class" / "net"};
    std::vector<std::string> updates;
};

TEST_F(PathMonitorTest, DeliversTheFirstPathThenChangesOnlyEveryFiveSeconds) {
    auto monitor = startMonitor();
    // Even the first reading goes through the reader queue and then the handler's queue, so
    // nothing can arrive before start returns.
    EXPECT_TRUE(updates.empty()) << "never inline";
    settle();
    EXPECT_EQ(updates, std::vector<std::string>{"satisfied [eth0 wiredEthernet]"});
    EXPECT_EQ(monitor->currentPath().description(), "satisfied [eth0 wiredEthernet]");

    advance(15);  // three readings, nothing changed
    EXPECT_EQ(updates.size(), 1u);

    tree.setOperState("eth0", "down");
    // The clock stands at 15 s here, so this moves it to 19.9 s and the changed state has not been
    // read yet.
    advance(4.9);  // the next reading is at 20 s
    EXPECT_EQ(updates.size(), 1u);
    advance(0.1);
    EXPECT_EQ(updates.back(), "unsatisfied []");

    // Added at 20 s and seen by the reading at 25 s; eth0 is still down, so Wi-Fi is listed alone.
    tree.add("wlan0", Tree::wifi());  // appears
    advance(5);
    EXPECT_EQ(updates.back(), "satisfied [wlan0 wifi]");

    tree.add("lo", Tree::loopback(false));  // loopback changes are not path changes
    advance(5);
    EXPECT_EQ(updates.size(), 3u);

    // Both edits fall between the readings at 30 s and 35 s, so they arrive as one update, with no
    // intermediate path listing both interfaces.
    tree.setOperState("eth0", "up");
    tree.remove("wlan0");  // disappears in the same interval
    advance(5);
    EXPECT_EQ(updates, (std::vector<std::string>{"satisfied [eth0 wiredEthernet]", "unsatisfied []",
                                                 "satisfied [wlan0 wifi]", "satisfied [eth0 wiredEthernet]"}));
}

TEST_F(PathMonitorTest, UpdatesRunOnTheGivenQueue) {
    auto queue = dispatch::SerialQueue::make("path-updates");
    // Gets one element per update, true when the handler ran on the serial queue given to start.
    std::vector<bool> onQueue;
    auto monitor = PathMonitor::make(tree.root());
    monitor->setPathUpdateHandler([&](const Path&) { onQueue.push_back(queue.isCurrent()); });
    monitor->start(queue);
    settle();
    // Removing the only usable interface changes the path, which brings the second update after
    // the first one from settle.
    tree.remove("eth0");
    advance(5);
    EXPECT_EQ(onQueue, (std::vector<bool>{true, true}));
}

TEST_F(PathMonitorTest, CancelSilencesUpdatesAndStopsReading) {
    auto monitor = startMonitor();
    tree.remove("eth0");
    monitor->cancel();  // on the handler's queue, before the first update ran
    settle();
    // Spans six polling intervals, enough to show a reading still booked after the cancel.
    advance(30);
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(monitor->isCancelled());
    monitor->start(dispatch::Queue::main());  // a cancelled monitor does not start again
    advance(10);
    EXPECT_TRUE(updates.empty());
}

TEST_F(PathMonitorTest, StartsOnceAndStopsWhenReleased) {
    auto monitor = startMonitor();
    // The second call must return before begin; otherwise a second chain of readings would run
    // beside the first.
    monitor->start(dispatch::Queue::main());
    settle();
    EXPECT_EQ(updates.size(), 1u);

    // Drops the test's only reference. Queued readings hold weak ones, so the monitor goes away
    // and the removal of eth0 is not reported.
    monitor.reset();
    tree.remove("eth0");
    advance(10);
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(PathMonitorTest, BeforeStartThePathIsUnsatisfiedAndNothingIsRead) {
    auto monitor = PathMonitor::make(tree.root());
    // Two polling intervals pass without a start, and the current path keeps its default although
    // eth0 is up in the tree.
    advance(10);
    EXPECT_EQ(monitor->currentPath(), Path{});
    EXPECT_FALSE(monitor->isStarted());
}

}  // namespace
}  // namespace reachability
