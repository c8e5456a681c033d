// One user event context, built as the user emitters build it, read by the three reporters' mappers.
#include <gtest/gtest.h>

#include "analytics/Core/Context/ContextReaders.h"
#include "analytics/Core/Context/UserDetails.h"
#include "analytics/GA/FirebaseContextMapper.h"
#include "analytics/SnowPlow/SnowPlowContextMapper.h"
#include "analytics/Tealium/TealiumContextMapper.h"
#include "foundation/ProcessInfo.h"

namespace analytics {
namespace {

using AccountType = AccountDetails::AccountType;

// Feeds one dictionary to the three reporters' mappers. Member order matters: the process info
// exists before the override that installs it, and the mappers are built after both, under the
// override, and destroyed before it ends.
class ContextAcrossMappersTest : public ::testing::Test {
protected:
    /// A "User.LinkedDevice" context for a consenting account of the given type.
    static ContextDict linkedDevice(AccountType type) {
        SubProfileUser watching{"sp-1", false, true, SubProfileUser::YearOfBirth::available(2016), "Sam"};
        auto details = AccountDetails::withGigyaId("acct-1", type, watching, {watching}, std::nullopt);
        // The dictionary passed in carries only the event family; the account type the tests look
        // for is added by the consent.
        return UserConsent::allowTracking(details).addUserContext(
            {{std::string(Event::eventFamilyNameKey), ContextValue::text("User")}});
    }

    std::shared_ptr<foundation::ProcessInfo> info_ = foundation::ProcessInfo::make();
    core::ScopedOverride<foundation::ProcessInfo> scope_ = foundation::ProcessInfo::overrideForTest(info_);
    SnowPlowContextMapper snowplow_;
    TealiumContextMapper tealium_{TealiumDataSource::OrvioTvSandbox, true};
    FirebaseContextMapper firebase_;
};

TEST_F(ContextAcrossMappersTest, TheTypedAccountTypeReachesEveryReporter) {
    struct Case {
        AccountType type;
        tracker::AccountType tracker;
        std::string raw;
    };
    for (const Case& c : {Case{AccountType::Standard, tracker::account::standard, "JEX_Standard"},
                          Case{AccountType::Kid, tracker::account::kid, "JEX_Kid"}}) {
        const ContextDict context = linkedDevice(c.type);
        // Checks the input first: if the type were not stored typed, the mapper checks below would
        // fail for a reason that lies outside the mappers.
        ASSERT_NE(get_as<AccountType>(context, "accountType"), nullptr) << c.raw << ": stored typed";
        EXPECT_EQ(readers::accountType(context), c.type);

        // The Snowplow mapper gives the account type in two ways, among the common arguments and
        // on its own, and the two must agree.
        EXPECT_EQ(snowplow_.commonArguments(context).accountType, c.tracker) << c.raw;
        EXPECT_EQ(snowplow_.accountType(context), c.tracker) << c.raw;

        const auto layer = tealium_.userEventParameters(context, "linkedDevice");
        const json::Value* reported = layer.find("u_accounttype");
        // Ends the test when the key is absent, because the next line dereferences the pointer.
        ASSERT_NE(reported, nullptr) << c.raw;
        EXPECT_EQ(reported->asString(), c.raw);

        EXPECT_EQ(firebase_.add(context).at("u_accounttype"), c.raw);
    }
}

TEST_F(ContextAcrossMappersTest, AnAccountTypeAsPlainTextIsNoAccountType) {
    // Only the typed value counts: a text under the key is a caller fault and reads as no account type.
    ContextDict context = linkedDevice(AccountType::Kid);
    // Replaces the typed value under the same key with the very text that Kid reports, so only the
    // kind of the value differs.
    context.set("accountType", ContextValue::text("JEX_Kid"));
    EXPECT_FALSE(readers::accountType(context));
    // The three mappers treat the missing type differently: Snowplow gives its unknown constant,
    // Tealium leaves the key out and Firebase writes the text "unknown".
    EXPECT_EQ(snowplow_.commonArguments(context).accountType, tracker::account::unknown);
    EXPECT_EQ(tealium_.userEventParameters(context, "linkedDevice").contains("u_accounttype"), false);
    EXPECT_EQ(firebase_.add(context).at("u_accounttype"), "unknown");
}

}  // namespace
}  // namespace analytics
