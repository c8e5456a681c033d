#pragma once
// The viewer's analytics consent and the entries it adds to a context dictionary.
//
// `UserConsent` is `allowTracking` (with the account details), `disableTracking` or `guest`; an absent consent
// counts as a guest. The account details are an interface: the user-events share of the package supplies the
// record (account id, account type, profiles, hashed e-mail) and the entries it contributes.
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/RawTable.h"

namespace analytics {

enum class ConsentStatus { Authenticated, AuthenticatedNoConsent, Guest };

}  // namespace analytics

template <>
struct core::RawValues<analytics::ConsentStatus> {
    using S = analytics::ConsentStatus;
    static constexpr RawTable<S, 3> table{{
        {S::Authenticated, "authenticated", "authenticated"},
        {S::AuthenticatedNoConsent, "authenticated-no-consent", "authenticatedNoConsent"},
        {S::Guest, "guest", "guest"},
    }};
};

namespace analytics {

/// The account details carried by a consent that allows tracking.
class UserDetails {
public:
    virtual ~UserDetails() = default;
    /// The entries the details add to a context ("accountId", "accountType", the profile keys).
    virtual ContextDict analyticsContext() const = 0;
};

class UserConsent {
public:
    struct AllowTracking {
        std::shared_ptr<const UserDetails> details;
    };
    struct DisableTracking {};
    struct Guest {};

    struct InfoKeys {
        /// Holds the `ConsentStatus` as a typed value.
        static constexpr std::string_view consented = "consented";
        static constexpr std::string_view accountId = "accountId";
        static constexpr std::string_view accountType = "accountType";
    };

    static UserConsent allowTracking(std::shared_ptr<const UserDetails> details) {
        return UserConsent(AllowTracking{std::move(details)});
    }
    static UserConsent disableTracking() { return UserConsent(DisableTracking{}); }
    static UserConsent guest() { return UserConsent(Guest{}); }

    const std::variant<AllowTracking, DisableTracking, Guest>& value() const { return value_; }
    ConsentStatus consentStatus() const;

    /// The consent's own entries ("consented" and, when tracking is allowed, the details' entries) merged into
    /// `context`; where a key is in both, the consent's value wins.
    ContextDict addUserContext(ContextDict context) const;

private:
    explicit UserConsent(std::variant<AllowTracking, DisableTracking, Guest> v) : value_(std::move(v)) {}
    std::variant<AllowTracking, DisableTracking, Guest> value_;
};

/// `guest` for an absent consent.
ConsentStatus consentStatus(const std::optional<UserConsent>& consent);
/// With no consent, sets "consented" to the guest status and changes nothing else.
ContextDict addUserContext(const std::optional<UserConsent>& consent, ContextDict context);

}  // namespace analytics
