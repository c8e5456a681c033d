/*
 * Maps a viewer's consent to a status and merges the matching entries into a context. The free
 * functions accept an absent consent and treat it as a guest; otherwise they forward to the
 * members.
 */
#include "analytics/Core/Context/UserConsent.h"

namespace analytics {

ConsentStatus UserConsent::consentStatus() const {
    if (std::holds_alternative<AllowTracking>(value_)) return ConsentStatus::Authenticated;
    if (std::holds_alternative<DisableTracking>(value_)) return ConsentStatus::AuthenticatedNoConsent;
    return ConsentStatus::Guest;
}

ContextDict UserConsent::addUserContext(ContextDict context) const {
    ContextDict own;
    // Tracking may be allowed with a null details pointer; then only the status is added.
    if (const auto* allow = std::get_if<AllowTracking>(&value_); allow && allow->details) {
        own = allow->details->analyticsContext();
    }
    // Set after the details' entries, so the status replaces a "consented" entry they might bring.
    own.set(InfoKeys::consented, ContextValue::typed(consentStatus()));
    for (auto& [key, value] : own) context.insert_or_assign(key, std::move(value));
    return context;
}

ConsentStatus consentStatus(const std::optional<UserConsent>& consent) {
    return consent ? consent->consentStatus() : ConsentStatus::Guest;
}

ContextDict addUserContext(const std::optional<UserConsent>& consent, ContextDict context) {
    if (consent) return consent->addUserContext(std::move(context));
    context.set(UserConsent::InfoKeys::consented, ContextValue::typed(ConsentStatus::Guest));
    return context;
}

}  // namespace analytics
