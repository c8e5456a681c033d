// Re-consent observation: only the coordinator whose screen is in front presents the re-consent screen, a dismissed
// re-consent child makes the next notification pass once, and unusable notifications are ignored.
#include "tvOS/Application/ReconsentObservable.h"

#include <gtest/gtest.h>

#include "device-link/LinkedAccountConsent.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {
namespace {

// Smallest coordinator that follows the documented use: it subscribes itself once made and sends
// dismissals through the re-consent form.
class ObservingCoordinator final : public JEXScreenCoordinator,
                                   public JEXAcceptsDismissalDelegate,
                                   public ReconsentObservable {
public:
    static std::shared_ptr<ObservingCoordinator> make(const std::string& name, std::shared_ptr<testing::EventLog> log) {
        auto c = std::make_shared<ObservingCoordinator>();
        c->vc_ = ui::make<testing::TestScreenViewController>(name, std::move(log));
        // Subscribing calls shared_from_this(), which needs an owning shared_ptr, so it happens
        // here after make_shared and not in the constructor.
        c->observeReconsent(*c);
        return c;
    }
    ObservingCoordinator() : JEXScreenCoordinator(JEXScreenType::Home{}) {}
    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    // Root and own screen are the same controller here, so setting it as the window's root makes
    // it the front screen the handler compares with.
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    void start() override {}
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& child) override {
        reconsentDidRequestDismiss(*this, child);
    }

private:
    std::shared_ptr<testing::TestScreenViewController> vc_;
};

class ReconsentObservableTest : public testing::CoordinatorFixture {
protected:
    void SetUp() override {
        CoordinatorFixture::SetUp();
        // Routing to the re-consent screen needs a row that can build its coordinator.
        addRow(JEXScreenType::Tag::reconsent, "reconsent");
        addRow(JEXScreenType::Tag::show, "show");
    }
    // Posts on the notification name the coordinators observe. Without a consent, the user info
    // has the right type but lacks the consent key, which exercises the handler's lookup guard.
    void post(std::optional<devicelink::LinkedAccountConsent> consent) {
        JEXLinkAccountManager::UserInfo info;
        if (consent) info[std::string(devicelink::LinkedAccountConsent::UserInfoKey)] = *consent;
        notificationCenter->post(JEXLinkAccountManager::kConsentRequiredNotification, {}, info);
        h().settle();
    }
    // Consent not granted: the one kind of payload that gets past the handler's consent test.
    static devicelink::LinkedAccountConsent required() { return {false, "Terms changed.", std::nullopt}; }
};

// Both coordinators receive each post, but only `front` is the window's root. The skip flag
// belongs to a single coordinator, so the dismissal below sets it on `front` alone.
TEST_F(ReconsentObservableTest, OnlyTheCoordinatorInFrontPresentsAndTheNextRequestAfterClosingPassesOnce) {
    auto front = ObservingCoordinator::make("front", log);
    auto behind = ObservingCoordinator::make("behind", log);
    h().setRoot(front->rootViewController());

    post(required());
    ASSERT_EQ(front->childCoordinators().size(), 1u);
    EXPECT_TRUE(behind->childCoordinators().empty());
    auto screen = front->rootViewController()->presentedViewController();
    ASSERT_NE(screen, nullptr);

    post(required());  // the re-consent screen is in front now: nothing more
    EXPECT_EQ(front->childCoordinators().size(), 1u);

    // The re-consent screen goes away and reports it.
    front->rootViewController()->dismiss(false);
    h().settle();
    // The test makes the dismissal report itself. This call both sets the flag and removes the
    // child, which the next two expectations check separately.
    front->didRequestDismiss(front->childCoordinators().front());
    EXPECT_TRUE(front->childCoordinators().empty());
    EXPECT_TRUE(front->ignoreNextReconsentNotification());

    post(required());
    EXPECT_TRUE(front->childCoordinators().empty());  // used up the skip
    EXPECT_FALSE(front->ignoreNextReconsentNotification());
    post(required());
    EXPECT_EQ(front->childCoordinators().size(), 1u);
}

TEST_F(ReconsentObservableTest, UnusableNotificationsChangeNothingAndOtherChildrenLeaveTheFlag) {
    auto c = ObservingCoordinator::make("home", log);
    h().setRoot(c->rootViewController());
    // Three payloads stop at three different guards: consent already granted, user info without
    // the key, and user info of another type, for which any_cast gives null.
    post(devicelink::LinkedAccountConsent{true, std::nullopt, std::nullopt});
    post(std::nullopt);
    notificationCenter->post(JEXLinkAccountManager::kConsentRequiredNotification, {}, std::string("not user info"));
    h().settle();
    EXPECT_TRUE(c->childCoordinators().empty());

    // A skip in force is used up even by a notification that would have done nothing.
    c->setIgnoreNextReconsentNotification(true);
    post(devicelink::LinkedAccountConsent{true, std::nullopt, std::nullopt});
    EXPECT_FALSE(c->ignoreNextReconsentNotification());

    // A child of another screen type takes the same dismissal path: it is removed, but the flag
    // stays false.
    auto show = testing::TestScreenCoordinator::make(JEXScreenType::show({"s"}), "show", log);
    c->add(show);
    c->didRequestDismiss(show);
    EXPECT_TRUE(c->childCoordinators().empty());
    EXPECT_FALSE(c->ignoreNextReconsentNotification());
}

}  // namespace
}  // namespace orvio
