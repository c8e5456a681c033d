// GA event specification files, the GA mapper's hit fields and name translation, and the measurement sender.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/GA/EventSpec.h"
#include "analytics/GA/GAMapper.h"
#include "analytics/GA/GAReporter.h"
#include "collect/Endpoints.h"
#include "collect/FakeSender.h"
#include "foundation/Bundle.h"
#include "foundation/ProcessInfo.h"
#include "foundation/URLComponents.h"
#include "testing/TempDir.h"

namespace analytics {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// ---- specification files ------------------------------------------------------------------------------

TEST(EventSpecTest, DecodesOrRefusesWholeFiles) {
    // The table fixes which keys a specification needs: one bad parameter or a wrongly typed list
    // refuses the whole text, while unknown keys are ignored and "friendlyName" may be absent or
    // null.
    struct Case {
        const char* name;
        const char* json;
        bool decodes;
    };
    // The checks after the loop pick rows 0 and 2 by index, so new rows belong at the end or those
    // indexes must change with them.
    const Case cases[] = {
        {"complete with extra keys", R"({"event_name":"play","Definition":"d","x":1,"targets":[{"toolName":"GA",
            "extra":true,"parameters":[{"name":"cd1","friendlyName":"d_id","type":"string","prefix":"p",
            "mandatory":true}]}]})",
         true},
        {"empty targets", R"({"event_name":"play","Definition":"d","targets":[]})", true},
        {"friendlyName missing", R"({"event_name":"e","Definition":"d","targets":[{"toolName":"GA",
            "parameters":[{"name":"cd1","type":"string","mandatory":false}]}]})",
         true},
        {"friendlyName null", R"({"event_name":"e","Definition":"d","targets":[{"toolName":"GA",
            "parameters":[{"name":"cd1","friendlyName":null,"type":"string","mandatory":false}]}]})",
         true},
        {"type missing", R"({"event_name":"e","Definition":"d","targets":[{"toolName":"GA",
            "parameters":[{"name":"cd1","friendlyName":"x","mandatory":false}]}]})",
         false},
        {"mandatory as text", R"({"event_name":"e","Definition":"d","targets":[{"toolName":"GA",
            "parameters":[{"name":"cd1","friendlyName":"x","type":"t","mandatory":"true"}]}]})",
         false},
        {"lower-case definition", R"({"event_name":"e","definition":"d","targets":[]})", false},
        {"targets not a list", R"({"event_name":"e","Definition":"d","targets":{}})", false},
        {"top level array", R"([{"event_name":"e","Definition":"d","targets":[]}])", false},
        {"not JSON", "event_name", false},
    };
    // The row name is streamed into the failure message, since the JSON alone would not show which
    // row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(EventSpec::decode(c.json).has_value(), c.decodes) << c.name;
    }
    // Row 2 leaves out "friendlyName". Decoding turns that into an empty string, so code that
    // looks names up sees "" and not an absent value.
    auto eventSpec = EventSpec::decode(cases[2].json);
    ASSERT_TRUE(eventSpec);
    EXPECT_EQ(eventSpec->targets.at(0).parameters.at(0).friendlyName, "");
    auto full = EventSpec::decode(cases[0].json);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->eventName, "play");
    // The row also carries "prefix" and "extra" keys; equality with these four fields shows that
    // they leave no trace in the decoded parameter.
    EXPECT_EQ(full->targets.at(0).parameters.at(0), (EventParameter{"cd1", "d_id", "string", true}));
}

/// A main bundle holding the analytics resource bundle with the given files.
class SpecBundle {
public:
    // The steps must run in this order: create the directory, write the specification files and
    // the property list, and only then open the directory as a bundle and make it the main one.
    // Passing no files still gives a main bundle with an identifier, which tests use when names
    // should stay untranslated.
    explicit SpecBundle(std::initializer_list<std::pair<std::string, std::string>> files) {
        auto dir = tmp_ / "analytics" / "JEXAnalytics.Core.bundle";
        std::filesystem::create_directories(dir);
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the bundle is opened.
        for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
        // The identifier written here is the value the tests expect back as "aid" and as the
        // application name "an". No version is given.
        std::ofstream(tmp_ / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.jex.orvio</string></dict></plist>)";
        override_.emplace(foundation::Bundle::overrideMainForTest(foundation::Bundle::at(tmp_.path())));
    }

private:
    ::testing_support::TempDir tmp_;
    // Declared after tmp_ so that it is destroyed first: the main bundle is restored before the
    // directory object goes away. It is optional because the override can be made only once the
    // files exist.
    std::optional<core::ScopedOverride<const foundation::Bundle>> override_;
};

