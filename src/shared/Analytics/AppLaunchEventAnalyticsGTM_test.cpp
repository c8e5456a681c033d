// The app-launch data layer, compared key by key, for a guest and for a linked account.
#include <gtest/gtest.h>

#include "shared/Analytics/AppLaunchEventAnalyticsGTM.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

// Stands in for a signed-in user with fixed answers. Its uid "acct-1" is what `userid()` must
// return, while the data layer may carry no more than "authenticated".
struct LinkedAccount final : GigyaUserContextProvider {
    bool isLoggedIn() const override { return true; }
    bool isConsentGranted() const override { return true; }
    std::optional<std::string> displayName() const override { return "Alex"; }
    std::optional<std::string> uid() const override { return "acct-1"; }
    std::optional<std::string> accountType() const override { return "JEX_Kid"; }
    std::optional<std::string> email() const override { return std::nullopt; }
};

// Environment and version are read from the same configuration the record is given, so the
// expectation follows the test set-up; `user` is the one entry that differs between the guest and
// the linked case.
analytics::ContextDict expectedDataLayer(const JEXConfig& config, const std::string& user) {
    return analytics::ContextDict{
        {"a_environment", analytics::ContextValue::text(config.isProduction() ? "production" : "non production")},
        {"a_platform", analytics::ContextValue::text("tvos")},
        {"a_generatorName", analytics::ContextValue::text("orvio")},
        {"a_generatorVersion", analytics::ContextValue::text(config.settingsAppVersion())},
        {"d_contentSource", analytics::ContextValue::text("orvio")},
        {"u_userid", analytics::ContextValue::text(user)},
    };
}

void expectSameKeys(const analytics::ContextDict& actual, const analytics::ContextDict& wanted) {
    // Equal sizes plus every wanted key being found rule out extra keys, which the loop alone
    // would not notice.
    EXPECT_EQ(actual.size(), wanted.size());
    for (const auto& [key, value] : wanted) {
        const analytics::ContextValue* found = actual.find(key);
        // Stops before a null `found` is dereferenced below. The assertion leaves this helper, not
        // the test that called it.
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, value) << key;
    }
}

class GuestLaunchTest : public testing::AppTest {};

TEST_F(GuestLaunchTest, GuestIsNeverAnIdentifier) {
    // The literal has to parse, because the result is dereferenced at once.
    const AppLaunchEventAnalyticsGTM record(*foundation::URL::parse("orvio://show/abc?utm_src=tv"), config);
    EXPECT_FALSE(record.userid());
    const auto info = record.appAnalyticsContext();
    expectSameKeys(info, expectedDataLayer(*config, "guest"));
    EXPECT_EQ(info.find("LaunchInfo"), nullptr) << "the launch method and link stay out of the data layer";
}

class LinkedLaunchTest : public testing::AppTest {
protected:
    void SetUp() override {
        // The linked account has to be in `account` before the base set-up runs, hence the order
        // of these two lines.
        account = std::make_shared<LinkedAccount>();
        AppTest::SetUp();
    }
};

TEST_F(LinkedLaunchTest, AuthenticatedNeverTheIdentifier) {
    const AppLaunchEventAnalyticsGTM record(*foundation::URL::parse("orvio://home"), config);
    // The record itself does expose the identifier; the next check shows that it is replaced by
    // "authenticated" on the way into the data layer.
    EXPECT_EQ(record.userid(), "acct-1");
    expectSameKeys(record.appAnalyticsContext(), expectedDataLayer(*config, "authenticated"));
}

}  // namespace
}  // namespace orvio
