// Accessibility posts and their log, the flags and their notifications; the device's identity and version.
#include <gtest/gtest.h>

#include "foundation/NotificationCenter.h"
#include "foundation/ProcessInfo.h"
#include "testing/MainLoopTest.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Device.h"
#include "ui/toolkit/TestSeams.h"

namespace ui {
namespace {

// The log and flags belong to the whole process, so they are reset on both sides of a test: before
// it, against what earlier tests left, and after it, so nothing leaks into later ones. The base
// fixture is set up first and torn down last, which keeps the main loop's support in place during
// both resets.
class AccessibilityTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        testing::resetAccessibility();
    }
    void TearDown() override {
        testing::resetAccessibility();
        MainLoopTest::TearDown();
    }
};

// Posts one argument of every kind the variant can hold (text, attributed text, nothing, element)
// and reads them back in posting order, so each log index below matches a call.
TEST_F(AccessibilityTest, EveryPostIsLoggedWithTheClockTime) {
    Accessibility::post(AccessibilityNotification::screenChanged, std::string("Home"));
    // Moves the clock between the first two posts, so their logged times must differ by exactly
    // 2.5 seconds.
    advance(2.5);
    AttributedString queued("Loading finished");
    // The range covers the full length because queued() wants the flag on every run.
    queued.addAttribute(AttributeKey::speechQueueAnnouncement, true, TextRange{0, queued.length()});
    Accessibility::post(AccessibilityNotification::announcement, queued);
    Accessibility::post(AccessibilityNotification::announcement, std::string("Now"));
    Accessibility::post(AccessibilityNotification::layoutChanged);
    // An element stand-in: only its identity and lifetime matter here (views come with the view library).
    auto owner = std::make_shared<int>(0);
    // The aliasing constructor shares owner's reference count while exposing the address as a View
    // pointer. No View exists there, so the pointer may be compared but must not be dereferenced.
    std::shared_ptr<View> element(owner, reinterpret_cast<View*>(owner.get()));
    Accessibility::post(AccessibilityNotification::layoutChanged, std::weak_ptr<View>(element));

    const auto log = testing::accessibilityLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].kind, AccessibilityNotification::screenChanged);
    EXPECT_EQ(log[0].text(), "Home");
    EXPECT_EQ(log[0].time.timeIntervalSince1970(), kStartSeconds);
    EXPECT_EQ(log[1].time.timeIntervalSince1970(), kStartSeconds + 2.5);
    EXPECT_EQ(log[1].text(), "Loading finished");
    EXPECT_TRUE(log[1].queued());
    EXPECT_FALSE(log[2].queued()) << "plain text is spoken at once";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(log[3].argument));
    EXPECT_EQ(log[4].element(), element);
    // Both pointers share one count, so the weak reference in the log expires only after both are
    // reset.
    element.reset();
    owner.reset();
    EXPECT_EQ(testing::accessibilityLog()[4].element(), nullptr) << "the log does not keep elements alive";

    testing::clearAccessibilityLog();
    EXPECT_TRUE(testing::accessibilityLog().empty());
}

// Checks the defaults first, then that a setter notifies only when the value really changes. Each
// flag is moved away from its default: autoplay starts on, the other two start off.
TEST_F(AccessibilityTest, FlagsHaveDefaultsAndPostTheirNotificationOnChange) {
    EXPECT_FALSE(Accessibility::isVoiceOverRunning());
    EXPECT_FALSE(Accessibility::isReduceMotionEnabled());
    EXPECT_TRUE(Accessibility::isVideoAutoplayEnabled());

    std::vector<std::string> received;
    auto center = foundation::NotificationCenter::defaultCenter();
    std::vector<foundation::NotificationObserver> observers;
    for (const char* name : {Accessibility::kVoiceOverStatusDidChange, Accessibility::kReduceMotionStatusDidChange,
                             Accessibility::kVideoAutoplayStatusDidChange}) {
        observers.push_back(
            center->addObserver(name, [&](const foundation::Notification& n) { received.push_back(n.name); }));
    }
    testing::setVideoAutoplayEnabled(false);
    testing::setVideoAutoplayEnabled(false);  // no change, no notification
    testing::setVoiceOverRunning(true);
    testing::setReduceMotionEnabled(true);
    EXPECT_FALSE(Accessibility::isVideoAutoplayEnabled());
    EXPECT_TRUE(Accessibility::isVoiceOverRunning());
    EXPECT_TRUE(Accessibility::isReduceMotionEnabled());
    // Three names for four setter calls, in call order, because the repeated autoplay call adds
    // none. The names are spelled out instead of using the constants, so a changed constant fails
    // here.
    EXPECT_EQ(received, (std::vector<std::string>{"UIAccessibilityVideoAutoplayStatusDidChangeNotification",
                                                  "UIAccessibilityVoiceOverStatusDidChangeNotification",
                                                  "UIAccessibilityReduceMotionStatusDidChangeNotification"}));
}

// Needs only the main loop support; these tests touch no accessibility state.
class DeviceTest : public testing_support::MainLoopTest {};

// Puts an identity into a process object of its own and expects Device to report the same model,
// name and vendor identifier.
TEST_F(DeviceTest, ATelevisionWhoseIdentityComesFromTheProcess) {
    auto process = foundation::ProcessInfo::make();
    foundation::DeviceIdentity identity;
    identity.model = "Apple TV 4K";
    identity.name = "Living Room";
    identity.vendorIdentifier = "0A1B2C3D-0000-4000-8000-00000000000F";
    process->setDeviceIdentity(identity);
    // Held in a named variable so that it lives through the checks below; an unnamed temporary
    // would end at this statement.
    auto scoped = foundation::ProcessInfo::overrideForTest(process);

    const Device& device = Device::current();
    EXPECT_EQ(device.userInterfaceIdiom(), UserInterfaceIdiom::tv);
    EXPECT_EQ(device.systemName(), "tvOS");
    EXPECT_EQ(device.systemVersion(), "17.0");
    EXPECT_EQ(device.model(), "Apple TV 4K");
    EXPECT_EQ(device.name(), "Living Room");
    EXPECT_EQ(device.identifierForVendor(), "0A1B2C3D-0000-4000-8000-00000000000F");
}

// Runs each version text against two thresholds, 15 and 15.2, and checks that the text itself is
// reported unchanged, even when it is not a number.
TEST_F(DeviceTest, TheSystemVersionIsASettingSoBothSidesOfAVersionCheckRun) {
    struct Case {
        const char* version;
        bool atLeast15;
        bool atLeast15_2;
    };
    // "15" meets 15 but not 15.2, so an absent minor part counts as lower than 2. "15.10" must
    // meet 15.2, since 10 is above 2 as a number although "15.10" sorts before "15.2" as text.
    // "junk" meets neither threshold.
    for (const auto& c : std::vector<Case>{{"14.7", false, false},
                                           {"15", true, false},
                                           {"15.2", true, true},
                                           {"15.10", true, true},
                                           {"17.0.1", true, true},
                                           {"junk", false, false}}) {
        // Declared inside the loop, so each setting ends before the next case begins, and the last
        // one ends before the check after the loop.
        testing::ScopedSystemVersion version(c.version);
        EXPECT_EQ(Device::current().systemVersion(), c.version);
        EXPECT_EQ(Device::current().isSystemVersionAtLeast(15), c.atLeast15) << c.version;
        EXPECT_EQ(Device::current().isSystemVersionAtLeast(15, 2), c.atLeast15_2) << c.version;
    }
    EXPECT_EQ(Device::current().systemVersion(), "17.0") << "the scope puts the setting back";
}

}  // namespace
}  // namespace ui