// Each part of this specification serves one expectation. The Snowplow target comes first and must
// be passed over, "d_id" is listed twice so that one value fans out to two names, and the second
// GA target would rename "ec" to "zz" if it were read too.
constexpr const char* kPlaySpec = R"({"event_name":"play","Definition":"start","targets":[
    {"toolName":"Snowplow","parameters":[{"name":"sp","friendlyName":"d_id","type":"s","mandatory":true}]},
    {"toolName":"GA","parameters":[
        {"name":"cd1","friendlyName":"d_id","type":"s","mandatory":true},
        {"name":"cd2","friendlyName":"d_id","type":"s","mandatory":false},
        {"name":"cd9","friendlyName":"d_title_title","type":"s","mandatory":false}]},
    {"toolName":"GA","parameters":[{"name":"zz","friendlyName":"ec","type":"s","mandatory":false}]}]})";

TEST(GAMapperTest, TranslatesNamesThroughTheFirstGATargetAndAddsTheAppId) {
    // "Play_orvio.json" combines the event's prefix with the app's name. The second file has an
    // empty prefix and a GA target without parameters, which is a different case from having no
    // file.
    SpecBundle bundle({{"Play_orvio.json", kPlaySpec},
                       {"_orvio.json", R"({"event_name":"a","Definition":"d","targets":[{"toolName":"GA",
                            "parameters":[]}]})"}});
    GAMapper mapper(GADirectSupportedApps::Orvio);

    // "d_id" fans out to "cd1" and "cd2" with the same value. "ec" is not listed in the first GA
    // target and keeps its name, and the caller's "aid" of "old" gives way to the bundle
    // identifier.
    EXPECT_EQ(mapper.map({{"d_id", "V1"}, {"ec", "video"}, {"aid", "old"}}, Event::Media::Played),
              (ParameterDict{{"cd1", "V1"}, {"cd2", "V1"}, {"ec", "video"}, {"aid", "com.jex.orvio"}}));
    // "watch" shares the play file.
    EXPECT_EQ(mapper.map({{"d_title_title", "T"}}, Event::Media::Watch),
              (ParameterDict{{"cd9", "T"}, {"aid", "com.jex.orvio"}}));
    // App events other than the launch read "_orvio.json", whose GA target lists nothing: unchanged, no "aid".
    EXPECT_EQ(mapper.map({{"d_id", "V1"}}, Event::App::LinkOut), (ParameterDict{{"d_id", "V1"}}));
    // No file at all.
    EXPECT_EQ(mapper.map({{"d_id", "V1"}}, Event::Media::Paused), (ParameterDict{{"d_id", "V1"}}));
}

// Loading and mapping are both checked: without the resource bundle load() gives nothing, and
// map() then hands the parameters back without adding "aid".
TEST(GAMapperTest, WithoutResourceBundleParametersStayUntranslated) {
    ::testing_support::TempDir empty;
    // The override must stay in a named variable; a discarded temporary would restore the real
    // main bundle before the next line.
    auto scoped = foundation::Bundle::overrideMainForTest(foundation::Bundle::at(empty.path()));
    EXPECT_FALSE(EventSpec::load(Event::Media::Played, "orvio"));
    GAMapper mapper(GADirectSupportedApps::Orvio);
    EXPECT_EQ(mapper.map({{"d_id", "V1"}}, Event::Media::Played), (ParameterDict{{"d_id", "V1"}}));
}

// ---- hit fields ---------------------------------------------------------------------------------------

