/*
 * Builds the account record and turns it into context entries. The factory hashes the e-mail first
 * and hands the finished fields to the constructor; the record is then shared as const, and its
 * entries are computed anew on each call.
 */
#include "analytics/Core/Context/UserDetails.h"

#include "analytics/Core/Helpers/SHA256Hash.h"

namespace analytics {

// The main-user flag is tested first, so a profile marked both main and child counts as the main
// profile.
SubProfileUser::ProfileType SubProfileUser::type() const {
    if (isMainUser) return ProfileType::MainProfile;
    if (isChild) return ProfileType::Child;
    return ProfileType::Adult;
}

// The factory takes the current operator before the profile list, while the constructor takes them
// the other way round; keep this in mind when adding an argument.
std::shared_ptr<const AccountDetails> AccountDetails::withGigyaId(std::string gigyaId, AccountType accountType,
                                                                  std::optional<SubProfileUser> currentOperator,
                                                                  std::vector<SubProfileUser> subProfiles,
                                                                  const std::optional<std::string>& email) {
    // Only the hash goes on to the record; the plain address is not stored.
    std::optional<std::string> hashed = email ? SHA256hash(*email) : std::nullopt;
    return std::make_shared<const AccountDetails>(Key{}, std::move(gigyaId), std::move(hashed), accountType,
                                                  std::move(subProfiles), std::move(currentOperator));
}

// Has to be public because std::make_shared constructs the object from outside the class.
AccountDetails::AccountDetails(Key, std::string accountId, std::optional<std::string> hashedEmail,
                               AccountType accountType, std::vector<SubProfileUser> subProfiles,
                               std::optional<SubProfileUser> currentOperator)
    : accountId_(std::move(accountId)),
      hashedEmail_(std::move(hashedEmail)),
      accountType_(accountType),
      subProfiles_(std::move(subProfiles)),
      currentOperator_(std::move(currentOperator)) {}

ContextDict AccountDetails::analyticsContext() const {
    ContextDict context;
    context.set(UserConsent::InfoKeys::accountId, ContextValue::text(accountId_));
    context.set(UserConsent::InfoKeys::accountType, ContextValue::typed(accountType_));
    // The operator alone decides this: without one, the profile keys are left out, the count
    // included, even when the list has profiles.
    if (!currentOperator_) {
        context.set(SubProfileInfoKeys::hasSubprofile, ContextValue::boolean(false));
        return context;
    }
    context.set(SubProfileInfoKeys::hasSubprofile, ContextValue::boolean(true));
    context.set(SubProfileInfoKeys::subProfileTotalCount,
                ContextValue::int64(static_cast<std::int64_t>(subProfiles_.size())));
    // Stored as raw text, unlike the typed account type above, so a child profile reads as the
    // string "kid".
    context.set(SubProfileInfoKeys::subProfileType, ContextValue::text(std::string(toRaw(currentOperator_->type()))));
    context.set(SubProfileInfoKeys::subProfileId, ContextValue::text(currentOperator_->id));
    context.set(SubProfileInfoKeys::subProfileDisplayName, ContextValue::text(currentOperator_->displayName));
    // Tests whether a year is present, not its value, so a year of 0 would still be written.
    if (const auto year = currentOperator_->yearOfBirth.year)
        context.set(SubProfileInfoKeys::subProfileYOB, ContextValue::int64(*year));
    return context;
}

}  // namespace analytics
