#pragma once
// Test support: an emitter that records what it is asked to post instead of posting it, and a recorder of what
// reaches a private default notification centre.
#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/Context/UserDetails.h"
#include "foundation/NotificationCenter.h"

namespace analytics::testing_support {

struct Posted {
    std::string event;
    ContextDict context;
};

/// An emitter whose emit records instead of posting: hand `emitter()` to the family functions or to the object
/// under test, then read `posted`. Recording is for one thread (the test's).
class RecordingEmitter {
public:
    /// The recording emitter value (it refers to this recorder, which must outlive it).
    AnalyticsEmitter emitter() const {
        return AnalyticsEmitter([this](std::string_view eventName, const ContextDict& eventContextInfo) {
            posted.push_back({std::string(eventName), eventContextInfo});
        });
    }
    operator AnalyticsEmitter() const { return emitter(); }  // NOLINT(google-explicit-constructor)

    mutable std::vector<Posted> posted;
};

/// Installs a fresh default notification centre and a fresh recorder, and collects every notification posted
/// there whose payload is a context dictionary, in posting order.
class BusRecorder {
public:
    BusRecorder()
        : center_(foundation::NotificationCenter::make()),
          centerScope_(foundation::NotificationCenter::overrideDefaultForTest(center_)),
          holderScope_(AnalyticsLastContextHolder::overrideForTest(std::make_shared<AnalyticsLastContextHolder>())),
          observer_(center_->addObserver("", [this](const foundation::Notification& n) {
              if (const auto* dict = std::any_cast<ContextDict>(&n.userInfo)) posted.push_back({n.name, *dict});
          })) {}

    std::vector<Posted> posted;

private:
    std::shared_ptr<foundation::NotificationCenter> center_;
    core::ScopedOverride<foundation::NotificationCenter> centerScope_;
    core::ScopedOverride<AnalyticsLastContextHolder> holderScope_;
    foundation::NotificationObserver observer_;
};

/// Account details of a signed-in viewer who allows tracking.
class FakeUserDetails final : public UserDetails {
public:
    explicit FakeUserDetails(std::string accountId) : accountId_(std::move(accountId)) {}
    ContextDict analyticsContext() const override {
        return {{std::string(UserConsent::InfoKeys::accountId), ContextValue::text(accountId_)},
                {std::string(UserConsent::InfoKeys::accountType),
                 ContextValue::typed(AccountDetails::AccountType::Standard)}};
    }

private:
    std::string accountId_;
};

inline UserConsent trackingConsent(std::string accountId = "acc-1") {
    return UserConsent::allowTracking(std::make_shared<FakeUserDetails>(std::move(accountId)));
}

/// The keys of a dictionary, in key order.
inline std::vector<std::string> keysOf(const ContextDict& dict) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : dict) keys.push_back(key);
    return keys;
}

/// The text stored under `key`, or null when there is none or it is not text.
inline const std::string* textOf(const ContextDict& dict, std::string_view key) {
    return get_as<std::string>(dict, key);
}

}  // namespace analytics::testing_support