TEST(GAMapperTest, MediaBuildersComposeCategoryActionAndLabel) {
    // No SpecBundle is needed here, because these builders compose their fields from the
    // parameters alone and the results carry no "aid".
    GAMapper mapper(GADirectSupportedApps::Orvio);
    const ParameterDict orvio{{"d_contenttype", "video"},
                              {"d_contentsource", "orvio"},
                              {"d_program_name", "Show"},
                              {"d_episode_name", "Ep 1"},
                              {"e_prerolltitle", "Ad"}};
    // Strings are compared exactly, blanks included: "ec" is "video " with a trailing blank here
    // but "video" for a pause. "ev" is "1" for play and "0" for pre-roll and pause.
    EXPECT_EQ(mapper.mandatoryMediaPlayEventParameters(orvio),
              (ParameterDict{{"ec", "video "}, {"ea", "video start"}, {"el", "Show Ep 1"}, {"ev", "1"}}));
    EXPECT_EQ(
        mapper.mandatoryMediaPrerollEventParameters(orvio),
        (ParameterDict{{"ec", "video pre-roll"}, {"ea", "video pre-roll start"}, {"el", "preroll: Ad"}, {"ev", "0"}}));
    EXPECT_EQ(mapper.mandatoryMediaPauseEventParameters(orvio),
              (ParameterDict{{"ec", "video"}, {"ea", "video paused"}, {"ev", "0"}}));
    EXPECT_EQ(mapper.mandatoryMediaCompleteParameters(orvio).at("ea"), "video complete ");
    // With no parameters the action still gets built: " - " stands in for the content type,
    // followed by the usual " start".
    EXPECT_EQ(mapper.mandatoryMediaPlayEventParameters({}).at("ea"), " -  start");

    struct TitleCase {
        ParameterDict parameters;
        std::string title;
    };
    // The content source decides how a title is made. "orvio" joins programme and episode and
    // writes "unknown" for either one that is absent, "corvana" leaves out an empty episode, and
    // an unlisted source such as "nowhere" uses the programme alone. The rows also show the "e_"
    // spellings being accepted for the source and the episode.
    const TitleCase titles[] = {
        {{{"d_contentsource", "corvana"}, {"d_program_name", "Show"}, {"d_episode_name", ""}}, "Show"},
        {{{"d_contentsource", "corvana"}, {"d_program_name", "Show"}, {"e_episode_name", "E"}}, "Show E"},
        {{{"d_contentsource", "orvio"}}, "unknown unknown"},
        {{{"d_contentsource", "pelta"}, {"d_program_name", "P"}}, "P"},
        {{{"e_contentSource", "orvio"}, {"d_program_name", "P"}, {"d_episode_name", "E"}}, "P E"},
        {{{"d_contentsource", "nowhere"}, {"d_program_name", "P"}, {"d_episode_name", "E"}}, "P"},
        {{}, ""},
    };
    for (const auto& c : titles) EXPECT_EQ(GAMapper::majorMediaTitle(c.parameters), c.title);

    // The quarter marks read "progress" and 95, 98 and 100 read "complete". Other numbers are
    // worded as seconds with a decimal, so 33 becomes "33.0 seconds" and not "33%".
    const std::pair<double, const char*> suffixes[] = {
        {25, "progress 25%"}, {50, "progress 50%"},   {75, "progress 75%"},          {95, "complete 95%"},
        {98, "complete 98%"}, {100, "complete 100%"}, {33, "progress 33.0 seconds"}, {12.5, "progress 12.5 seconds"}};
    for (const auto& [percent, suffix] : suffixes) EXPECT_EQ(GAMapper::progressPercentSuffix(percent), suffix);
    EXPECT_EQ(mapper.mandatoryMediaProgressPercentEventParameters(orvio, 25).at("ea"), "video progress 25%");
}

