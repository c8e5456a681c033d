// Request contexts: the catalogue host from the shared store or the environment, the user-data user, headers and
// time-outs.
#include "shared/Networking/OrvioAPIContext.h"

#include <gtest/gtest.h>

#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Networking/OrvioKolvoContext.h"
#include "shared/Testing/AppTest.h"
#include "shared/Testing/ConfigTestSupport.h"

namespace orvio {
namespace {

using testing::ConfigFixture;

TEST(OrvioAPIContext, StoredHostWhenValidElseTheEnvironmentsCatalogueHost) {
    struct Case {
        std::optional<std::string> stored;
        std::string expected;
    };
    // The third case shows that a port and a path after the host are kept. The last four are
    // present but yield no URL with a host, so each must fall back to the environment instead of
    // failing.
    const Case cases[] = {
        {std::nullopt, "https://catalogue.orvio.example"},
        {"api.override.example", "https://api.override.example"},
        {"api.override.example:8443/catalogue", "https://api.override.example:8443/catalogue"},
        {"", "https://catalogue.orvio.example"},
        {"not a host", "https://catalogue.orvio.example"},
        {"/only/a/path", "https://catalogue.orvio.example"},
        {"bad[host", "https://catalogue.orvio.example"},
    };
    for (const auto& c : cases) {
        ConfigFixture f;
        // Nothing is written for the absent case, which keeps it apart from the case of a stored
        // empty text.
        if (c.stored) f.group->set("orvio-api-base-url", foundation::PlistValue(*c.stored));
        const OrvioAPIContext context(std::nullopt, f.make());
        // The stored text is added to the failure message, since all cases share this one line.
        EXPECT_EQ(context.baseURL().absoluteString(), c.expected) << c.stored.value_or("<absent>");
    }
}

// Follows the selected environment's host through to a finished request, with its address and user
// agent.
TEST(OrvioAPIContext, FollowsTheSelectedEnvironmentAndBuildsRequests) {
    ConfigFixture f;
    f.storage->setEnvironmentId("local");
    const OrvioAPIContext context(std::nullopt, f.make());
    EXPECT_EQ(context.baseURL().absoluteString(), "https://127.0.0.1:43123/catalogue");
    EXPECT_EQ(context.requestTimeout(), 30);
    // The base URL already has a path, so this also checks that "v2/show/abc" is appended after
    // "/catalogue" and does not replace it.
    auto request = context.generateURLRequest("v2/show/abc", {}, context.HTTPHeaderFields(), std::nullopt,
                                              context.requestTimeout(), std::nullopt);
    // Stops the test here if no request was built, because the next lines dereference it.
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->url().absoluteString(), "https://127.0.0.1:43123/catalogue/v2/show/abc");
    EXPECT_EQ(request->value("user-agent"), "OrvioTest/1.0");
    // A preferred time-out takes the place of the default 30 seconds.
    EXPECT_EQ(OrvioAPIContext(12.5, f.make()).requestTimeout(), 12.5);
}

// A fixed account for the tests below. The context under test asks it only for the uid; the other
// overrides complete the interface.
class LinkedAccount final : public GigyaUserContextProvider {
public:
    bool isLoggedIn() const override { return true; }
    bool isConsentGranted() const override { return true; }
    std::optional<std::string> displayName() const override { return "Sam"; }
    std::optional<std::string> uid() const override { return "acct-family"; }
    std::optional<std::string> accountType() const override { return "JEX_Standard"; }
    std::optional<std::string> email() const override { return std::nullopt; }
};

/// A device that is not linked.
using OrvioKolvoContextTest = testing::AppTest;

/// A device linked to the family's account.
class LinkedOrvioKolvoContextTest : public testing::AppTest {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp, so the account is already there
    // when the fixture is set up.
    LinkedOrvioKolvoContextTest() { account = std::make_shared<LinkedAccount>(); }
};

// With neither a profile nor a linked account the uid must be absent, so no user is addressed.
TEST_F(OrvioKolvoContextTest, WithoutAProfileAddressesNoUserWhenNotLinked) {
    ConfigFixture f;
    f.storage->setEnvironmentId("local");
    EXPECT_EQ(OrvioKolvoContext(std::nullopt, f.make()).uid(), std::nullopt);
}

// Without a profile the context falls back to the linked account's uid; a given profile wins even
// though an account is linked.
TEST_F(LinkedOrvioKolvoContextTest, AddressesTheProfileOrTheLinkedAccount) {
    ConfigFixture f;
    f.storage->setEnvironmentId("local");
    auto config = f.make();
    EXPECT_EQ(OrvioKolvoContext(std::nullopt, config).uid(), "acct-family");
    const OrvioKolvoContext profile("p-robin", config);
    EXPECT_EQ(profile.uid(), "p-robin");
    EXPECT_EQ(profile.source(), restkit::SourceSystem::orvio);
    // The trailing slash is part of the expected value: the configured URL is passed on as it
    // stands.
    EXPECT_EQ(profile.baseURL().absoluteString(), "https://127.0.0.1:43123/kolvo/");
    EXPECT_EQ(profile.HTTPHeaderFields().at("user-agent"), "OrvioTest/1.0");
}

TEST(OrvioAPIContext, NoUserAgentMeansNoHeaderRatherThanAnEmptyOne) {
    ConfigFixture f;
    // Removes the user agent before the configuration is made. Both contexts build their headers
    // with the same helper, so both must return an empty map.
    f.userAgent.reset();
    f.storage->setEnvironmentId("local");
    const auto config = f.make();
    EXPECT_TRUE(OrvioAPIContext(std::nullopt, config).HTTPHeaderFields().empty());
    EXPECT_TRUE(OrvioKolvoContext(std::nullopt, config).HTTPHeaderFields().empty());
}

}  // namespace
}  // namespace orvio
