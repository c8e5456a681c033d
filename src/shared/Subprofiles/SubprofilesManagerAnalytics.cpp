// The analytics user context and the profile module events.
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

using analytics::AccountDetails;
using analytics::SubProfileUser;
using analytics::UserConsent;

// Turns the provider's account state and the manager's cached and active profiles into the consent
// value that analytics contexts and module events carry. The checks run in a fixed order (consent,
// login, uid), and profile state is read only once all three have passed. The family list and the
// current operator go through the same per-profile conversion. The event methods at the end add a
// profile and an action to that consent and emit one interaction; only the modification event asks
// for it without the main-profile fallback.
analytics::UserConsent SubprofilesManager::userConsent() const {
    return consent(true);
}

// An active profile is the operator whatever the flag says. The flag matters only without one: the
// cached profile whose uid equals the account uid then stands in. If the list is missing, empty or
// lacks that uid, the operator stays empty.
analytics::UserConsent SubprofilesManager::consent(bool mainProfileFallback) const {
    const auto& provider = gigyaUserContextProvider_;
    // A missing provider counts as consent not granted, so tracking is disabled rather than
    // treated as a guest's. Consent is checked before login, so a logged-in user who has not
    // granted it never reaches the account details.
    if (!provider || !provider->isConsentGranted()) return UserConsent::disableTracking();
    if (!provider->isLoggedIn()) return UserConsent::guest();
    const auto uid = provider->uid();
    if (!uid) return UserConsent::guest();

    std::optional<Profiles> cached;
    std::optional<restkit::Subprofile> active;
    {
        // One lock covers both copies, so the list and the active profile belong to the same
        // moment. The conversions and provider calls below then run without the mutex.
        std::lock_guard lock(mutex_);
        cached = cachedSubprofiles_;
        active = activeSubprofile_;
    }
    std::vector<SubProfileUser> profiles;
    // The dereference holds because the conversion returns nullopt only for an empty argument, and
    // here it is given a real profile each time.
    for (const auto& profile : cached.value_or(Profiles{})) profiles.push_back(*analyticsSubprofileUser(profile));

    std::optional<SubProfileUser> currentOperator;
    if (active) {
        currentOperator = analyticsSubprofileUser(active);
    } else if (mainProfileFallback && cached && !cached->empty()) {
        for (const auto& profile : *cached) {
            if (profile.uid() == *uid) {
                currentOperator = analyticsSubprofileUser(profile);
                break;
            }
        }
    }
    return UserConsent::allowTracking(AccountDetails::withGigyaId(
        *uid, analyticsAccountTYpe(), std::move(currentOperator), std::move(profiles), provider->email()));
}

// No provider, no account type and a text that maps to no enumerator all end as Standard.
analytics::AccountDetails::AccountType SubprofilesManager::analyticsAccountTYpe() const {
    const auto text = gigyaUserContextProvider_ ? gigyaUserContextProvider_->accountType() : std::nullopt;
    if (!text) return AccountDetails::AccountType::Standard;
    return core::fromRaw<AccountDetails::AccountType>(*text).value_or(AccountDetails::AccountType::Standard);
}

std::optional<analytics::SubProfileUser> SubprofilesManager::analyticsSubprofileUser(
    const std::optional<restkit::Subprofile>& subprofile) const {
    if (!subprofile) return std::nullopt;
    const auto accountUid = gigyaUserContextProvider_ ? gigyaUserContextProvider_->uid() : std::nullopt;
    const auto year = subprofile->birthYear();
    // Without an account uid, isMainUser is false for whichever profile is converted. A missing
    // birth year is reported as explicitly unavailable, a missing name as empty text.
    return SubProfileUser{
        .id = subprofile->uid(),
        .isMainUser = accountUid && *accountUid == subprofile->uid(),
        .isChild = subprofile->isChild(),
        .yearOfBirth =
            year ? SubProfileUser::YearOfBirth::available(*year) : SubProfileUser::YearOfBirth::unavailable(),
        .displayName = subprofile->displayName().value_or(""),
    };
}

analytics::ContextDict SubprofilesManager::addUserAnalyticContext(analytics::ContextDict analyticsContext) const {
    return userConsent().addUserContext(std::move(analyticsContext));
}

// MARK: Module events

void SubprofilesManager::emitSubprofileModuleEvent(const restkit::Subprofile& subprofile, const char* action,
                                                   const char* title, const analytics::UserConsent& consent) const {
    using analytics::ContentType;
    using analytics::InteractedElement;
    auto context = analytics::ModuleEventContext::interact({
        .interactedElement = InteractedElement::custom("subprofile", subprofile.isChild() ? "kid" : "adult", action),
        .contentType = ContentType::predefined(analytics::PredefinedContentType::Subprofile),
        .contentId = "accounts",
        .userConsent = consent,
        .screenType = "subprofile",
        .campaignName = "subprofile",
        .humanReadableTitle = title,
    });
    analytics::emitModuleEvent(emitter_, analytics::Event::Module::Interact, context);
}

void SubprofilesManager::emitSubprofileCreationModuleEvent(const restkit::Subprofile& createdSubprofile) const {
    emitSubprofileModuleEvent(createdSubprofile, "add", "Add", userConsent());
}

void SubprofilesManager::emitSubprofileModificationModuleEvent(const restkit::Subprofile& modifiedSubprofile) const {
    // The profile watching only: no fall-back to the main profile.
    emitSubprofileModuleEvent(modifiedSubprofile, "modify", "Modify", consent(false));
}

void SubprofilesManager::emitSubprofileDeletionModuleEvent(const restkit::Subprofile& deletedSubprofile) const {
    emitSubprofileModuleEvent(deletedSubprofile, "remove", "Remove", userConsent());
}

}  // namespace orvio