// The builder takes the caller's dictionary by reference and may remove a key from it, so the test
// checks both the returned fields and what is left of the input.
TEST(GAMapperTest, ProgressBuilderEditsTheCallersParametersBelowOneMinute) {
    // The list holds screen types whose name is blanked in "cd". As "home" is in it, the screen
    // name below becomes " News : orvio" without a leading "home".
    GAMapper mapper(GADirectSupportedApps::Orvio, {"home"});
    ParameterDict params{{"d_contenttype", "video"}, {"e_elapsedseconds", "30"}, {"d_streamtype", "live"},
                         {"e_screentype", "home"},   {"d_title_title", "News"},  {"d_contentsource", "orvio"}};
    // Thirty seconds is below one minute, so even a live stream is worded by its seconds, as
    // "video 30 seconds", and carries "cm7" instead of the interval "cm3".
    auto fields = mapper.mandatoryMediaProgressEventParameters(params, 30, std::nullopt);
    EXPECT_EQ(fields, (ParameterDict{{"ni", "0"},
                                     {"cd", " News : orvio"},
                                     {"ec", "video"},
                                     {"ea", "video 30 seconds"},
                                     {"el", "unknown unknown"},
                                     {"ev", "0"},
                                     {"d_streamtype", "live"},
                                     {"cm7", "1"}}));
    // Below one minute the elapsed seconds are taken out of the caller's own dictionary; the
    // 180-second cases below keep them.
    EXPECT_FALSE(params.contains("e_elapsedseconds"));

    struct LiveCase {
        std::optional<double> last;
        const char* interval;
    };
    // "cm3" is the time since the last report: 180 - 120 = 60. A last report at 30 seconds counts
    // like none at all, so the expected interval is the full 180 and not 150.
    for (auto [last, interval] : {LiveCase{120, "60"}, LiveCase{30, "180"}, LiveCase{std::nullopt, "180"}}) {
        // Built anew in each round because the builder may change it; a shared dictionary would
        // carry one round's edits into the next.
        ParameterDict live{{"d_streamtype", "live"}, {"e_elapsedseconds", "180"}};
        auto f = mapper.mandatoryMediaProgressEventParameters(live, 180, last);
        EXPECT_EQ(f.at("ea"), "video livestream progress interval");
        EXPECT_EQ(f.at("cm3"), interval);
        EXPECT_FALSE(f.contains("cm7"));
        EXPECT_TRUE(live.contains("e_elapsedseconds"));
    }
    // An on-demand stream at 600 seconds keeps the plain seconds wording and gets no "cm3",
    // although a last report at 300 is given. The leading " - " again stands for the absent
    // content type.
    ParameterDict vod{{"d_streamtype", "ondemand"}};
    auto f = mapper.mandatoryMediaProgressEventParameters(vod, 600, 300);
    EXPECT_EQ(f.at("ea"), " -  600 seconds");
    EXPECT_FALSE(f.contains("cm3"));
}

TEST(GAMapperTest, ScreenNameBlanksIgnorableTypesAndDefaultsToUndefined) {
    GAMapper mapper(GADirectSupportedApps::Orvio, {"home", "settings"});
    // "home" is in the list, so the type is blanked but its separating blank stays, giving " Home
    // : orvio". The separators also stay when title and source are absent, as in "show S : ".
    EXPECT_EQ(mapper.getFormattedScreenName(
                  {{"e_screentype", "home"}, {"d_title_title", "Home"}, {"d_contentsource", "orvio"}}),
              " Home : orvio");
    EXPECT_EQ(mapper.getFormattedScreenName({{"e_screentype", "show"}, {"d_series_name", "S"}}), "show S : ");
    EXPECT_EQ(mapper.getFormattedScreenName({}), "undefined  : ");
    // The list is matched by exact case: "Home" is not "home", so the type is kept.
    EXPECT_EQ(mapper.getFormattedScreenName({{"e_screentype", "Home"}}), "Home  : ");
}

