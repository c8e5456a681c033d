// The Firebase parameter mapper: typed reads, the common data-layer table and the family builders.
#include <cmath>

#include <gtest/gtest.h>

#include "analytics/Core/ABTesting/Experiment.h"
#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"
#include "analytics/Core/ArticleEvents/Location.h"
#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/Context/UserDetails.h"
#include "analytics/GA/FirebaseContextMapper.h"

namespace analytics {
namespace {

using Route = MediaEventContext::MediaPlaybackRoute;
using V = ContextValue;

// Pins the parameter mapper's output by comparing whole dictionaries, so an unexpected key fails a
// test as surely as a missing one. The ten entries returned here are the shared baseline: some
// tests lay their expected entries over it, others strip it from the result and compare what is
// left. The app id, version and time zone come from AppInfo at run time, so those expectations
// follow the host instead of fixed text. Each test builds its own contexts and mapper, so the
// tests can run in any order.
ParameterDict alwaysPresent() {
    return {{"u_accounttype", "unknown"},
            {"u_userid", "guest"},
            {"u_consentstatus", "false"},
            {"u_sp_type", "unknown"},
            {"u_subprofilestotalcount", "0"},
            {"a_environment", "production"},
            {"a_generatorname", AppInfo::appID()},
            {"a_generatorversion", AppInfo::appVersion()},
            {"a_platform", "tvos"},
            {"u_timezone", AppInfo::timeZone()}};
}

/// The entries of `all` that the ten always-present keys do not account for.
ParameterDict beyondAlwaysPresent(ParameterDict all) {
    // A key goes only while it still holds its default, so an overridden one stays visible:
    // "u_userid" of "guest" is removed, "authenticated" is kept. A baseline key that is missing
    // altogether passes unnoticed here; the full comparisons against the baseline catch that.
    for (const auto& [key, value] : alwaysPresent()) {
        if (all.contains(key) && all.at(key) == value) all.erase(key);
    }
    return all;
}

// Anchors the baseline itself. If the mapper gains or loses a default, this test fails first and
// alwaysPresent() is the one place to update.
TEST(FirebaseContextMapperTest, EmptyContextGivesExactlyTheTenAlwaysPresentKeys) {
    EXPECT_EQ(FirebaseContextMapper().add({}), alwaysPresent());
}

// Covers the precedence, fallback and rounding rules of the common table, one small context per
// row, so a failure points at a single rule.
TEST(FirebaseContextMapperTest, CommonTableReadsTypedEntriesWithFallbacks) {
    // `given` is the dictionary the table is laid over, and `screenView` selects how the cast
    // parameter is read. `expected` may also name a baseline key, in which case it replaces that
    // default.
    struct Case {
        const char* name;
        ContextDict context;
        ParameterDict given;
        bool screenView;
        ParameterDict expected;  // beyond the always-present keys
    };
    // Several rows pin precedence. An Unknown "MediaSource" is picked first and then dropped, so
    // the screen source behind it is not tried. "MediaElapsedSeconds" of 59.4 beats
    // "ElapsedSeconds" of 9 and rounds to "59", while a total of 325.6 rounds to "326". A given
    // "a_environment" falls back to "production" because the table sets that key itself, but a
    // given "d_id" has no default and survives. A main-screen route yields "false" despite
    // Airplay, unless the screen-view flag makes the cast entry count.
    const Case cases[] = {
        {"media source wins before the unknown test",
         {{"MediaSource", V::typed(ContentSource::Unknown)},
          {"screenContentSource", V::typed(ContentSourceType::predefined(ContentSource::Orvio))}},
         {},
         false,
         {}},
        {"screen source as custom text",
         {{"screenContentSource", V::typed(ContentSourceType::custom("partner"))}},
         {},
         false,
         {{"d_contentsource", "partner"}}},
        {"title under two keys",
         {{"TitleTitle", V::text("News")}},
         {},
         false,
         {{"d_title_title", "News"}, {"e_service_name", "News"}}},
        {"article title fallback",
         {{"ArticleTitle", V::text("A")}, {"ArticleId", V::text("a1")}},
         {},
         false,
         {{"d_title_title", "A"}, {"e_service_name", "A"}, {"d_id", "a1"}}},
        {"durations and elapsed seconds",
         {{"TotalTime", V::number(325.6)}, {"MediaElapsedSeconds", V::number(59.4)}, {"ElapsedSeconds", V::number(9)}},
         {},
         false,
         {{"d_mediaduration", "326"}, {"e_elapsedseconds", "59"}}},
        {"elapsed seconds fallback", {{"ElapsedSeconds", V::number(12.0)}}, {}, false, {{"e_elapsedseconds", "12"}}},
        {"mistyped entries count as absent",
         {{"TotalTime", V::text("325")},
          {"CaptionsAvailable", V::text("true")},
          {"Id", V::int64(4)},
          {"consented", V::text("authenticated")}},
         {},
         false,
         {}},
        {"flags and stream type",
         {{"CaptionsAvailable", V::boolean(true)},
          {"AutoPlay", V::boolean(false)},
          {"StreamType", V::typed(StreamType::Vod)},
          {"AudioDescAvailable", V::text("yes")},
          {"AudioDescTrackEnabled", V::boolean(true)},
          {"AudioDescriptionEnabled", V::boolean(false)}},
         {},
         false,
         {{"d_captionsavailable", "true"},
          {"d_autoPlay", "false"},
          {"d_streamtype", "ondemand"},
          {"d_ta_audio", "yes"},
          {"e_ta_audio", "yes"},
          {"e_te_audio", "true"},
          {"u_p_t_audio", "false"}}},
        {"authenticated without consent",
         {{"consented", V::typed(ConsentStatus::AuthenticatedNoConsent)}},
         {},
         false,
         {{"u_userid", "authenticated-no-consent"}}},
        {"source fallback and target",
         {{"UserEventElement", V::text("button")}, {"UserEventValue", V::text("orvio://x")}},
         {},
         false,
         {{"e_source", "button"}, {"e_target", "orvio://x"}}},
        {"given id survives without a context id",
         {},
         {{"d_id", "kept"}, {"a_environment", "given"}},
         false,
         {{"d_id", "kept"}}},
        {"given id replaced",
         {{"Id", V::text("v9")}, {"Environment", V::text("staging")}},
         {{"d_id", "kept"}},
         false,
         {{"d_id", "v9"}, {"a_environment", "staging"}}},
        {"route none over cast airplay",
         {{"MediaRoute", V::typed(Route::known(MediaEventContext::PlayBackRoute::MainScreen))},
          {"CastEnabled", V::typed(CastType::Airplay)}},
         {},
         false,
         {{"u_p_castenabled", "false"}}},
        {"screen view reads the cast entry",
         {{"MediaRoute", V::typed(Route::known(MediaEventContext::PlayBackRoute::MainScreen))},
          {"CastEnabled", V::typed(CastType::Airplay)}},
         {},
         true,
         {{"u_p_castenabled", "airplay"}}},
        {"known route names",
         {{"MediaRoute", V::typed(Route::known(MediaEventContext::PlayBackRoute::ChromeCast))}},
         {},
         false,
         {{"u_p_castenabled", "ChromeCast"}}},
        {"unknown route's own text",
         {{"MediaRoute", V::typed(Route::unknown("Projector"))}, {"CastEnabled", V::typed(CastType::Carplay)}},
         {},
         false,
         {{"u_p_castenabled", "Projector"}}},
    };
    FirebaseContextMapper mapper;
    for (const Case& c : cases) {
        // The row's `given` is const, so the mapper lays the table over its own copy and the row
        // stays unchanged.
        ParameterDict result = mapper.add(c.context, c.given, c.screenView);
        ParameterDict expected = alwaysPresent();
        // Assignment matters here: insert would keep the baseline value, and a row such as
        // "u_userid" becoming "authenticated-no-consent" could not be expressed.
        for (const auto& [k, v] : c.expected) expected[k] = v;
        // EXPECT lets the loop go on after a mismatch, so the row name is what tells several
        // failures apart.
        EXPECT_EQ(result, expected) << c.name;
    }
}

// Subprofile details depend on consent: the same profile data is mapped once with full consent and
// once without.
TEST(FirebaseContextMapperTest, ConsentAndSubprofileEntries) {
    // Holds a complete subprofile but no "consented" entry. Both halves copy it and add their own
    // status, so consent is the one difference between them.
    ContextDict profile{{"hasSubprofile", V::boolean(true)},
                        {"subProfileType", V::text("kid")},
                        {"subProfileId", V::text("p1")},
                        {"subProfileDisplayName", V::text("Sam")},
                        {"subProfileTotalCount", V::int64(3)},
                        {"subProfileYOB", V::int64(2015)},
                        {"accountType", V::typed(AccountDetails::AccountType::Kid)}};
    FirebaseContextMapper mapper;

    auto authenticated = profile;
    authenticated.set("consented", V::typed(ConsentStatus::Authenticated));
    // With consent the subprofile values replace the defaults, so "u_sp_type" and
    // "u_subprofilestotalcount" survive the stripping. The integers arrive as text: 3 becomes "3"
    // and 2015 becomes "2015".
    EXPECT_EQ(beyondAlwaysPresent(mapper.add(authenticated)), (ParameterDict{{"u_userid", "authenticated"},
                                                                             {"u_consentstatus", "true"},
                                                                             {"u_sp_type", "kid"},
                                                                             {"u_subprofilestotalcount", "3"},
                                                                             {"u_sp_yearofbirth", "2015"},
                                                                             {"u_sp_id", "p1"},
                                                                             {"u_sp_name", "Sam"},
                                                                             {"u_accounttype", "JEX_Kid"}}));

    // A consented subprofile without a birth year still writes the key, with "-1" in place of a
    // year.
    auto noYear = authenticated;
    noYear.erase("subProfileYOB");
    EXPECT_EQ(mapper.add(noYear).at("u_sp_yearofbirth"), "-1");

    auto noConsent = profile;
    noConsent.set("consented", V::typed(ConsentStatus::AuthenticatedNoConsent));
    auto p = mapper.add(noConsent);
    // Without consent the type and count return to their defaults, even though the context says
    // "kid" and 3.
    EXPECT_EQ(p.at("u_sp_type"), "unknown");
    EXPECT_EQ(p.at("u_subprofilestotalcount"), "0");
    // These keys must be absent, not filled with a placeholder such as the "-1" above. The joined
    // condition fails if even one of them leaks through.
    EXPECT_FALSE(p.contains("u_sp_yearofbirth") || p.contains("u_sp_id") || p.contains("u_sp_name"));
    EXPECT_EQ(p.at("u_consentstatus"), "false");
}

// The two locations fill complementary fields, which shows that an absent field writes no key, not
// an empty one. The first constructor arguments, "L1" and "W", must not appear in the output.
TEST(FirebaseContextMapperTest, LocationsWriteOnlyTheirPresentFields) {
    ContextDict context{
        {"UserPreferredLocation", V::typed(Location("L1", std::nullopt, std::nullopt, std::nullopt, "2000", "AU"))},
        {"UserPreferredWeatherLocation", V::typed(Location("W", "Bondi", "East", "NSW", std::nullopt, std::nullopt))}};
    EXPECT_EQ(beyondAlwaysPresent(FirebaseContextMapper().mediaEventParameters(context)),
              (ParameterDict{{"u_l_postcode", "2000"},
                             {"u_l_country", "AU"},
                             {"u_w_suburb", "Bondi"},
                             {"u_w_region", "East"},
                             {"u_w_state", "NSW"}}));
}

// Module, user and subject-preference builders return their own keys alone and are compared
// directly. The article builder includes the common table, so its result is stripped of the
// baseline first.
TEST(FirebaseContextMapperTest, FamilyBuilders) {
    FirebaseContextMapper mapper;
    ContextDict module{{"URI", V::text("orvio://rail")},
                       {"Language", V::text("en")},
                       {"ModuleElementActionNameKey", V::text("select")},
                       {"UserEventValue", V::text("orvio://show/1")}};
    // One "URI" entry feeds both the event key and the data-layer key. A view leaves out the
    // action and target although the context holds both.
    EXPECT_EQ(mapper.moduleEventParameters(Event::Module::View, module),
              (ParameterDict{{"e_uri", "orvio://rail"}, {"d_uri", "orvio://rail"}, {"d_language", "en"}}));
    EXPECT_EQ(mapper.moduleEventParameters(Event::Module::Interact, module).at("e_target"), "orvio://show/1");
    // Removing the target shows that an interaction still reports its action without one.
    module.erase("UserEventValue");
    auto interact = mapper.moduleEventParameters(Event::Module::Interact, module);
    EXPECT_EQ(interact.at("e_action"), "select");
    EXPECT_FALSE(interact.contains("e_target"));

    ContextDict user{{"UserEventAction", V::text("edit")},
                     {"UserEventElement", V::text("name")},
                     {"UserEventSource", V::text("settings")},
                     {"ContentSource", V::typed(ContentSource::Orvio)},
                     {"UserEventElementContext", V::text("profile")}};
    // "ContentSource" is in the context on purpose and must not show up; "e_contenttype" comes
    // from "UserEventElementContext". Here the element becomes "e_id" and the separate source
    // entry becomes "e_source".
    EXPECT_EQ(mapper.userEventParameters(Event::User::Modify, user),
              (ParameterDict{
                  {"e_action", "edit"}, {"e_id", "name"}, {"e_source", "settings"}, {"e_contenttype", "profile"}}));

    ContextDict article{{"ArticleId", V::text("a1")}, {"ArticleTitle", V::text("Headline")}};
    // The same two context entries feed the article's "e_" keys and, through the common table, the
    // "d_" keys and service name.
    EXPECT_EQ(beyondAlwaysPresent(mapper.articleEventParameters(article)),
              (ParameterDict{{"e_id", "a1"},
                             {"e_title_title", "Headline"},
                             {"d_id", "a1"},
                             {"d_title_title", "Headline"},
                             {"e_service_name", "Headline"}}));

    // The value is cut towards zero, not rounded: 3.7 gives "3", and -2.9 gives "-2" where
    // flooring would give "-3". A null expectation means the key must be absent, as for mistyped
    // text, a number too large for an integer, and NaN.
    const std::pair<ContextValue, const char*> values[] = {{V::number(3.7), "3"},
                                                           {V::number(-2.9), "-2"},
                                                           {V::text("3"), nullptr},
                                                           {V::number(1e300), nullptr},
                                                           {V::number(std::nan("")), nullptr}};
    for (const auto& [value, expected] : values) {
        auto p = mapper.subjectPreferencesParameters(Event::SubjectPreferences::Nudge,
                                                     {{"eventValueKey", value}, {"eventIDKey", V::text("s")}});
        // The id is checked on each pass, because a value that cannot be converted must drop its
        // own key and nothing else.
        EXPECT_EQ(p.at("e_id"), "s");
        if (expected) {
            EXPECT_EQ(p.at("e_value"), expected);
        } else {
            EXPECT_FALSE(p.contains("e_value")) << describe(value);
        }
    }
    EXPECT_EQ(mapper.subjectPreferencesParameters(Event::SubjectPreferences::Interact,
                                                  {{"eventContentSourceKey", V::text("orvio")}}),
              (ParameterDict{{"e_contentsource", "orvio"}, {"d_contentsource", "orvio"}}));

    // The title's spaces become underscores and the event picks the suffix, so "Watch Live" gives
    // "Watch_Live_viewed". The hyphen in "A-b" survives, unlike in unstructured event labels.
    EXPECT_EQ(
        mapper.moduleEventFirebaseObservableEventName(Event::Module::View, {{"TitleTitle", V::text("Watch Live")}}),
        "Watch_Live_viewed");
    EXPECT_EQ(mapper.moduleEventFirebaseObservableEventName(Event::Module::Interact, {{"TitleTitle", V::text("A-b")}}),
              "A-b_interacted");
    // An article title does not stand in here, though the common table accepts it as a title
    // fallback.
    EXPECT_FALSE(mapper.moduleEventFirebaseObservableEventName(Event::Module::View, {{"ArticleTitle", V::text("x")}}));
}

// Campaign entries exist for deep-link launches alone, and the launch method is matched with exact
// case: "deeplink" gives nothing.
TEST(FirebaseContextMapperTest, LaunchCampaignFromDeepLinks) {
    struct Case {
        const char* method;
        const char* info;
        std::optional<ParameterDict> expected;
    };
    // A deep link without campaign queries, or even plain text such as "user", still yields a full
    // set of three entries.
    const ParameterDict defaults{{"AnalyticsParameterSource", "webDirect"},
                                 {"AnalyticsParameterMedium", "none"},
                                 {"AnalyticsParameterCampaign", "none"}};
    // Query names match in any case, and "e%20mail" is percent-decoded to "e mail". When a name
    // repeats, its first occurrence decides: a bare "utm_source" followed by "utm_source=late"
    // falls back to "webDirect". A raw space makes the link unparseable, so the result is absent,
    // not defaulted.
    const Case cases[] = {
        {"deepLink", "orvio://show/1", defaults},
        {"deepLink", "user", defaults},
        {"deepLink", "orvio://x?UTM_SOURCE=mail&utm_medium=e%20mail&utm_campaign=spring",
         ParameterDict{{"AnalyticsParameterSource", "mail"},
                       {"AnalyticsParameterMedium", "e mail"},
                       {"AnalyticsParameterCampaign", "spring"}}},
        {"deepLink", "orvio://x?utm_source&utm_source=late", defaults},
        {"deepLink", "orvio://x y", std::nullopt},
        {"appIcon", "orvio://x?utm_source=a", std::nullopt},
        {"deeplink", "orvio://x", std::nullopt},
    };
    for (const Case& c : cases) {
        ContextDict context{{"LaunchMethod", V::text(c.method)}, {"LaunchInfo", V::text(c.info)}};
        EXPECT_EQ(FirebaseContextMapper().launchEventParameters(context), c.expected) << c.method << " " << c.info;
    }
}

// Labels become event names, so they follow stricter rules than module titles. Reserved names
// match by exact case, which is why "play" is refused and "Play" passes.
TEST(FirebaseContextMapperTest, UnstructuredLabelsAndParameters) {
    // Spaces vanish instead of turning into underscores, and a run of other unsuitable characters
    // collapses into one: "a!?-b" becomes "a_b". The accented letter takes two UTF-8 bytes but
    // still gives a single underscore. A label of spaces ends up empty and is refused.
    const std::pair<const char*, std::optional<std::string>> labels[] = {
        {"play", std::nullopt},  {"Play", "Play"},      {"Watch Live", "WatchLive"}, {"a!?-b", "a_b"},
        {"caf\xC3\xA9", "caf_"}, {"   ", std::nullopt}, {"screenview", std::nullopt}};
    FirebaseContextMapper mapper;
    for (const auto& [label, expected] : labels) {
        EXPECT_EQ(mapper.unstructuredEventLabel({{"label", V::text(label)}}), expected) << label;
    }
    EXPECT_FALSE(mapper.unstructuredEventLabel({{"label", V::int64(1)}}));

    // Mixes entries that must pass with entries that must not: the family name and label stay out,
    // while "ue_" entries are carried over. The integer "ue_count" keeps its key but becomes "_".
    ContextDict context{{"EventFamilyNameKey", V::text("App")},
                        {"label", V::text("promo")},
                        {"ue_action", V::text("tap")},
                        {"ue_count", V::int64(2)},
                        {"ue_experiment_id", V::text("stale")},
                        {"experimentsInfo", V::typed(std::vector<Experiment>{Experiment("exp1", "B")})}};
    // With exactly one experiment, its id replaces the "stale" id from the context, and its
    // variant is added.
    EXPECT_EQ(
        mapper.unstructuredEventParmaters(context),
        (ParameterDict{{"ue_action", "tap"}, {"ue_count", "_"}, {"ue_experiment_id", "exp1"}, {"ue_variant_id", "B"}}));
    // With two experiments neither id is chosen, so the context's own "ue_experiment_id" shows
    // through again.
    context.set("experimentsInfo", V::typed(std::vector<Experiment>{Experiment("exp1", "B"), Experiment("exp2", "A")}));
    EXPECT_EQ(mapper.unstructuredEventParmaters(context).at("ue_experiment_id"), "stale");
}

// Arrays, broken text and a missing entry are all reported as absent, so callers need a single
// check.
TEST(FirebaseContextMapperTest, MetadataDecodesOnlyJSONObjects) {
    FirebaseContextMapper mapper;
    EXPECT_FALSE(mapper.screenEventMetaData({{"metaData", V::text("[1]")}}));
    EXPECT_FALSE(mapper.screenEventMetaData({{"metaData", V::text("not json")}}));
    EXPECT_FALSE(mapper.screenEventMetaData({}));
    // An empty object is still a decoded object: the optional is set and its content is empty,
    // which callers can tell apart from missing metadata.
    auto empty = mapper.screenEventMetaData({{"metaData", V::text("{}")}});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    auto data = mapper.dataLayerMediaEventData({{"dataLayerData", V::text(R"({"a":"1","b":2,"c":null})")}});
    ASSERT_TRUE(data);
    // The number and the null decode without trouble but are not text, so they are left out and
    // not converted to "2" or "null".
    EXPECT_EQ(FirebaseContextMapper::textEntries(*data), (ParameterDict{{"a", "1"}}));
}

}  // namespace
}  // namespace analytics
