/*
 * Checks what launch events contain and how app facts are read. The launch tests pass an emitting
 * call to a shared helper, which runs it against a recording emitter and returns the single posted
 * context for comparison. The precedence test also builds contexts directly, without an emitter.
 * The app-info test writes small property lists to a temporary directory and overrides the main
 * bundle and time zone with fixed values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "analytics/Core/AppLaunchEvents/AppDelegateAnalyticsEmitter.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "foundation/Bundle.h"
#include "foundation/TimeZone.h"
#include "testing/TempDir.h"

namespace analytics {
namespace {

using testing_support::keysOf;
using testing_support::textOf;
using Keys = std::vector<std::string>;

// Runs the call against a fresh recorder, so posts from one case cannot leak into another.
// EXPECT_EQ does not stop the test, but at(0) throws when nothing was posted, so a missing event
// fails here instead of reading past the end.
ContextDict posted(const std::function<void(const AnalyticsEmitter&)>& emit) {
    testing_support::RecordingEmitter emitter;
    emit(emitter);
    EXPECT_EQ(emitter.posted.size(), 1u);
    EXPECT_EQ(emitter.posted.at(0).event, "App.Launched");
    return emitter.posted.at(0).context;
}

TEST(AppLaunchTest, TvFormUsesTheUrlAndTheDataLayerOnly) {
    // The URL carries a utm_src on purpose: the exact key list below shows that the TV form does
    // not extract campaign parameters from it.
    const auto url = foundation::URL::parse("orvio://show/abc?utm_src=tv");
    const ContextDict layer{{"a_platform", ContextValue::text("tvos")}};
    const ContextDict d = posted([&](const AnalyticsEmitter& e) { emitLaunchEventForTVOS(e, layer, url); });
    EXPECT_EQ(keysOf(d), (Keys{"EventFamilyNameKey", "LaunchInfo", "LaunchMethod", "dataLayerData"}));
    EXPECT_EQ(*textOf(d, "EventFamilyNameKey"), "App");
    EXPECT_EQ(*textOf(d, "LaunchMethod"), "deepLink");
    EXPECT_EQ(*textOf(d, "LaunchInfo"), "orvio://show/abc?utm_src=tv");
    EXPECT_EQ(*textOf(d, "dataLayerData"), R"({"a_platform":"tvos"})");

    const ContextDict bare =
        posted([](const AnalyticsEmitter& e) { emitLaunchEventForTVOS(e, std::nullopt, std::nullopt); });
    EXPECT_EQ(bare, (ContextDict{{"EventFamilyNameKey", ContextValue::text("App")},
                                 {"LaunchMethod", ContextValue::text("appIcon")},
                                 {"LaunchInfo", ContextValue::text("user")}}));
    // A present but empty data layer differs from an absent one: it is still sent, as the text
    // "{}".
    const ContextDict empty =
        posted([](const AnalyticsEmitter& e) { emitLaunchEventForTVOS(e, ContextDict{}, std::nullopt); });
    EXPECT_EQ(*textOf(empty, "dataLayerData"), "{}");
}

TEST(AppLaunchTest, GeneralFormReadsLaunchOptions) {
    // utm_src appears twice, so the expected "A" proves that the first item wins over the later
    // "B".
    const std::string campaignUrl = "orvio://home?utm_src=A&utm_campaign=C&utm_src=B";
    const struct {
        const char* what;
        std::optional<LaunchOptions> options;
        std::optional<std::string> url;
        std::string method, info;
        std::optional<std::string> src, campaign;
    } cases[] = {
        {"url text with campaign", LaunchOptions{{std::string(LaunchOptionsKey::url), campaignUrl}}, std::nullopt,
         "deepLink", campaignUrl, "A", "C"},
        {"campaign without value",
         LaunchOptions{{std::string(LaunchOptionsKey::url), std::string("orvio://x?utm_campaign")}}, std::nullopt,
         "deepLink", "orvio://x?utm_campaign", std::nullopt, std::nullopt},
        {"url wins over source application",
         LaunchOptions{{std::string(LaunchOptionsKey::url), std::string("orvio://a")},
                       {std::string(LaunchOptionsKey::sourceApplication), std::string("com.other")}},
         std::nullopt, "deepLink", "orvio://a", std::nullopt, std::nullopt},
        {"source application only",
         LaunchOptions{{std::string(LaunchOptionsKey::sourceApplication), std::string("com.other")}}, "orvio://ignored",
         "deepLink", "com.other", std::nullopt, std::nullopt},
        {"url option that is not text", LaunchOptions{{std::string(LaunchOptionsKey::url), 42}}, "orvio://arg",
         "deepLink", "orvio://arg", std::nullopt, std::nullopt},
        {"nothing at all", std::nullopt, std::nullopt, "appIcon", "user", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto url = c.url ? foundation::URL::parse(*c.url) : std::nullopt;
        const ContextDict d = posted([&](const AnalyticsEmitter& e) { emitLaunchEvent(e, c.options, url); });
        EXPECT_EQ(*textOf(d, "LaunchMethod"), c.method) << c.what;
        EXPECT_EQ(*textOf(d, "LaunchInfo"), c.info) << c.what;
        // Both sides are made optional so that a missing key compares equal to an expected
        // nullopt, and the text is dereferenced only when it exists.
        EXPECT_EQ(textOf(d, "utm_src") ? std::optional<std::string>(*textOf(d, "utm_src")) : std::nullopt, c.src)
            << c.what;
        EXPECT_EQ(textOf(d, "utm_campaign") ? std::optional<std::string>(*textOf(d, "utm_campaign")) : std::nullopt,
                  c.campaign)
            << c.what;
        // The general form never supplies a data layer, so this key must be absent in every row.
        EXPECT_FALSE(d.contains("dataLayerData")) << c.what;
    }
}

// Three custom parameters collide with the event's own keys and "n" does not. Without a data layer
// the custom "dataLayerData" survives as "kept"; the second context has an empty layer, which
// replaces it.
TEST(AppLaunchTest, OwnKeysReplaceCustomParameters) {
    const ContextDict custom{{"LaunchMethod", ContextValue::text("x")},
                             {"EventFamilyNameKey", ContextValue::text("x")},
                             {"dataLayerData", ContextValue::text("kept")},
                             {"n", ContextValue::int64(3)}};
    const ContextDict d = AppLaunchEventContext(AppLaunchMethod::Widget, "w", std::nullopt, custom).eventContext();
    EXPECT_EQ(*textOf(d, "LaunchMethod"), "widget");
    EXPECT_EQ(*textOf(d, "EventFamilyNameKey"), "App");
    EXPECT_EQ(*textOf(d, "dataLayerData"), "kept");
    EXPECT_EQ(*get_as<std::int64_t>(d, "n"), 3);
    const ContextDict replaced =
        AppLaunchEventContext(AppLaunchMethod::Widget, "w", ContextDict{}, custom).eventContext();
    EXPECT_EQ(*textOf(replaced, "dataLayerData"), "{}");

    // Lookup goes by raw text and is case-sensitive. "handOff" and "deeplink" are the names in the
    // table's third column, not raw values, so they must not be found.
    EXPECT_EQ(fromRaw<AppLaunchMethod>("handOff"), std::nullopt);
    EXPECT_EQ(fromRaw<AppLaunchMethod>("deeplink"), std::nullopt);
    EXPECT_EQ(fromRaw<AppLaunchMethod>("handoff"), AppLaunchMethod::HandOff);
    EXPECT_EQ(fromRaw<AppLaunchMethod>("deepLink"), AppLaunchMethod::Deeplink);
    EXPECT_EQ(fromRaw<AppLaunchKeys>("utm_campaign"), AppLaunchKeys::UtmCampaign);
}

TEST(AppInfoTest, ReadsTheMainBundleAndZone) {
    ::testing_support::TempDir dir;
    auto bundleWith = [&](const std::string& name, const std::string& entries) {
        const auto path = dir.path() / name;
        std::filesystem::create_directories(path);
        // The temporary stream is destroyed at the end of this statement, which closes and flushes
        // the file before the bundle is opened on it.
        std::ofstream(path / "Info.plist") << "<plist><dict>" << entries << "</dict></plist>";
        return foundation::Bundle::at(path);
    };
    {
        // There is no CFBundleVersion here, so the second half of the version must be "-". The
        // override object is held for the whole block, since the checks depend on it.
        auto scope = foundation::Bundle::overrideMainForTest(
            bundleWith("full",
                       "<key>CFBundleIdentifier</key><string>com.jex.orvio</string>"
                       "<key>CFBundleShortVersionString</key><string>3.2</string>"));
        EXPECT_EQ(AppInfo::appID(), "com.jex.orvio");
        EXPECT_EQ(AppInfo::appVersion(), "3.2_-");
    }
    {
        // The build number is an integer entry, not a string, and the other two keys are missing,
        // so all the parts come out as "-".
        auto scope = foundation::Bundle::overrideMainForTest(
            bundleWith("bare", "<key>CFBundleVersion</key><integer>7</integer>"));
        EXPECT_EQ(AppInfo::appID(), "-");
        EXPECT_EQ(AppInfo::appVersion(), "-_-");  // an entry that is not text counts as missing
    }
    // 3 * 3600 + 1800 is 12600 seconds, or three and a half hours, negated for a zone behind GMT;
    // the hour is printed without a leading zero.
    auto zone = foundation::TimeZone::overrideCurrentForTest(*foundation::TimeZone::fixed(-(3 * 3600 + 1800)));
    EXPECT_EQ(AppInfo::timeZone(), "-3:30");
    EXPECT_EQ(AppInfo::platform(), "tvos");
}

}  // namespace
}  // namespace analytics
