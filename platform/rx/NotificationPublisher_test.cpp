/*
 * Posts notifications to a centre and checks what reaches a subscriber by name, by sender and
 * after cancellation. Each test makes a fresh centre, so observers registered elsewhere cannot
 * disturb the counts.
 */
#include "rx/NotificationPublisher.h"

#include <gtest/gtest.h>

#include <string>

#include "rx/TestSubscriber.h"

namespace {

TEST(NotificationPublisher, DeliversNotificationsOfItsNameSynchronouslyWithTheirPayload) {
    auto center = foundation::NotificationCenter::make();
    rx::TestSubscriber<foundation::Notification> sub(rx::NotificationPublisher::make(center, "profileChanged"));
    // Wrapped in std::string because the any_cast below needs that exact type; a bare literal
    // would be held as a character pointer.
    center->post("profileChanged", std::string("kids"));
    center->post("somethingElse");
    auto values = sub.values();  // before post returned: no hop
    // ASSERT rather than EXPECT, so that an empty result stops the test before values[0] is read.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, "profileChanged");
    EXPECT_EQ(std::any_cast<std::string>(values[0].object), "kids");
}

TEST(NotificationPublisher, SenderFilterAndCancellation) {
    auto center = foundation::NotificationCenter::make();
    // Only the addresses of these two matter, as sender identities; their values are not used.
    int player = 0;
    int other = 0;
    rx::TestSubscriber<foundation::Notification> sub(rx::NotificationPublisher::make(center, "stateChanged", &player));
    center->post("stateChanged", {}, {}, &other);
    center->post("stateChanged", {}, {}, &player);
    EXPECT_EQ(sub.valueCount(), 1u);
    EXPECT_EQ(center->observerCount(), 1u);
    sub.cancel();
    EXPECT_EQ(center->observerCount(), 0u);
    // The sender matches the filter, so only the cancellation can keep the count at 1.
    center->post("stateChanged", {}, {}, &player);
    EXPECT_EQ(sub.valueCount(), 1u);
}

TEST(NotificationPublisher, UsesTheDefaultCentreByDefault) {
    auto replacement = foundation::NotificationCenter::make();
    // Must come before make(), which fetches the default centre when it is called.
    auto scope = foundation::NotificationCenter::overrideDefaultForTest(replacement);
    rx::TestSubscriber<foundation::Notification> sub(rx::NotificationPublisher::make("appDidBecomeActive"));
    replacement->post("appDidBecomeActive");
    EXPECT_EQ(sub.valueCount(), 1u);
}

}  // namespace
