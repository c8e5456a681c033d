#pragma once
// Shared by the profile screens' tests: a device-link service with a settable state (the link manager's), and a
// fixture on the stand-in services with a key window, the linked family account, the environment's profile manager
// and the app's link manager over that service, the family's table rows, and records of the analytics events and
// profile notifications.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device-link/LinkAccountServiceProtocol.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "shared/Testing/AppServicesTest.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Subprofiles/SubprofilesScreens.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio::testing {

class FakeLinkService final : public devicelink::LinkAccountServiceProtocol {
public:
    static devicelink::LinkState linked(std::optional<devicelink::AccountType> type,
                                        std::optional<devicelink::LinkedAccountConsent> consent = std::nullopt) {
        devicelink::LinkedAccountDetail detail;
        detail.UID = "acct-family";
        detail.email = "alex@viewer.example";
        detail.displayName = "Alex";
        detail.accountType = type;
        detail.deviceName = "TV";
        detail.consent = std::move(consent);
        return devicelink::LinkState::linked(std::move(detail));
    }
    devicelink::LinkState linkState() const override { return state; }
    void getLinkAccountCode(devicelink::Product,
                            devicelink::LinkCompletion<devicelink::LinkAccountCode>) const override {}
    void checkState(devicelink::Product, devicelink::LinkCompletion<devicelink::LinkState> completion) const override {
        ++checks;
        completion(checkAnswer ? *checkAnswer : state);
    }
    void unlinkAccount(devicelink::Product, devicelink::LinkCompletion<core::Void>) const override {}
    void markAsConsented(devicelink::Product, devicelink::LinkCompletion<core::Void>) const override {}

    devicelink::LinkState state;
    /// What a status check answers (else the stored state).
    std::optional<devicelink::LinkState> checkAnswer;
    mutable int checks = 0;
};

/// A link manager over a fake service in the given state, posting on `center` (default: the default centre).
inline std::shared_ptr<JEXLinkAccountManager> linkManager(devicelink::LinkState state,
                                                          std::shared_ptr<FakeLinkService>* serviceOut = nullptr,
                                                          std::shared_ptr<foundation::NotificationCenter> center = {}) {
    auto service = std::make_shared<FakeLinkService>();
    service->state = std::move(state);
    if (serviceOut) *serviceOut = service;
    return JEXLinkAccountManager::make(service, std::move(center));
}

class SubprofilesScreensTest : public WithAppManagers<AppServicesTest> {
protected:
    void SetUp() override {
        account = gigya;
        manager = subprofiles = makeSubprofilesManager();
        links = linkAccount =
            linkManager(FakeLinkService::linked(devicelink::AccountType::Standard), &linkService, notificationCenter);
        WithAppManagers::SetUp();
        harness.emplace();
        tableScope.emplace();
        registerSubprofilesScreens(JEXScreenCoordinatorTable::shared());
        observers.push_back(notificationCenter->addObserver("", [this](const foundation::Notification& n) {
            std::lock_guard lock(mutex);
            if (std::any_cast<analytics::ContextDict>(&n.userInfo)) events.push_back(n.name);
            if (n.name == SubprofilesManager::activeSubprofileChangedNotification ||
                n.name == SubprofilesManager::reassignedActiveSubprofileNotification) {
                const auto* p = std::any_cast<restkit::Subprofile>(&n.object);
                profileNotifications.push_back(n.name + ":" + (p ? p->uid() : std::string("none")));
            }
        }));
    }
    void TearDown() override {
        settle();
        observers.clear();
        tableScope.reset();
        harness.reset();
        WithAppManagers::TearDown();
    }
    ui::testing::Harness& h() { return *harness; }
    /// Runs until `done` or the services have been given long enough.
    bool waitFor(const std::function<bool()>& done) {
        const bool ok = runUntil(done);
        h().settle();
        return ok;
    }
    std::size_t eventCount(const std::string& name) {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), name));
    }

    std::shared_ptr<FakeGigya> gigya = std::make_shared<FakeGigya>();
    std::shared_ptr<SubprofilesManager> manager;
    std::shared_ptr<FakeLinkService> linkService;
    std::shared_ptr<JEXLinkAccountManager> links;
    std::optional<ui::testing::Harness> harness;
    std::optional<JEXScreenCoordinatorTable::Scope> tableScope;
    std::vector<foundation::NotificationObserver> observers;
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::string> profileNotifications;
};

}  // namespace orvio::testing
