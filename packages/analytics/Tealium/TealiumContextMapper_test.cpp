/*
 * Pins down the data layers, identity rules and wire names that TealiumContextMapper produces,
 * along with the rows of TealiumDataSource. The mapper tests run inside a fixture that replaces
 * ProcessInfo with one holding a known vendor identifier, so platform and visitor ids can be
 * compared as literal text. A typical test fills a ContextDict, calls one of the mapper's
 * parameter methods and reads the resulting JSON object key by key. In the case tables an absent
 * optional means that the layer must hold no text under that key, so leaving a key out is checked
 * as strictly as writing it.
 */
#include "analytics/Tealium/TealiumContextMapper.h"
#include "analytics/Core/Context/UserDetails.h"

#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/ContextBuilders.h"

#include <set>

#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/SearchEvents/ShareEventContext.h"
#include "foundation/ProcessInfo.h"

namespace analytics {
namespace {

using testing_support::text;
using testing_support::textAt;

// Written in upper case because the mapper emits the vendor identifier as upper-case UUID text and
// the tests compare the two character by character.
constexpr const char* kVendor = "ABCDEF01-2345-6789-ABCD-EF0123456789";

// Consent goes into the context as a typed enum value, not as text, because the mapper takes an
// entry only when it has the expected type.
ContextValue consent(ConsentStatus status) {
    return ContextValue::typed(status);
}

// Lists the member names in the object's own order. Comparing this list with a literal one
// therefore checks the order of the keys and the absence of extra ones, not just that the expected
// keys are there.
std::vector<std::string> keys(const json::Object& object) {
    std::vector<std::string> out;
    for (const auto& member : object) out.push_back(member.key);
    return out;
}

// Members are built in declaration order: first the ProcessInfo, then the override that installs
// it, then the mapper. They are destroyed in reverse, so the override ends while the ProcessInfo
// still exists. Mappers that a test creates for itself run under the same override and see the
// same vendor identifier.
class TealiumMapperTest : public ::testing::Test {
protected:
    TealiumMapperTest() {
        // The identity is set after the override is already in place. That works because the
        // override and this member refer to the same ProcessInfo object, so a change made here or
        // later in a test reaches the mapper.
        foundation::DeviceIdentity identity;
        identity.vendorIdentifier = kVendor;
        info->setDeviceIdentity(identity);
    }
    std::shared_ptr<foundation::ProcessInfo> info = foundation::ProcessInfo::make();
    core::ScopedOverride<foundation::ProcessInfo> scope = foundation::ProcessInfo::overrideForTest(info);
    TealiumContextMapper mapper{TealiumDataSource::OrvioTvSandbox, true};
};

// Fixes the row order that the property functions depend on. Even indexes are production rows and
// odd ones their sandbox partners, indexes 6 to 11 are the three audio products, and index 16 is
// OrvioTv. Inserting or moving an enumerator breaks these checks before it can pair a product with
// the wrong key.
TEST(TealiumDataSourceTest, RowsAndTheirProperties) {
    const auto rows = allCases<TealiumDataSource>();
    ASSERT_EQ(rows.size(), 20u);
    // Hides the keys() helper inside this test. A set drops duplicates, so the final size of 20
    // proves that no two rows share a key.
    std::set<std::string_view> keys;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(profile(rows[i]), i % 2 ? "sandbox" : "main");
        EXPECT_EQ(isLumenoDataSource(rows[i]), i >= 6 && i <= 11);
        EXPECT_EQ(key(rows[i]).size(), 6u);
        for (char c : key(rows[i])) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        keys.insert(key(rows[i]));
        // An odd row must be named after the row before it. Row 17, for example, is the text of
        // row 16, "Orvio TV", followed by the sandbox suffix.
        if (i % 2) {
            EXPECT_EQ(toRaw(rows[i]), std::string(toRaw(rows[i - 1])) + " (Sandbox Environment)");
        }
    }
    EXPECT_EQ(keys.size(), 20u);
    EXPECT_EQ(rows[16], TealiumDataSource::OrvioTv);
    EXPECT_EQ(fromRaw<TealiumDataSource>("Orvio TV (Sandbox Environment)"), TealiumDataSource::OrvioTvSandbox);
    // The lookup from raw text is case-sensitive, so the lower-case spelling of a valid name finds
    // nothing.
    EXPECT_FALSE(fromRaw<TealiumDataSource>("orvio tv (sandbox environment)"));
    EXPECT_EQ(productName(TealiumDataSource::OrvioTv), "Orvio TV tvOS");
    EXPECT_EQ(platform(TealiumDataSource::JexNews), "iOS");
}

// With nothing in the context, the layer still carries the base fields, the event name and a d_id
// of "unknown". Comparing the complete key list also shows that optional entries such as u_userid,
// u_advertisingid or e_uri are left out entirely instead of being written empty.
TEST_F(TealiumMapperTest, EmptyContextGivesBaseKeysEventAndUnknownId) {
    const auto layer = mapper.commonEventParameters({}, "screenview");
    EXPECT_EQ(keys(layer),
              (std::vector<std::string>{"tealium_account", "tealium_profile", "tealium_datasource", "a_brand",
                                        "a_platform", "a_product", "u_platformid", "a_generatorname",
                                        "a_generatorversion", "tealium_visitor_id", "tealium_event", "d_id"}));
    EXPECT_EQ(textAt(layer, "tealium_account"), "jex");
    EXPECT_EQ(textAt(layer, "tealium_profile"), "sandbox");
    EXPECT_EQ(textAt(layer, "tealium_datasource"), std::string(key(TealiumDataSource::OrvioTvSandbox)));
    EXPECT_EQ(textAt(layer, "a_brand"), "Orvio TV (Sandbox Environment)");
    // The platform field is lower-cased here, while the product name on the next line keeps the
    // spelling "tvOS" that platform() returns.
    EXPECT_EQ(textAt(layer, "a_platform"), "tvos");
    EXPECT_EQ(textAt(layer, "a_product"), "Orvio TV (Sandbox Environment) tvOS");
    EXPECT_EQ(textAt(layer, "u_platformid"), kVendor);
    EXPECT_EQ(textAt(layer, "a_generatorname"), AppInfo::appID());
    EXPECT_EQ(textAt(layer, "a_generatorversion"), AppInfo::appVersion());
    // Without a usable account id the visitor id is made of the account, the profile, the word
    // platformid and the vendor identifier, joined by colons.
    EXPECT_EQ(textAt(layer, "tealium_visitor_id"), std::string("jex:sandbox:platformid:") + kVendor);
    EXPECT_EQ(textAt(layer, "d_id"), "unknown");
}

// Walks through the conditions that decide how a visitor is identified. The account id needs both
// consent and the sendUserID flag. The subprofile needs consent, an id and a type other than "main
// profile", but not the flag. The visitor id starts from the account id if it may be sent and from
// the platform id otherwise, and a subprofile that applies is appended to either form. With the
// flag off, a consenting kid thus gets the platform form plus ":sp", while u_userid stays out and
// u_sp_id and u_sp_type are still sent.
TEST_F(TealiumMapperTest, IdentityDependsOnConsentFlagAndProfile) {
    struct Case {
        std::string name;
        bool sendUserID;
        ContextDict context;
        std::string visitor;
        // Absent means that the layer must not contain the key.
        std::optional<std::string> userid, spId, spType;
    };
    const std::string platformForm = std::string("jex:sandbox:platformid:") + kVendor;
    const std::vector<Case> cases = {
        {"consenting adult",
         true,
         {{"consented", consent(ConsentStatus::Authenticated)},
          {"accountId", text("acc")},
          {"subProfileType", text("adult")},
          {"subProfileId", text("sp")}},
         "jex:sandbox:userid:acc:sp",
         "acc",
         "sp",
         "adult"},
        {"no consent",
         true,
         {{"consented", consent(ConsentStatus::AuthenticatedNoConsent)},
          {"accountId", text("acc")},
          {"subProfileType", text("kid")},
          {"subProfileId", text("sp")}},
         platformForm,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"user id not allowed",
         false,
         {{"consented", consent(ConsentStatus::Authenticated)},
          {"accountId", text("acc")},
          {"subProfileType", text("kid")},
          {"subProfileId", text("sp")}},
         platformForm + ":sp",
         std::nullopt,
         "sp",
         "kid"},
        {"main profile",
         true,
         {{"consented", consent(ConsentStatus::Authenticated)},
          {"accountId", text("acc")},
          {"subProfileType", text("main profile")},
          {"subProfileId", text("sp")}},
         "jex:sandbox:userid:acc",
         "acc",
         std::nullopt,
         std::nullopt},
        {"type without id",
         true,
         {{"consented", consent(ConsentStatus::Authenticated)}, {"subProfileType", text("kid")}},
         platformForm,
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own mapper because the flag is passed to the constructor. The
        // fixture's override still supplies the vendor identifier.
        const TealiumContextMapper m(TealiumDataSource::OrvioTvSandbox, c.sendUserID);
        const auto layer = m.commonEventParameters(c.context, "screenview");
        EXPECT_EQ(textAt(layer, "tealium_visitor_id"), c.visitor);
        EXPECT_EQ(textAt(layer, "u_userid"), c.userid);
        EXPECT_EQ(textAt(layer, "u_sp_id"), c.spId);
        EXPECT_EQ(textAt(layer, "u_sp_type"), c.spType);
    }
}

// The identity changes after the fixture has built its mapper, and the next layer must already
// show the zero UUID. The platform id therefore has to be looked up when a layer is built; caching
// it in the constructor would fail here.
TEST_F(TealiumMapperTest, PlatformIdFallsBackToZeros) {
    foundation::DeviceIdentity none;
    none.vendorIdentifierAvailable = false;
    info->setDeviceIdentity(none);
    EXPECT_EQ(textAt(mapper.baseEventParameters({}), "u_platformid"), "00000000-0000-0000-0000-000000000000");
}

// Covers the content fields twice, once with the context keys of a video and once with those of an
// article, because both kinds feed the same output keys. MediaSource and screenContentSource, for
// instance, both end up in d_contentsource, and TitleTitle and ArticleTitle both in d_title_title.
TEST_F(TealiumMapperTest, CommonContentKeys) {
    const ContextDict media{{"Id", text("vid-1")},
                            {"URI", text("orvio://v/1")},
                            {"ProgramID", text("p")},
                            {"ProgramName", text("pn")},
                            {"SeriesID", text("s")},
                            {"showName", text("sn")},
                            {"MediaId", text("e")},
                            {"episodeName", text("en")},
                            {"StreamType", ContextValue::typed(StreamType::Vod)},
                            {"MediaSource", ContextValue::typed(ContentSource::Nevra)},
                            {"ContentType", text("videoepisode")},
                            {"Categories", text("  Drama , ,Comedy,,")},
                            {"TitleTitle", text("Title")},
                            {"CanonicalUrl", text("https://orvio.example/v/1")}};
    const auto layer = mapper.commonEventParameters(media, "play");
    // One context entry can fill two keys: URI is sent as both e_uri and d_uri. The stream type
    // goes out under its wire spelling, so Vod becomes "ondemand".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"d_id", "vid-1"},
        {"e_uri", "orvio://v/1"},
        {"d_uri", "orvio://v/1"},
        {"d_program_id", "p"},
        {"d_program_name", "pn"},
        {"d_series_id", "s"},
        {"d_series_name", "sn"},
        {"d_episode_id", "e"},
        {"d_episode_name", "en"},
        {"d_streamtype", "ondemand"},
        {"d_contentsource", "nevra"},
        {"d_contenttype", "videoepisode"},
        {"d_title_title", "Title"},
        {"d_canonicalurl", "https://orvio.example/v/1"},
    };
    for (const auto& [k, v] : expected) EXPECT_EQ(textAt(layer, k), v) << k;
    // Categories form a JSON array, so they are compared as a value and not as text. The input is
    // split at commas, each piece is trimmed and blank pieces are dropped, which leaves two
    // entries out of "  Drama , ,Comedy,,".
    EXPECT_EQ(*layer.find("d_categories"), (json::Value(json::Array{"Drama", "Comedy"})));
    // Unicode white space and line breaks are trimmed too (no-break, em and ideographic spaces, line separator,
    // next line); a space inside a piece stays.
    EXPECT_EQ(mapper.categories({{"Categories", text("\u00a0Drama\u2003,\u2028Comedy\u0085,\u3000,Film Noir\r\n")}}),
              (std::vector<std::string>{"Drama", "Comedy", "Film Noir"}));

    // Two entries here are meant to be ignored. Categories holds only blank pieces, so
    // d_categories is left out instead of being an empty array, and ArticleCategory does not step
    // in for it. StreamType is plain text where a typed StreamType is expected, so d_streamtype is
    // missing as well.
    const ContextDict article{{"ArticleId", text("a-1")},
                              {"ArticleCategory", text("News")},
                              {"Categories", text(" , ")},
                              {"StreamType", text("live")},
                              {"screenContentSource", ContextValue::typed(ContentSourceType::custom("partner"))},
                              {"DocumentContentType", text("article")},
                              {"ArticleTitle", text("Headline")},
                              {"ArticleURL", text("https://orvio.example/a/1")}};
    const auto layer2 = mapper.commonEventParameters(article, "view");
    EXPECT_EQ(textAt(layer2, "d_id"), "a-1");
    EXPECT_FALSE(layer2.contains("d_categories"));
    EXPECT_FALSE(layer2.contains("d_streamtype"));
    EXPECT_EQ(textAt(layer2, "d_contentsource"), "partner");
    EXPECT_EQ(textAt(layer2, "d_contenttype"), "article");
    EXPECT_EQ(textAt(layer2, "d_title_title"), "Headline");
    EXPECT_EQ(textAt(layer2, "d_canonicalurl"), "https://orvio.example/a/1");
}

// Locks the complete key order of a media layer whose context fills every group: base fields,
// identity, trace id, advertising id, event name, content and progress. Note that u_userid comes
// after d_categories, apart from the other identity keys. Any key that is added, dropped or moved
// fails the comparison.
TEST_F(TealiumMapperTest, PlayOfAConsentingKidWritesEveryKeyInOrder) {
    TealiumContextMapper m(TealiumDataSource::OrvioTvSandbox, true, "IDFA-1");
    const ContextDict play{{"consented", consent(ConsentStatus::Authenticated)},
                           {"accountId", text("acc")},
                           {"subProfileType", text("kid")},
                           {"subProfileId", text("sp")},
                           {"TraceID", text("trace")},
                           {"Id", text("vid")},
                           {"URI", text("orvio://v")},
                           {"ProgramID", text("p")},
                           {"ProgramName", text("pn")},
                           {"SeriesID", text("s")},
                           {"showName", text("sn")},
                           {"MediaId", text("e")},
                           {"episodeName", text("en")},
                           {"StreamType", ContextValue::typed(StreamType::Live)},
                           {"MediaSource", ContextValue::typed(ContentSource::Orvio)},
                           {"ContentType", text("video")},
                           {"Categories", text("News")},
                           {"TitleTitle", text("T")},
                           {"CanonicalUrl", text("https://orvio.example/v")},
                           {"MediaElapsedSeconds", ContextValue::number(30)},
                           {"TotalTime", ContextValue::number(60)}};
    const auto layer = m.mediaEventParameters(play, "play");
    EXPECT_EQ(keys(layer), (std::vector<std::string>{"tealium_account",
                                                     "tealium_profile",
                                                     "tealium_datasource",
                                                     "a_brand",
                                                     "a_platform",
                                                     "a_product",
                                                     "u_platformid",
                                                     "a_generatorname",
                                                     "a_generatorversion",
                                                     "tealium_visitor_id",
                                                     "u_sp_id",
                                                     "u_sp_type",
                                                     "tealium_trace_id",
                                                     "u_advertisingid",
                                                     "tealium_event",
                                                     "d_id",
                                                     "e_uri",
                                                     "d_uri",
                                                     "d_program_id",
                                                     "d_program_name",
                                                     "d_series_id",
                                                     "d_series_name",
                                                     "d_episode_id",
                                                     "d_episode_name",
                                                     "d_streamtype",
                                                     "d_contentsource",
                                                     "d_contenttype",
                                                     "d_categories",
                                                     "u_userid",
                                                     "d_title_title",
                                                     "d_canonicalurl",
                                                     "e_elapsedseconds",
                                                     "e_elapsedpercentage"}));
    EXPECT_EQ(textAt(layer, "tealium_visitor_id"), "jex:sandbox:userid:acc:sp");
    EXPECT_EQ(textAt(layer, "d_streamtype"), "live");
    EXPECT_EQ(textAt(layer, "e_elapsedpercentage"), "50");
}

// Metadata only fills gaps: a key that the layer already has wins over the same key in the
// metadata. So d_id stays "home" rather than "other", and d_langugage is "en" from the Language
// entry rather than "fr". Keys are normalised before the merge, which turns e_MixedCase into
// d_mixedcase, and a JSON null is kept as a member with a null value.
TEST_F(TealiumMapperTest, ScreenMetadataMergesUnderExistingKeys) {
    const ContextDict screen{{"ScreenNameKey", text("Home")},
                             {"Id", text("home")},
                             {"Language", text("en")},
                             {"consented", consent(ConsentStatus::AuthenticatedNoConsent)},
                             {"metaData", text(R"({"e_MixedCase":1,"d_id":"other","d_langugage":"fr","extra":null})")}};
    const auto layer = mapper.screenEventParameters(screen, "screenview");
    // The context has no ScreenType, so the screen name is used for e_screentype. The loop at the
    // end adds a ScreenType of "grid", which then takes precedence over the name.
    EXPECT_EQ(textAt(layer, "e_screentype"), "Home");
    EXPECT_EQ(*layer.find("d_mixedcase"), json::Value(1));
    EXPECT_EQ(textAt(layer, "d_id"), "home");
    EXPECT_EQ(textAt(layer, "d_langugage"), "en");
    EXPECT_TRUE(layer.find("extra")->isNull());
    EXPECT_EQ(textAt(layer, "u_consentstatus"), "false");
    EXPECT_FALSE(layer.contains("d_service_name"));

    // Without the Language entry nothing competes with the metadata, so its "fr" comes through. A
    // guest has no consent decision to report, so u_consentstatus is missing, whereas a signed-in
    // user without consent gets "false".
    ContextDict kept = screen;
    kept.erase("Language");
    kept.set("consented", consent(ConsentStatus::Guest));
    const auto layer2 = mapper.screenEventParameters(kept, "screenview");
    EXPECT_EQ(textAt(layer2, "d_langugage"), "fr");
    EXPECT_FALSE(layer2.contains("u_consentstatus"));

    // Valid JSON that is not an object and text that is not JSON are treated alike: the metadata
    // is skipped and the rest of the layer is still built.
    for (const char* bad : {"[1,2]", "not json"}) {
        ContextDict broken = screen;
        broken.set("metaData", text(bad));
        broken.set("ScreenType", text("grid"));
        const auto layer3 = mapper.screenEventParameters(broken, "screenview");
        EXPECT_EQ(textAt(layer3, "e_screentype"), "grid");
        EXPECT_FALSE(layer3.contains("d_mixedcase"));
    }
}

// Seconds and percentage are shortened differently. Seconds are rounded with halves going to the
// even number, so 12.5 gives 12, 13.5 gives 14 and 59.99 gives 60. The percentage drops its
// fraction, so 59.99 of 60, about 99.98 percent, is sent as 99. A total that is zero, NaN or
// missing suppresses only the percentage, while a missing elapsed time suppresses both keys.
// Negative positions are passed on unclamped.
TEST_F(TealiumMapperTest, ElapsedSecondsAndPercentage) {
    struct Case {
        std::optional<double> elapsed, total;
        std::optional<std::string> seconds, percent;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {12.5, 50, "12", "25"},
        {59.99, 60, "60", "99"},
        {13.5, 0, "14", std::nullopt},
        {std::nullopt, 60, std::nullopt, std::nullopt},
        {30, std::nullopt, "30", std::nullopt},
        {30, nan, "30", std::nullopt},
        {-30, 60, "-30", "-50"},
    };
    for (const Case& c : cases) {
        ContextDict dict;
        // An absent value is not put into the context at all, which is different from a zero. The
        // -1 in the failure messages below is only a label for that case.
        if (c.elapsed) dict.set("MediaElapsedSeconds", ContextValue::number(*c.elapsed));
        if (c.total) dict.set("TotalTime", ContextValue::number(*c.total));
        const auto layer = mapper.mediaEventParameters(dict, "play");
        EXPECT_EQ(textAt(layer, "e_elapsedseconds"), c.seconds) << c.elapsed.value_or(-1);
        EXPECT_EQ(textAt(layer, "e_elapsedpercentage"), c.percent) << c.elapsed.value_or(-1);
    }
}

// A wire name is found only if the event name matches exactly, including case, within the given
// family. "Media.Played" therefore yields nothing as a screen event, and an event without a
// Tealium counterpart yields nothing in its own family. The mapping is not one-to-one: adding and
// removing the advertising id both become "interact".
TEST_F(TealiumMapperTest, WireNames) {
    struct Case {
        std::string name;
        Event::Family family;
        std::optional<std::string> wire;
    };
    const std::vector<Case> cases = {
        {"Media.Played", Event::Family::Media, "play"},
        {"Media.Played", Event::Family::Screen, std::nullopt},
        {"media.played", Event::Family::Media, std::nullopt},
        {"Media.Ping", Event::Family::Media, std::nullopt},
        {"Screen.Viewed", Event::Family::Screen, "screenview"},
        {"Screen.ItemTapped", Event::Family::Screen, std::nullopt},
        {"user.addIDFA", Event::Family::User, "interact"},
        {"user.removeIDFA", Event::Family::User, "interact"},
        {"User.Created", Event::Family::User, std::nullopt},
        {"Article.Share", Event::Family::Article, "share"},
        {"Article.Scroll", Event::Family::Article, std::nullopt},
        {"Module.View", Event::Family::Module, "moduleView"},
        {"App.Launched", Event::Family::App, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(mapper.tealiumEventName(c.name, c.family), c.wire) << c.name;
    EXPECT_EQ(mediaEventFromTealiumName("progress"), Event::Media::Progress);
    EXPECT_FALSE(mediaEventFromTealiumName("Progress"));
}

// The wire name passed in selects the layer but is not always the tealium_event sent:
// unlinkedDevice goes out as "logout", linkedDevice as "login" and both reconsent answers as
// "interact" with an e_action. The event also overrides the context. Although this context
// consents, rejecting or unlinking reports a consent status of "false", and a rejection leaves out
// the user id.
TEST_F(TealiumMapperTest, UserEventParameters) {
    const ContextDict consenting{{"consented", consent(ConsentStatus::Authenticated)},
                                 {"accountId", text("acc")},
                                 {"accountType", ContextValue::typed(AccountDetails::AccountType::Standard)},
                                 {"UserEventElement", text("reconsent-screen")}};
    struct Case {
        std::string wire;
        bool sendUserID;
        std::vector<std::pair<std::string, std::optional<std::string>>> expected;
    };
    const std::vector<Case> cases = {
        {"unlinkedDevice",
         true,
         {{"tealium_event", "logout"}, {"u_consentstatus", "false"}, {"u_accounttype", std::nullopt}}},
        {"linkedDevice",
         true,
         {{"tealium_event", "login"},
          {"u_userid", "acc"},
          {"u_consentstatus", "true"},
          {"u_accounttype", "JEX_Standard"}}},
        {"rejectedReconsent",
         true,
         {{"tealium_event", "interact"},
          {"e_action", "reject"},
          {"e_uri", "reconsent-screen"},
          {"u_consentstatus", "false"},
          {"u_userid", std::nullopt}}},
        {"acceptedReconsent",
         false,
         {{"tealium_event", "interact"},
          {"e_action", "accept"},
          {"u_consentstatus", "true"},
          {"u_userid", std::nullopt}}},
        {"acceptedReconsent", true, {{"u_userid", "acc"}, {"u_accounttype", "JEX_Standard"}}},
        {"interact",
         true,
         {{"tealium_event", "interact"}, {"e_action", std::nullopt}, {"u_consentstatus", std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire);
        const TealiumContextMapper m(TealiumDataSource::OrvioTvSandbox, c.sendUserID);
        const auto layer = m.userEventParameters(consenting, c.wire);
        EXPECT_TRUE(layer.contains("tealium_visitor_id"));
        // A missing d_id shows that user events build on the base fields alone. The common content
        // fields would have added at least the "unknown" fallback.
        EXPECT_FALSE(layer.contains("d_id"));
        for (const auto& [k, v] : c.expected) EXPECT_EQ(textAt(layer, k), v) << k;
    }
    EXPECT_TRUE(mapper.userEventParameters(consenting, "screenview").empty());
}

// The advertising id is mapper state, not context: it appears in layers built after updateIDFA and
// disappears once it is cleared. In these layers UserEventElement goes to e_target and
// UserEventElementContext to e_uri, whereas the reconsent events above send UserEventElement as
// e_uri.
TEST_F(TealiumMapperTest, AdvertisingIdAndArticleAndModule) {
    const ContextDict guest{{"UserEventElement", text("toggle")}, {"UserEventElementContext", text("settings")}};
    EXPECT_FALSE(mapper.baseEventParameters(guest).contains("u_advertisingid"));
    mapper.updateIDFA("IDFA-1");
    const auto add = mapper.updateADDorRemoveIDFAEventParameter(guest, Event::User::AddIDFA);
    EXPECT_EQ(textAt(add, "u_advertisingid"), "IDFA-1");
    EXPECT_EQ(textAt(add, "tealium_event"), "interact");
    EXPECT_EQ(textAt(add, "e_target"), "toggle");
    EXPECT_EQ(textAt(add, "e_uri"), "settings");
    EXPECT_TRUE(mapper.updateADDorRemoveIDFAEventParameter(guest, Event::User::Clicked).empty());
    mapper.updateIDFA(std::nullopt);
    EXPECT_FALSE(mapper.baseEventParameters(guest).contains("u_advertisingid"));

    // An empty location list is still written, as an empty array, while the missing social network
    // leaves no key behind. The language depends on the event: the same context yields d_langugage
    // for "read" but not for "share".
    const ContextDict share{{"ArticleId", text("a")},
                            {"ArticleURL", text("https://orvio.example/a")},
                            {"ArticleLocations", ContextValue::textList({})},
                            {"Language", text("en")}};
    const auto shared = mapper.articleEventParameters(share, "share");
    EXPECT_FALSE(shared.contains("e_socialnetwork"));
    EXPECT_EQ(textAt(shared, "e_target"), "https://orvio.example/a");
    EXPECT_EQ(*shared.find("d_locations"), json::Value(json::Array{}));
    EXPECT_FALSE(shared.contains("d_langugage"));
    EXPECT_EQ(textAt(mapper.articleEventParameters(share, "read"), "d_langugage"), "en");

    // Module events report a consent status of "false" even when the context has no consent entry.
    const auto module = mapper.moduleEventParameters({{"URI", text("orvio://m")}}, "moduleView");
    EXPECT_EQ(textAt(module, "tealium_event"), "moduleView");
    EXPECT_EQ(textAt(module, "e_uri"), "orvio://m");
    EXPECT_EQ(textAt(module, "u_consentstatus"), "false");
}

}  // namespace
}  // namespace analytics