TEST(GAMapperTest, CampaignUnstructuredUserSearchAndModuleFields) {
    GAMapper mapper(GADirectSupportedApps::Orvio);
    const ParameterDict campaign{{"AnalyticsParameterSource", "tv"},
                                 {"AnalyticsParameterMedium", "email"},
                                 {"AnalyticsParameterCampaign", "spring"}};
    // The label joins its parts with " / " and leaves absent ones empty: "tv", "spring" and two
    // empty slots give "tv / spring /  /".
    EXPECT_EQ(mapper.mandatoryDeeplinkingEventParameters(campaign), (ParameterDict{{"ec", "campaign passthru"},
                                                                                   {"ea", "dynamic_link_app_open"},
                                                                                   {"el", "tv / spring /  /"},
                                                                                   {"ev", "0"},
                                                                                   {"ni", "0"},
                                                                                   {"cn", "spring"},
                                                                                   {"cm", "email"},
                                                                                   {"cs", "tv"}}));
    // A copy without the medium shows that the result is then absent as a whole, not a dictionary
    // with some fields left out.
    auto noMedium = campaign;
    noMedium.erase("AnalyticsParameterMedium");
    EXPECT_FALSE(mapper.mandatoryDeeplinkingEventParameters(noMedium));

    EXPECT_EQ(mapper.mandatoryUnstructuredEventParameters({{"ue_label", "L"}, {"ue_action", "A"}}),
              (ParameterDict{{"ec", "unstructured event"}, {"ea", "A"}, {"el", "L"}, {"ev", "0"}}));
    // A label without an action is not enough; the builder returns nothing instead of a partly
    // filled hit.
    EXPECT_FALSE(mapper.mandatoryUnstructuredEventParameters({{"ue_label", "L"}}));

    // Linking is reported as "login" and unlinking as "logout". The reconsent events form a
    // category of their own, and the label falls back to "screen" when no source is given.
    EXPECT_EQ(mapper.mandatoryUserEventParameters(Event::User::LinkedDevice, {{"e_source", "settings"}}),
              (ParameterDict{{"ec", "profile"}, {"ea", "login"}, {"el", "settings"}, {"ev", "0"}}));
    EXPECT_EQ(mapper.mandatoryUserEventParameters(Event::User::UnlinkedDevice, {}).at("ea"), "logout");
    EXPECT_EQ(mapper.mandatoryUserEventParameters(Event::User::AcceptedReconsent, {{"e_action", "accept"}}),
              (ParameterDict{{"ec", "reconsent"}, {"ea", "accept"}, {"el", "screen"}, {"ev", "0"}}));
    EXPECT_EQ(mapper.mandatoryUserEventParameters(Event::User::RejectedReconsent, {}).at("ea"), "reject");
    // An event outside the handled ones yields an empty dictionary even though "e_action" is
    // present.
    EXPECT_TRUE(mapper.mandatoryUserEventParameters(Event::User::Modify, {{"e_action", "x"}}).empty());

    // Search fields are written into the dictionary passed in. The three "e_" keys move to "el",
    // "ea" and "ev", so they must be gone afterwards, and the caller's "ni" of "1" is overwritten
    // with "0".
    ParameterDict search{{"e_query", "news"}, {"e_searchindex", "shows"}, {"e_searchpage", "2"}, {"ni", "1"}};
    mapper.addMandatorySearchEventParameter(search);
    EXPECT_EQ(search, (ParameterDict{{"el", "news"},
                                     {"ea", "index: shows"},
                                     {"ev", "2"},
                                     {"ec", "internal search"},
                                     {"ni", "0"},
                                     {"cd161", "none - REST API"}}));
    // Without "e_searchpage" an "ev" that is already there must survive, while the constant fields
    // are still added.
    ParameterDict noPage{{"ev", "keep"}};
    mapper.addMandatorySearchEventParameter(noPage);
    EXPECT_EQ(noPage.at("ev"), "keep");
    EXPECT_EQ(noPage.at("cd161"), "none - REST API");

    ContextDict module{{"ModuleSubCategoryKey", ContextValue::text("rail")},
                       {"ModuleActionKey", ContextValue::text("view")},
                       {"ModuleRichLabelKey", ContextValue::text("Top picks")}};
    EXPECT_EQ(mapper.mandatoryModuleEventparameters(Event::Module::View, module),
              (ParameterDict{{"ec", "rail"}, {"ea", "view"}, {"el", "Top picks"}, {"ev", "0"}, {"ni", "0"}}));
    // Replacing the action's text with a number makes it unreadable as text, and the whole result
    // becomes empty even though the category and label are still valid.
    module.set("ModuleActionKey", ContextValue::int64(1));
    EXPECT_TRUE(mapper.mandatoryModuleEventparameters(Event::Module::Interact, module).empty());
}

// ---- measurement sender -------------------------------------------------------------------------------

class GAReporterTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> items(const foundation::URLRequest& request) {
        auto components = foundation::URLComponents::parse(request.url().absoluteString());
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& item : components->queryItems().value_or(std::vector<foundation::URLQueryItem>{})) {
            out.emplace_back(item.name, item.value.value_or("<none>"));
        }
        return out;
    }

    // The holder is declared before its scope and is therefore destroyed after it, so the override
    // ends while the test's holder still exists. sender_ and senderScope_ depend on the same
    // order.
    std::shared_ptr<AnalyticsLastContextHolder> holder_ = std::make_shared<AnalyticsLastContextHolder>();
    core::ScopedOverride<AnalyticsLastContextHolder> holderScope_ =
        AnalyticsLastContextHolder::overrideForTest(holder_);
    std::shared_ptr<collect::FakeSender> sender_ = collect::FakeSender::make();
    core::ScopedOverride<collect::Sender> senderScope_ = collect::Sender::overrideSharedForTest(sender_);
    // The model, the version and the identifier are fixed so that "ua" and "cid" do not depend on
    // the machine running the tests.
    GADevice device_{"AppleTV11,1", "17.2", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"};
};

TEST_F(GAReporterTest, FixedItemsComeFirstInOrderThenTheParameters) {
    // An empty bundle supplies the application identifier but no specification, so the parameters
    // below keep their names.
    SpecBundle bundle({});
    // The endpoints are shared by the whole process, so they are put back right after sending.
    // That happens before the first ASSERT, which could leave the test early and let later tests
    // see these hosts.
    collect::Endpoints::setCurrent(
        *collect::Endpoints::fromHosts("http://127.0.0.1:1/tealium", "http://127.0.0.1:1/ga"));
    GAReporter ga("UA-TEST", GADirectSupportedApps::Orvio, device_);
    ga.send(Event::Screen::Viewed, {});
    ga.send(Event::Media::Played, {{"t", "mine"}, {"el", "a b&c é"}});
    collect::Endpoints::resetToDefaults();

    auto requests = sender_->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].httpMethod(), "GET");
    // The property list names no version, and "av" then reads "-_-". With no parameters, these
    // eight items are the entire query.
    EXPECT_THAT(items(requests[0]),
                ElementsAre(Pair("v", "1"), Pair("an", "com.jex.orvio"), Pair("tid", "UA-TEST"), Pair("av", "-_-"),
                            Pair("cid", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"), Pair("t", "screenview"),
                            Pair("ua", "Analytics SDK tvOS / AppleTV11,1; 17.2"), Pair("ul", "en")));
    auto media = items(requests[1]);
    // Eight fixed items plus the two parameters make ten, which is why the parameters start at
    // offset 8.
    ASSERT_EQ(media.size(), 10u);
    // A parameter that is also named "t" does not replace the hit type at index 5; it is appended
    // at the end, so the URL carries "t" twice. The pair "t", "el" comes out in the dictionary's
    // order, "el" first.
    EXPECT_EQ(media[5], std::make_pair(std::string("t"), std::string("event")));
    EXPECT_THAT(std::vector(media.begin() + 8, media.end()), ElementsAre(Pair("el", "a b&c é"), Pair("t", "mine")));
    // items() decodes the escapes, so the raw URL is searched to check the encoding itself: the
    // blank, the "&" and the two UTF-8 bytes of "é" must be escaped, or the query would split at
    // the "&".
    EXPECT_NE(requests[1].url().absoluteString().find("el=a%20b%26c%20%C3%A9"), std::string::npos);

    // The last hit is recorded under the Firebase slot with its specification prefix and untranslated parameters.
    auto recorded = holder_->lastReportedValues().at(AnalyticsLastContextHolder::ReporterTool::Firebase);
    EXPECT_EQ(recorded.event, "Play");
    EXPECT_EQ(recorded.eventContext, (json::Object{{"el", "a b&c é"}, {"t", "mine"}}));
}

TEST(GAText, Rfc3986PercentEncodedKeepsUnicodeLettersAndTheUnreservedMarks) {
    // The last two rows both expect "" for different reasons. One input is empty; in the other,
    // 0xC3 opens a two-byte sequence that 0x28 cannot continue, so the text is not valid UTF-8.
    // The emoji gives four escapes because it takes four bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"a b&c", "a%20b%26c"},
        {"path/to?x-y_z.~", "path/to?x-y_z.~"},
        {"Café ñ١٢", "Café%20ñ١٢"},  // letters and digits of any script stay
        {"e\u0301", "e\u0301"},      // a combining mark stays
        {"50% = 1:2#", "50%25%20%3D%201%3A2%23"},
        {"😀", "%F0%9F%98%80"},
        {"", ""},
        {std::string("\xC3\x28"), ""},  // not UTF-8
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(rfc3986PercentEncoded(input), expected) << input;
}

