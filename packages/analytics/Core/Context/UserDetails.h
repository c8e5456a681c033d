#pragma once
// The account record a consent that allows tracking carries: the linked account, its type, its viewing profiles
// and the profile now watching, and the e-mail kept only as its SHA-256 hash.
//
//   auto details = AccountDetails::withGigyaId("acct-1", AccountDetails::AccountType::Standard, watching,
//                                              {main, watching}, "viewer@example.org");
//   UserConsent::allowTracking(details).addUserContext({});
//
// Context entries: "accountId" (text), "accountType" (the typed `AccountType`, which the reporters cast back), and
// "hasSubprofile"; with a profile watching also "subProfileTotalCount", "subProfileType", "subProfileId",
// "subProfileDisplayName" and "subProfileYOB" (left out when the year is unknown). The hashed e-mail is kept on
// the record; no context entry carries it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/RawTable.h"

namespace analytics {

/// One profile of the account, as analytics reports it.
struct SubProfileUser {
    /// The year of birth when the profile has one.
    struct YearOfBirth {
        static YearOfBirth available(std::int64_t year) { return YearOfBirth{year}; }
        static YearOfBirth unavailable() { return YearOfBirth{std::nullopt}; }
        std::optional<std::int64_t> year;
        friend bool operator==(const YearOfBirth&, const YearOfBirth&) = default;
    };
    enum class ProfileType { MainProfile, Adult, Child };

    std::string id;
    bool isMainUser = false;
    bool isChild = false;
    YearOfBirth yearOfBirth = YearOfBirth::unavailable();
    std::string displayName;

    /// `MainProfile` for the main user, else `Child` for a child, else `Adult`.
    ProfileType type() const;

    friend bool operator==(const SubProfileUser&, const SubProfileUser&) = default;
};

}  // namespace analytics

template <>
struct core::RawValues<analytics::SubProfileUser::ProfileType> {
    using T = analytics::SubProfileUser::ProfileType;
    static constexpr RawTable<T, 3> table{{
        {T::MainProfile, "main profile", "mainProfile"},
        {T::Adult, "adult", "adult"},
        {T::Child, "kid", "child"},
    }};
};

namespace analytics {

class AccountDetails final : public UserDetails {
public:
    enum class AccountType { Standard, Kid };

    struct SubProfileInfoKeys {
        static constexpr std::string_view hasSubprofile = "hasSubprofile";
        static constexpr std::string_view subProfileId = "subProfileId";
        static constexpr std::string_view subProfileDisplayName = "subProfileDisplayName";
        static constexpr std::string_view subProfileType = "subProfileType";
        static constexpr std::string_view subProfileYOB = "subProfileYOB";
        static constexpr std::string_view subProfileTotalCount = "subProfileTotalCount";
    };

    /// The list is kept as given, also empty next to a current operator (a profile active before the list was
    /// cached): the operator is still reported, with a total count of 0. Only the e-mail's hash is kept (none
    /// when the e-mail is absent or not valid UTF-8).
    static std::shared_ptr<const AccountDetails> withGigyaId(std::string gigyaId, AccountType accountType,
                                                             std::optional<SubProfileUser> currentOperator,
                                                             std::vector<SubProfileUser> subProfiles,
                                                             const std::optional<std::string>& email);

    const std::string& accountId() const { return accountId_; }
    const std::optional<std::string>& hashedEmail() const { return hashedEmail_; }
    AccountType accountType() const { return accountType_; }
    const std::vector<SubProfileUser>& subProfiles() const { return subProfiles_; }
    const std::optional<SubProfileUser>& currentOperator() const { return currentOperator_; }

    ContextDict analyticsContext() const override;

    struct Key {
        explicit Key() = default;
    };
    AccountDetails(Key, std::string accountId, std::optional<std::string> hashedEmail, AccountType accountType,
                   std::vector<SubProfileUser> subProfiles, std::optional<SubProfileUser> currentOperator);

private:
    std::string accountId_;
    std::optional<std::string> hashedEmail_;
    AccountType accountType_;
    std::vector<SubProfileUser> subProfiles_;
    std::optional<SubProfileUser> currentOperator_;
};

}  // namespace analytics

template <>
struct core::RawValues<analytics::AccountDetails::AccountType> {
    using T = analytics::AccountDetails::AccountType;
    static constexpr RawTable<T, 2> table{{
        {T::Standard, "JEX_Standard", "standard"},
        {T::Kid, "JEX_Kid", "kid"},
    }};
};
