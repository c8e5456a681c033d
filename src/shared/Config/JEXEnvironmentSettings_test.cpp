// The environment settings: the bundle's file, placeholders of the local stand-in, secret overrides and errors.
#include "shared/Config/JEXEnvironmentSettings.h"

#include <gtest/gtest.h>

#include <regex>

#include "shared/Config/CategoryIDs.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Testing/ConfigTestSupport.h"

namespace orvio {
namespace {

// Keys are checked by presence and shape instead of by value. The port 9999 differs from the
// default origin's 8443, so the local addresses below show that the origin passed in was used.
TEST(JEXEnvironmentSettings, TheBundleFileHasEveryEnvironmentWithItsKeys) {
    auto settings = testing::bundleEnvironments("https://127.0.0.1:9999");
    ASSERT_NE(settings, nullptr);
    for (const char* name : {"production", "staging", "uat", "test", "local"}) {
        const JEXEnvironment* entry = settings->entry(name);
        // ASSERT ends the test here, because the pointer is dereferenced right below.
        ASSERT_NE(entry, nullptr) << name;
        for (const char* key : {"catalogueHost", "webHost", "kolvoBaseUrl", "recommendationsBaseUrl",
                                "staticContentBaseUrl", "gaTrackingId", "loginApiKey", "streamTokenSecret",
                                "recommendationsApiKey", "segmentsApiKey", "searchApiKey"}) {
            EXPECT_TRUE(entry->value(key).has_value()) << name << "." << key;
        }
        // regex_match must cover the whole value, so these patterns also fix the length: 40
        // letters or digits here, then 27 printable ASCII characters, from space to tilde, then 32
        // lowercase hex digits.
        EXPECT_TRUE(std::regex_match(*entry->value("loginApiKey"), std::regex("[A-Za-z0-9]{40}"))) << name;
        EXPECT_TRUE(std::regex_match(*entry->value("streamTokenSecret"), std::regex("[ -~]{27}"))) << name;
        EXPECT_TRUE(std::regex_match(*entry->value("searchApiKey"), std::regex("[0-9a-f]{32}"))) << name;
        // The local entry is exempt because its host is built from the services origin, as checked
        // below.
        if (std::string(name) != "local") {
            EXPECT_NE(entry->value("catalogueHost")->find(".example"), std::string::npos) << name;
        }
    }
    const JEXEnvironment& local = *settings->entry("local");
    // An entry's name and its type are separate: "local" is not one of the type names, and this
    // entry uses the test type.
    EXPECT_EQ(local.type, JEXEnvironmentType::Test);
    // The catalogue host is expected without a scheme and the base URLs with one, which covers
    // both forms of the origin.
    EXPECT_EQ(local.value("catalogueHost"), "127.0.0.1:9999/catalogue");
    EXPECT_EQ(local.value("kolvoBaseUrl"), "https://127.0.0.1:9999/kolvo/");
    EXPECT_EQ(local.value("loginBaseUrl"), "https://127.0.0.1:9999/login/latest");
}

TEST(JEXEnvironmentSettings, SecretsComeFromTheProcessEnvironmentWhenGiven) {
    EXPECT_EQ(JEXEnvironmentSettings::overrideVariable("streamTokenSecret"), "ORVIO_STREAM_TOKEN_SECRET");
    // One variable for each rule: a secret with text replaces the file's value, a variable for a
    // key that is not secret is ignored, and an empty variable changes nothing.
    auto settings = testing::bundleEnvironments("https://127.0.0.1:1", {{"ORVIO_LOGIN_API_KEY", "FROMENVIRONMENT"},
                                                                        {"ORVIO_CATALOGUE_HOST", "ignored.example"},
                                                                        {"ORVIO_SEARCH_API_KEY", ""}});
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->entry("production")->value("loginApiKey"), "FROMENVIRONMENT");
    EXPECT_EQ(settings->entry("production")->value("catalogueHost"), "catalogue.orvio.example");  // not a secret
    // Had the empty variable been applied, the size would be 0 instead of 32.
    EXPECT_EQ(settings->entry("production")->value("searchApiKey")->size(), 32u);                 // empty: no override
}

TEST(JEXEnvironmentSettings, BrokenDocumentsAreRefusedWithTheMember) {
    // The cases follow the order of the checks in parse: syntax, the "environments" object, a
    // missing type, an unknown type, and the production entry. The staging entry of the last case
    // is valid in itself, so only the final check can refuse it.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "not JSON"},
        {R"({"env":{}})", "\"environments\""},
        {R"({"environments":{"production":{"catalogueHost":"x"}}})", "environments.production.type"},
        {R"({"environments":{"production":{"type":"live"}}})", "environments.production.type"},
        {R"({"environments":{"staging":{"type":"staging"}}})", "environments.production is missing"},
    };
    for (const auto& [text, expected] : cases) {
        // The process environment argument is left at its empty default, so variables set on the
        // machine running the tests have no influence.
        auto parsed = JEXEnvironmentSettings::parse(text, "https://127.0.0.1:1");
        // error() may only be read from a failed result, so a document that parses must stop the
        // test here.
        ASSERT_FALSE(parsed.has_value()) << text;
        EXPECT_NE(parsed.error().find(expected), std::string::npos) << parsed.error();
    }
    auto parsed = JEXEnvironmentSettings::parse(
        R"({"environments":{"production":{"type":"production","catalogueHost":"c.example","loginApiKey":"SECRET"}}})",
        "https://127.0.0.1:1");
    ASSERT_TRUE(parsed.has_value());
    // An id that names no entry and an absent id take different paths through select but end at
    // the same entry.
    EXPECT_EQ(parsed->select("unknown").name, "production");
    EXPECT_EQ(parsed->select(std::nullopt).name, "production");
}

// Raw texts match as a whole: a change of case, a leading space or a mere prefix such as "jex4" of
// "jex4wumbly" finds nothing.
TEST(ChannelAndCategoryIDs, RawValuesMatchExactly) {
    EXPECT_EQ(channelIDsFromRaw("jex3"), ChannelIDs::JexBexil);
    EXPECT_EQ(channelIDsFromRaw("jex4wumbly"), ChannelIDs::JexWumbly);
    EXPECT_EQ(channelIDsFromRaw("talvery"), ChannelIDs::JexTalvery);
    for (const char* other : {"JEX3", " jex3", "jex4", ""}) EXPECT_EQ(channelIDsFromRaw(other), std::nullopt) << other;
    EXPECT_EQ(recommendationsModuleId(ChannelIDs::Unknown), std::nullopt);
    EXPECT_EQ(supportedPlaylistChannelIDsFromRaw("jex4wumbly"), SupportedPlaylistChannelIDs::Jex4wumbly);
    // "jex3" is a channel, as checked above, but not a supported playlist channel; the two enums
    // have separate raw values.
    EXPECT_EQ(supportedPlaylistChannelIDsFromRaw("jex3"), std::nullopt);
    // "Home" is the enumerator's spelling, not a raw value.
    EXPECT_EQ(categoryIDsFromRaw("Home"), std::nullopt);
    // value_or turns a missing id into a size of 0, so the check fails without dereferencing an
    // empty optional.
    EXPECT_EQ(recommendationsModuleId(CategoryIDs::Home).value_or("").size(), 20u);
}

}  // namespace
}  // namespace orvio
