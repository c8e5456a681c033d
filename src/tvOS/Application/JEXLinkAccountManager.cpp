/*
 * Keeps a mutex-guarded copy of the device's link state and turns service answers into stored
 * states and notifications. Requests go out through `service_`; their answers hop to the main
 * queue, where successful status checks and unlinks reach `storeOnMain`, the one place that
 * replaces the state after construction. Getting a code starts a repeating timer whose ticks run
 * the same status check, so a link made elsewhere arrives by that path and ends the timer. The
 * timer and the code's expiry have no lock and rely on main-thread use, while the state's readers
 * take the mutex.
 */
#include "tvOS/Application/JEXLinkAccountManager.h"

#include "device-link/Environment.h"
#include "device-link/LinkAccountService.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "foundation/Console.h"
#include "shared/Config/JEXConfig.h"
#include "tvOS/Application/AppManagers.h"

namespace orvio {

std::shared_ptr<JEXLinkAccountManager> JEXLinkAccountManager::shared() {
    return installedManager(&AppManagers::linkAccount, "JEXLinkAccountManager::shared()");
}

std::shared_ptr<devicelink::LinkAccountServiceProtocol> JEXLinkAccountManager::makeService(
    const JEXConfig& config, std::shared_ptr<foundation::KeyValueStore> store) {
    std::optional<devicelink::Environment> environment;
    if (auto base = config.environmentValue("loginBaseUrl")) {
        // A custom base must both parse and have a host. Text that fails either test leaves
        // `environment` empty, so the fallback below still picks one and a bad setting costs only
        // a console line.
        if (auto url = foundation::URL::parse(*base); url && url->host()) {
            environment = devicelink::Environment::custom(*url);
        } else {
            foundation::console::print("environment settings: environments." + config.environment().name +
                                       ".loginBaseUrl is not a URL; using the environment's login API");
        }
    }
    if (!environment) {
        // Reached with no custom base or a rejected one. Anything that does not map to Production
        // gets staging.
        environment = linkAccountEnv(config.environmentType()) == LinkAccountEnv::Production
                          ? devicelink::Environment::production()
                          : devicelink::Environment::staging();
    }
    return std::make_shared<devicelink::LinkAccountService>(*environment, config.loginApiKey(), config.userAgent(),
                                                            std::move(store));
}

std::shared_ptr<JEXLinkAccountManager> JEXLinkAccountManager::make(
    std::shared_ptr<devicelink::LinkAccountServiceProtocol> service,
    std::shared_ptr<foundation::NotificationCenter> notificationCenter) {
    return std::make_shared<JEXLinkAccountManager>(
        std::move(service),
        notificationCenter ? std::move(notificationCenter) : foundation::NotificationCenter::defaultCenter());
}

// `service` must not be null: it is dereferenced here. The state is read through `service_`, since
// the parameter has already been moved from, and this depends on `service_` being declared before
// `linkState_`. Nothing is posted for this first state, so an observer that needs it must read it.
JEXLinkAccountManager::JEXLinkAccountManager(std::shared_ptr<devicelink::LinkAccountServiceProtocol> service,
                                             std::shared_ptr<foundation::NotificationCenter> notificationCenter)
    : service_(std::move(service)), center_(std::move(notificationCenter)), linkState_(service_->linkState()) {}

// MARK: State

devicelink::LinkState JEXLinkAccountManager::linkState() const {
    // Returns a copy made under the lock. Readers that need several fields should take one copy,
    // as two calls may straddle a store.
    std::lock_guard lock(mutex_);
    return linkState_;
}

void JEXLinkAccountManager::setLinkState(devicelink::LinkState state) {
    if (!dispatch::isMainThread()) {
        // Off the main thread the call returns before the state is stored, so a read straight
        // afterwards can still give the old one.
        dispatch::Queue::main().async(
            weak_from_this(), [state = std::move(state)](JEXLinkAccountManager& self) { self.setLinkState(state); });
        return;
    }
    storeOnMain(std::move(state));
}

// Main thread only, because it may touch the poll timer. Storing linked over linked posts no
// linked notification, but can still post the consent one.
void JEXLinkAccountManager::storeOnMain(devicelink::LinkState state) {
    bool wasLinked = false;
    {
        // The old linkedness is read and the new state written under one lock. The lock ends
        // before the posts: the mutex is not recursive, and an observer that reads the state
        // during a post would otherwise deadlock.
        std::lock_guard lock(mutex_);
        wasLinked = linkState_.isLinked();
        linkState_ = state;
    }
    const bool linked = state.isLinked();
    if (linked) stopPolling();  // the code has done its job
    if (linked && !wasLinked) center_->post(kLinkedNotification);
    if (!linked && wasLinked) center_->post(kUnlinkedNotification);
    // `detail` points into the parameter, not into `linkState_`, so it stays valid even if an
    // observer of the posts above stores another state. A linked account with no consent record
    // posts nothing here.
    if (const auto* detail = state.linkedAccountDetail();
        detail && detail->consent && !detail->consent->isConsentGranted) {
        // The record is copied into the map, and the map is itself wrapped in an `std::any`, so a
        // receiver casts twice: first to `UserInfo`, then the entry to `LinkedAccountConsent`.
        UserInfo info{{std::string(devicelink::LinkedAccountConsent::UserInfoKey), std::any(*detail->consent)}};
        center_->post(kConsentRequiredNotification, {}, std::any(std::move(info)));
    }
}

bool JEXLinkAccountManager::isLinked() const {
    return linkState().isLinked();
}

std::optional<std::string> JEXLinkAccountManager::linkedAccountUID() const {
    // The local copy must outlive `detail`, which points into it. The other readers below follow
    // the same pattern.
    const auto state = linkState();
    if (const auto* detail = state.linkedAccountDetail()) return detail->UID;
    return std::nullopt;
}

std::optional<std::string> JEXLinkAccountManager::linkedAccountEmail() const {
    const auto state = linkState();
    const auto* detail = state.linkedAccountDetail();
    if (!detail) return std::nullopt;
    return detail->email;  // the empty text included: the account is linked
}

std::optional<devicelink::AccountType> JEXLinkAccountManager::linkedAccountType() const {
    const auto state = linkState();
    if (const auto* detail = state.linkedAccountDetail()) return detail->accountType;
    return std::nullopt;
}

// None has two meanings: the device is not linked, or it is linked without a consent record.
std::optional<devicelink::LinkedAccountConsent> JEXLinkAccountManager::consentModel() const {
    const auto state = linkState();
    if (const auto* detail = state.linkedAccountDetail()) return detail->consent;
    return std::nullopt;
}

// False also when there is no record, a case in which `storeOnMain` does not ask for consent.
// False alone therefore doesn't mean that the notification was posted.
bool JEXLinkAccountManager::isConsentGranted() const {
    const auto consent = consentModel();
    return consent && consent->isConsentGranted;
}

std::optional<std::string> JEXLinkAccountManager::displayName() const {
    const auto state = linkState();
    if (const auto* detail = state.linkedAccountDetail()) return detail->displayName;
    return std::nullopt;
}

std::optional<std::string> JEXLinkAccountManager::accountType() const {
    const auto type = linkedAccountType();
    if (!type) return std::nullopt;
    return std::string(devicelink::toRaw(*type));
}

bool JEXLinkAccountManager::isPolling() const {
    dispatch::assertMainThread("JEXLinkAccountManager::isPolling");
    return pollTimer_.isValid();
}

// MARK: Operations

void JEXLinkAccountManager::getLinkAccountCode(Completion<devicelink::LinkAccountCode> completion) {
    // A weak pointer, so a pending request does not keep the manager alive.
    std::weak_ptr<JEXLinkAccountManager> weak = weak_from_this();
    service_->getLinkAccountCode(devicelink::Product::Orvio,
                                 [weak, completion](const devicelink::LinkResult<devicelink::LinkAccountCode>& result) {
                                     dispatch::Queue::main().async(weak,
                                                                   [result, completion](JEXLinkAccountManager& self) {
                                                                       // Polling starts before the completion runs, so
                                                                       // `isPolling` called inside it already reflects the
                                                                       // new code.
                                                                       if (result) self.startPolling(result->expiryAt);
                                                                       if (completion) completion(result);
                                                                   });
                                 });
}

void JEXLinkAccountManager::checkLinkedAccount(Completion<devicelink::LinkState> completion) {
    std::weak_ptr<JEXLinkAccountManager> weak = weak_from_this();
    service_->checkState(devicelink::Product::Orvio,
                         [weak, completion](const devicelink::LinkResult<devicelink::LinkState>& result) {
                             dispatch::Queue::main().async(weak, [result, completion](JEXLinkAccountManager& self) {
                                 // The completion runs before the store, so `linkState()` inside
                                 // it still gives the previous state; use the passed result for
                                 // the new one.
                                 if (completion) completion(result);
                                 if (result) self.storeOnMain(*result);
                             });
                         });
}

void JEXLinkAccountManager::invalidateCode() {
    if (!dispatch::isMainThread()) {
        dispatch::Queue::main().async(weak_from_this(), [](JEXLinkAccountManager& self) { self.invalidateCode(); });
        return;
    }
    stopPolling();
    // Goes straight to the service rather than through the method above, so the answer cannot
    // restart the poll just stopped.
    service_->getLinkAccountCode(devicelink::Product::Orvio, [](const auto&) {});
}

void JEXLinkAccountManager::unlinkAccount(Completion<core::Void> completion) {
    std::weak_ptr<JEXLinkAccountManager> weak = weak_from_this();
    service_->unlinkAccount(devicelink::Product::Orvio,
                            [weak, completion](const devicelink::LinkResult<core::Void>& result) {
                                dispatch::Queue::main().async(weak, [result, completion](JEXLinkAccountManager& self) {
                                    if (completion) completion(result);
                                    // Posts the unlinked notification only if the device was
                                    // linked until now. A failed request keeps the account as it
                                    // is.
                                    if (result) self.storeOnMain(devicelink::LinkState::notLinked());
                                });
                            });
}

void JEXLinkAccountManager::markAsConsented(Completion<core::Void> completion) {
    std::weak_ptr<JEXLinkAccountManager> weak = weak_from_this();
    service_->markAsConsented(devicelink::Product::Orvio,
                              [weak, completion](const devicelink::LinkResult<core::Void>& result) {
                                  // The manager goes unused because nothing is stored:
                                  // `isConsentGranted` keeps its old answer until a later state,
                                  // such as one from `checkLinkedAccount`, brings a granted
                                  // record.
                                  dispatch::Queue::main().async(weak, [result, completion](JEXLinkAccountManager&) {
                                      if (completion) completion(result);
                                  });
                              });
}

// MARK: Status poll (main thread)

void JEXLinkAccountManager::startPolling(foundation::Date expiry) {
    // Ends the previous code's poll first, so at most one timer runs and a code that has already
    // expired leaves none.
    stopPolling();
    if (dispatch::now().timeIntervalSince(expiry) >= 0) return;  // already expired
    codeExpiry_ = expiry;
    std::weak_ptr<JEXLinkAccountManager> weak = weak_from_this();
    pollTimer_ = dispatch::Timer::scheduled(kStatusPollInterval, true, [weak](dispatch::Timer&) {
        if (auto self = weak.lock()) self->poll();
    });
}

// Harmless when no poll runs. It ends the ticks only: the answer to a status request already sent
// is still stored.
void JEXLinkAccountManager::stopPolling() {
    pollTimer_.invalidate();
    codeExpiry_.reset();
}

void JEXLinkAccountManager::poll() {
    // Expiry is tested at each tick, not by a timer of its own. For a code valid for 12 s, ticks
    // at 5 and 10 s send requests and the one at 15 s stops the poll. A tick exactly at expiry
    // counts as expired.
    if (!codeExpiry_ || dispatch::now().timeIntervalSince(*codeExpiry_) >= 0) {
        stopPolling();
        return;
    }
    // No completion is needed: a linked answer stops the poll through `storeOnMain`, while a
    // failed or not-linked one leaves the timer to try again.
    checkLinkedAccount(nullptr);
}

}  // namespace orvio