TEST_F(GAReporterTest, TranslatesThroughTheSpecificationAndKeepsTheDashClientIdWithoutVendorId) {
    SpecBundle bundle({{"Play_orvio.json", kPlaySpec}});
    GAReporter ga("UA-TEST", GADirectSupportedApps::Orvio, GADevice{"m", "1", std::nullopt});
    EXPECT_EQ(ga.cid(), "-");
    // A lower-case identifier passed in directly must come out in upper case, so the conversion
    // belongs to the reporter and not to the device lookup.
    EXPECT_EQ(
        GAReporter("UA-TEST", GADirectSupportedApps::Orvio, GADevice{"m", "1", "0f1e2d3c-aaaa-bbbb-cccc-ddddeeeeffff"})
            .cid(),
        "0F1E2D3C-AAAA-BBBB-CCCC-DDDDEEEEFFFF");
    // request() is called directly with the specification prefix as text, so the translation is
    // checked without sending anything.
    auto request = ga.request("event", "Play", {{"d_id", "V1"}});
    ASSERT_TRUE(request);
    auto all = items(*request);
    // Skipping the eight fixed items leaves "aid", which the mapper added, and the two names that
    // "d_id" maps to.
    EXPECT_THAT(std::vector(all.begin() + 8, all.end()),
                ElementsAre(Pair("aid", "com.jex.orvio"), Pair("cd1", "V1"), Pair("cd2", "V1")));
    EXPECT_EQ(all[4], std::make_pair(std::string("cid"), std::string("-")));
}

// Empty texts are not treated as errors: the tracking id is sent as an empty "tid" value, and a
// parameter without a name is kept as an item whose name is empty.
TEST_F(GAReporterTest, AnEmptyTrackingIdOrParameterNameStillSendsTheHit) {
    SpecBundle bundle({});
    GAReporter ga("", GADirectSupportedApps::Orvio, device_);
    ga.send(Event::Search::Queried, {{"el", "q"}, {"", "unnamed"}});
    ASSERT_EQ(sender_->requestCount(), 1u);
    auto all = items(sender_->requests().at(0));
    EXPECT_EQ(all[2], std::make_pair(std::string("tid"), std::string()));
    EXPECT_THAT(std::vector(all.begin() + 8, all.end()), ElementsAre(Pair("", "unnamed"), Pair("el", "q")));
    EXPECT_EQ(holder_->lastReportedValues().at(AnalyticsLastContextHolder::ReporterTool::Firebase).event, "Search");
}

TEST(GADeviceTest, CurrentDescribesTheDeviceFromTheProcessInformation) {
    // The override holds this same object, so an identity set on it later is seen by the next
    // GADevice::current().
    auto info = foundation::ProcessInfo::make();
    auto scoped = foundation::ProcessInfo::overrideForTest(info);
    foundation::DeviceIdentity identity;
    identity.model = "Apple TV";
    identity.systemVersion = "17.2";
    // The machine code differs from the model on purpose of the checks below: they expect "Apple
    // TV", which shows that the model and not the machine is read.
    identity.machine = "AppleTV14,1";
    identity.vendorIdentifier = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    info->setDeviceIdentity(identity);

    auto device = GADevice::current();
    EXPECT_EQ(device.modelName, "Apple TV");
    EXPECT_EQ(device.systemVersion, "17.2");
    EXPECT_EQ(device.vendorIdentifier, "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    // No device is passed, so the default argument reads the overridden process information at
    // this call.
    GAReporter ga("UA-TEST", GADirectSupportedApps::Orvio);
    EXPECT_EQ(ga.ua(), "Analytics SDK tvOS / Apple TV; 17.2");
    EXPECT_EQ(ga.cid(), "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");

    // The identifier text is still set; the flag alone makes it count as absent, and the reporter
    // then falls back to "-".
    identity.vendorIdentifierAvailable = false;
    info->setDeviceIdentity(identity);
    EXPECT_EQ(GADevice::current().vendorIdentifier, std::nullopt);
    EXPECT_EQ(GAReporter("UA-TEST", GADirectSupportedApps::Orvio).cid(), "-");
}

}  // namespace
}  // namespace analytics
