/*
 * Checks the context entries an account record produces, both merged through a consent and read
 * directly from the record, along with the raw names and the e-mail hash. The cases run from a
 * full account with a watching child, through one with no operator, to an operator whose profile
 * list is empty.
 */
#include "analytics/Core/Context/UserDetails.h"

#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/RecordingEmitter.h"

namespace analytics {
namespace {

using testing_support::keysOf;
using Type = AccountDetails::AccountType;

// An absent year becomes the unavailable value, so tests can choose whether the birth year key
// appears. The display name is the same for each profile.
SubProfileUser user(std::string id, bool main, bool child, std::optional<std::int64_t> year) {
    return SubProfileUser{.id = std::move(id),
                          .isMainUser = main,
                          .isChild = child,
                          .yearOfBirth = year ? SubProfileUser::YearOfBirth::available(*year)
                                              : SubProfileUser::YearOfBirth::unavailable(),
                          .displayName = "Robin"};
}

TEST(AccountDetailsTest, AddsTheAccountAndTheWatchingProfileAsTheReportersReadThem) {
    const auto main = user("acct-1", true, false, std::nullopt);
    const auto kid = user("p-kid", false, true, 2019);
    const auto context =
        UserConsent::allowTracking(AccountDetails::withGigyaId("acct-1", Type::Kid, kid, {main, kid}, "a@b.example"))
            .addUserContext({});
    // Comparing the whole key list also catches extra entries. Eight keys come from the account
    // details and "consented" from the consent; the e-mail passed in adds none.
    EXPECT_EQ(keysOf(context), (std::vector<std::string>{"accountId", "accountType", "consented", "hasSubprofile",
                                                         "subProfileDisplayName", "subProfileId",
                                                         "subProfileTotalCount", "subProfileType", "subProfileYOB"}));
    ASSERT_NE(get_as<Type>(context, "accountType"), nullptr);  // typed: the reporters cast it back
    EXPECT_EQ(*get_as<Type>(context, "accountType"), Type::Kid);
    EXPECT_EQ(*get_as<bool>(context, "hasSubprofile"), true);
    // Counts the whole list, main profile and child together, not just the one watching.
    EXPECT_EQ(*get_as<std::int64_t>(context, "subProfileTotalCount"), 2);
    EXPECT_EQ(*get_as<std::string>(context, "subProfileType"), "kid");
    EXPECT_EQ(*get_as<std::int64_t>(context, "subProfileYOB"), 2019);
    EXPECT_EQ(*get_as<ConsentStatus>(context, "consented"), ConsentStatus::Authenticated);
}

TEST(AccountDetailsTest, ProfileTypesYearsAndTheHashedEmail) {
    // Both flags are set here, and the main profile wins over the child.
    EXPECT_EQ(toRaw(user("a", true, true, 1).type()), "main profile");
    EXPECT_EQ(toRaw(user("a", false, true, 1).type()), "kid");
    EXPECT_EQ(toRaw(user("a", false, false, 1).type()), "adult");
    EXPECT_EQ(fromRaw<Type>("JEX_Standard"), Type::Standard);
    // Raw names are matched with case, so "jex_kid" does not find "JEX_Kid".
    EXPECT_EQ(fromRaw<Type>("jex_kid"), std::nullopt);

    // The record is asked directly here, without a consent around it, so "consented" is missing
    // from the keys.
    const auto none = AccountDetails::withGigyaId("acct-1", Type::Standard, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(keysOf(none->analyticsContext()),
              (std::vector<std::string>{"accountId", "accountType", "hasSubprofile"}));
    // The dictionary is a temporary that lives until the end of the full expression, so the
    // pointer has to be dereferenced within it and not kept.
    EXPECT_EQ(*get_as<bool>(none->analyticsContext(), "hasSubprofile"), false);
    EXPECT_EQ(none->hashedEmail(), std::nullopt);

    // No year: the key is left out. An operator with an empty list (nothing cached yet) keeps the empty list.
    const auto alone =
        AccountDetails::withGigyaId("acct-1", Type::Standard, user("p-1", false, false, std::nullopt), {}, "abc");
    EXPECT_TRUE(alone->subProfiles().empty());
    EXPECT_EQ(alone->currentOperator()->id, "p-1");
    // The count follows the stored list, so it is 0 although an operator is reported.
    EXPECT_EQ(*get_as<std::int64_t>(alone->analyticsContext(), "subProfileTotalCount"), 0);
    EXPECT_EQ(*get_as<std::string>(alone->analyticsContext(), "subProfileId"), "p-1");
    EXPECT_EQ(get_as<std::int64_t>(alone->analyticsContext(), "subProfileYOB"), nullptr);
    // The standard SHA-256 digest of "abc" in lowercase hex. The input is no e-mail address, which
    // shows that the hash does not depend on address form.
    EXPECT_EQ(alone->hashedEmail(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace analytics
