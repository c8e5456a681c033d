/*
 * Pins down how context dictionaries and collection contexts become tracker values. The first two
 * tests call the conversion functions directly and fix their numeric codes. The remaining tests
 * build small dictionaries and pass them to one shared mapper, checking what it gives for complete
 * entries, for missing ones and for entries of the wrong type. The expected numbers and words are
 * written out as literals instead of being computed, so a changed code or fallback text shows up
 * as a failure here.
 */
#include "analytics/SnowPlow/SnowPlowContextMapper.h"
#include "analytics/Core/Context/UserDetails.h"

#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/ContextBuilders.h"

#include "analytics/Core/ABTesting/Experiment.h"
#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/SnowPlow/SnowplowConversions.h"

namespace analytics {
namespace {

using testing_support::text;

// One instance serves all the mapper tests. This works because the mapper keeps no state, so no
// test can affect another through it.
const SnowPlowContextMapper mapper;

// The numeric codes are what the tracker receives, so renumbering one would change the meaning of
// reported data without any compile error.
TEST(SnowplowConversions, ContentSourceAndTypeCodes) {
    // Several sources may share a code: Nevra, Fennic and Unknown all give 17. The codes do not
    // follow the order of the list either, since Search is 16 and App is 15, so they cannot be
    // derived from a position.
    const std::vector<std::pair<ContentSource, std::uint32_t>> sources = {
        {ContentSource::Corvana, 0},      {ContentSource::Orvio, 1},    {ContentSource::JexBexil, 2},
        {ContentSource::OnAir, 3},        {ContentSource::Pelta, 4},    {ContentSource::Mardo, 5},
        {ContentSource::Youtube, 7},      {ContentSource::Vimeo, 8},    {ContentSource::MpegMedia, 9},
        {ContentSource::MobRix, 10},      {ContentSource::Nevra, 17},   {ContentSource::Apsel, 11},
        {ContentSource::Fennic, 17},      {ContentSource::Tervane, 12}, {ContentSource::Recommendation, 13},
        {ContentSource::Wumblyorvio, 14}, {ContentSource::Search, 16},  {ContentSource::App, 15},
        {ContentSource::Unknown, 17},
    };
    for (const auto& [source, code] : sources) EXPECT_EQ(jexContentSource(source), code) << toRaw(source);
    // The variants of a medium collapse into one code: Video, VideoEpisode and InlineVideo give 0,
    // Audio and InlineAudio give 1.
    const std::vector<std::pair<MediaType, std::uint32_t>> types = {
        {MediaType::Article, 3},     {MediaType::Video, 0},       {MediaType::Audio, 1},
        {MediaType::Game, 2},        {MediaType::Show, 14},       {MediaType::VideoEpisode, 0},
        {MediaType::InlineVideo, 0}, {MediaType::InlineAudio, 1}, {MediaType::Collection, 9},
    };
    for (const auto& [type, code] : types) EXPECT_EQ(jexContentType(type), code) << toRaw(type);
    // A link referrer's content type holds either a module type or a media type. Module types have
    // codes of their own, while a wrapped media type must give the same code as the bare one, here
    // 3 for Article.
    EXPECT_EQ(jexContentType(LinkReferrerContentType::moduleType(ModuleType::Button)), 17u);
    EXPECT_EQ(jexContentType(LinkReferrerContentType::moduleType(ModuleType::SearchIndex)), 18u);
    EXPECT_EQ(jexContentType(LinkReferrerContentType::mediaType(MediaType::Article)), 3u);
}

// The collection has two positions that are easy to mix up: its own, 2, and the one it was
// launched from, 4. They differ here so that a swap fails the test.
TEST(SnowplowConversions, CollectionKeepsItsOwnPositionAndReferrerTakesTheLaunchPosition) {
    const CollectionEventContext shown(ContentSource::Orvio, "col-1", "var-1", "mod-1", "Popular", "home", 2,
                                       {CollectionItem("a", "r1", MediaType::Show, ContentSource::Orvio),
                                        CollectionItem("b", std::nullopt, MediaType::Video, ContentSource::Fennic),
                                        CollectionItem("c", std::nullopt, MediaType::Article, ContentSource::Corvana)},
                                       CollectionLaunchContext("hero", 4), std::string("rail"));
    const auto context = snowPlowCollectionContext(shown);
    EXPECT_EQ(context.listPosition, 2.0);
    EXPECT_EQ(context.contentType, "rail");
    ASSERT_EQ(context.items.size(), 3u);
    // The last two numbers are the source code and then the type code: Orvio is 1 and Show is 14.
    // The other items follow the same order, so Fennic with Video gives 17 and 0.
    EXPECT_EQ(context.items[0], (tracker::CollectionItem{"a", "r1", 1, 14}));
    EXPECT_EQ(context.items[1], (tracker::CollectionItem{"b", std::nullopt, 17, 0}));
    EXPECT_EQ(context.items[2], (tracker::CollectionItem{"c", std::nullopt, 0, 3}));
    const auto referrer = snowPlowLinkReferrer(shown);
    ASSERT_TRUE(referrer);
    // The referrer describes the collection as a whole. Its item position is therefore 0, its
    // content type is 9 for a collection, and it has no recipe id although the first item carries
    // "r1".
    EXPECT_EQ(referrer->itemPosition, 0.0);
    EXPECT_EQ(referrer->listPosition, 4.0);
    EXPECT_EQ(referrer->modulePath, "hero");
    EXPECT_EQ(referrer->contentType, 9u);
    EXPECT_EQ(referrer->recipeId, std::nullopt);

    // The smallest collection has no items, no launch context and no type text. The type then
    // falls back to "collection", the item list stays empty, and without a launch there is no
    // referrer at all.
    const CollectionEventContext bare(ContentSource::Orvio, "col-2", "", "m", "l", "c", 0, {}, std::nullopt,
                                      std::nullopt);
    EXPECT_EQ(snowPlowCollectionContext(bare).contentType, "collection");
    EXPECT_TRUE(snowPlowCollectionContext(bare).items.empty());
    EXPECT_FALSE(snowPlowLinkReferrer(bare));
}

TEST(SnowPlowContextMapper, LaunchDetails) {
    struct Case {
        std::optional<std::string> method, info;
        SnowplowLaunchDetails expected;
    };
    // An unknown method such as "carrierPigeon" gives source 0 but keeps its info. A missing entry
    // is treated differently: the whole pair is replaced, so a deep link without info becomes
    // source 0 with "appIconTapped", not source 3.
    const std::vector<Case> cases = {
        {"handoff", "user", {6, "user"}},
        {"appIcon", "user", {0, "user"}},
        {"widget", "w", {1, "w"}},
        {"deepLink", "orvio://x", {3, "orvio://x"}},
        {"pushNotification", "p", {2, "p"}},
        {"localNotification", "l", {2, "l"}},
        {"carrierPigeon", "kept", {0, "kept"}},
        {"deepLink", std::nullopt, {0, "appIconTapped"}},
        {std::nullopt, "user", {0, "appIconTapped"}},
    };
    for (const Case& c : cases) {
        ContextDict dict;
        // An absent field is left out of the dictionary altogether, which tests a missing key and
        // not an empty value.
        if (c.method) dict.set("LaunchMethod", text(*c.method));
        if (c.info) dict.set("LaunchInfo", text(*c.info));
        EXPECT_EQ(mapper.launchDetails(dict), c.expected) << c.method.value_or("-") << " " << c.info.value_or("-");
    }
}

TEST(SnowPlowContextMapper, ScreenFallbacks) {
    EXPECT_EQ(mapper.screenName({}), "__");
    // One name alone is not used: "Show" is present but the item name is not, so both parts fall
    // back together.
    EXPECT_EQ(mapper.screenItemDetails({{"ScreenNameKey", text("Show")}}), (SnowplowScreenItem{"__", "__"}));
    EXPECT_EQ(mapper.contentSource({}), (SnowplowContentSource{SnowplowContentSource::Predefined{17}}));
    EXPECT_EQ(
        mapper.contentSource({{"screenContentSource", ContextValue::typed(ContentSourceType::custom("Partner X"))}}),
        (SnowplowContentSource{SnowplowContentSource::Custom{"Partner X"}}));
    // The entry exists but holds plain text and not a typed content source, so it counts as absent
    // and gives the same 17 as an empty context.
    EXPECT_EQ(mapper.contentSource({{"screenContentSource", text("orvio")}}),
              (SnowplowContentSource{SnowplowContentSource::Predefined{17}}));
}

TEST(SnowPlowContextMapper, MediaPlayDetailsValue) {
    const ContextDict base{{"MediaType", ContextValue::typed(MediaType::Show)},
                           {"MediaId", text("m-1")},
                           {"MediaSource", ContextValue::typed(ContentSource::Wumblyorvio)}};
    // Copies the base dictionary and then sets the extra entries, so each expectation starts from
    // the same three required entries.
    auto with = [&](std::initializer_list<std::pair<const std::string, ContextValue>> more) {
        ContextDict dict = base;
        for (const auto& [k, v] : more) dict.set(k, v);
        return dict;
    };
    using S = SnowplowEvent::Media;
    // Play and preroll mark a start, so their value is 0 even though the context says 40 seconds
    // have elapsed.
    EXPECT_EQ(mapper.mediaPlayDetails(S::play, with({{"MediaElapsedSeconds", ContextValue::number(40)}}))->value, 0);
    EXPECT_EQ(mapper.mediaPlayDetails(S::preroll, with({{"MediaElapsedSeconds", ContextValue::number(40)}}))->value, 0);
    // Both 14s are correct and unrelated: the first is the type code of Show, the second the
    // source code of Wumblyorvio.
    EXPECT_EQ(mapper.mediaPlayDetails(S::ping, with({{"MediaElapsedSeconds", ContextValue::number(12.5)}})),
              (SnowplowMediaDetails{14, "m-1", 14, 12.5}));
    // "ElapsedSeconds" is the second choice, read when "MediaElapsedSeconds" gives no number.
    EXPECT_EQ(mapper.mediaPlayDetails(S::ping, with({{"ElapsedSeconds", ContextValue::number(30.0)}}))->value, 30.0);
    // The text "12" is not converted to a number. It counts as absent, so the value comes from the
    // second key, 7.0.
    EXPECT_EQ(mapper
                  .mediaPlayDetails(S::ping, with({{"MediaElapsedSeconds", text("12")},
                                                   {"ElapsedSeconds", ContextValue::number(7.0)}}))
                  ->value,
              7.0);
    // A missing elapsed time does not drop the event, it only gives 0. The three entries removed
    // in turn below are required, and without any one of them there are no details.
    EXPECT_EQ(mapper.mediaPlayDetails(S::stop, base)->value, 0);
    for (const char* missing : {"MediaType", "MediaId", "MediaSource"}) {
        ContextDict dict = base;
        dict.erase(missing);
        EXPECT_FALSE(mapper.mediaPlayDetails(S::ping, dict)) << missing;
    }
}

TEST(SnowPlowContextMapper, UserEventWords) {
    const ContextDict both{{"UserEventValue", text("v")}, {"UserEventElement", text("e")}};
    // The re-consent events ignore the context's value "v" when choosing the category.
    EXPECT_EQ(mapper.category(Event::User::AcceptedReconsent, both), "reconsent");
    EXPECT_EQ(mapper.category(Event::User::RejectedReconsent, {}), "reconsent");
    EXPECT_EQ(mapper.category(Event::User::Added, {}), "app");
    // Re-consent events prefer the value and use the element only when there is no value. Other
    // events, such as Clicked below, take the element even when a value is present.
    EXPECT_EQ(mapper.userElementProperty(Event::User::RejectedReconsent, both), "v");
    EXPECT_EQ(mapper.userElementProperty(Event::User::RejectedReconsent, {{"UserEventElement", text("e")}}), "e");
    EXPECT_EQ(mapper.userElementProperty(Event::User::Clicked, both), "e");
    // Modify has no word in the mapper because the reporter sends "modify" itself. Created has
    // none either, and there the reporter does send this fallback.
    EXPECT_EQ(mapper.userAction(Event::User::Modify), "_UNKNOWN_Action");
    EXPECT_EQ(mapper.userAction(Event::User::Created), "_UNKNOWN_Action");
    EXPECT_EQ(mapper.userAction(Event::User::Disabled), "unset");
}

// Profile data may leave the app only with full consent. The same complete profile is used for
// each status, so consent alone decides the result.
TEST(SnowPlowContextMapper, ConsentGatesTheSubprofile) {
    const ContextDict profile{{"subProfileId", text("sp-1")},
                              {"subProfileType", text("kid")},
                              {"subProfileDisplayName", text("Sam")},
                              {"subProfileYOB", ContextValue::int64(2015)},
                              {"subProfileTotalCount", ContextValue::int64(3)}};
    auto withConsent = [&](ConsentStatus status) {
        ContextDict dict = profile;
        dict.set("consented", ContextValue::typed(status));
        return dict;
    };
    EXPECT_EQ(mapper.consentStatus(withConsent(ConsentStatus::Guest)), 0u);
    EXPECT_FALSE(mapper.subprofileInfo(withConsent(ConsentStatus::Guest)));
    EXPECT_EQ(mapper.consentStatus(withConsent(ConsentStatus::AuthenticatedNoConsent)), 1u);
    EXPECT_FALSE(mapper.subprofileInfo(withConsent(ConsentStatus::AuthenticatedNoConsent)));
    EXPECT_EQ(mapper.subprofileInfo(withConsent(ConsentStatus::Authenticated)),
              (tracker::SubprofileInfo{"kid", "sp-1", "Sam", 2015, 3}));
    // The id is enough for a subprofile. A missing birth year becomes -1, while a missing count
    // stays absent.
    const ContextDict onlyId{{"consented", ContextValue::typed(ConsentStatus::Authenticated)},
                             {"subProfileId", text("sp-1")}};
    EXPECT_EQ(mapper.subprofileInfo(onlyId), (tracker::SubprofileInfo{"", "sp-1", "", -1, std::nullopt}));
    // No consent entry gives the same status as a guest, the one with the least permission.
    EXPECT_EQ(mapper.consentStatus({}), 0u);
    using Type = AccountDetails::AccountType;
    EXPECT_EQ(mapper.accountType({{"accountType", ContextValue::typed(Type::Standard)}}), 0u);
    EXPECT_EQ(mapper.accountType({{"accountType", ContextValue::typed(Type::Kid)}}), 1u);
    EXPECT_FALSE(mapper.accountType({{"accountType", text("JEX_Kid")}}));  // only the typed value counts
}

TEST(SnowPlowContextMapper, ExperimentsAndAudioDescription) {
    // An empty list gives no value at all, so a caller needs to test only for presence.
    EXPECT_FALSE(
        mapper.generateExperimentContexts({{"experimentsInfo", ContextValue::typed(std::vector<Experiment>{})}}));
    EXPECT_EQ(mapper.generateExperimentContexts(
                  {{"experimentsInfo",
                    ContextValue::typed(std::vector<Experiment>{Experiment("e1", "A"), Experiment("e2", "B")})}}),
              (tracker::ProductExperiments{{"e1", "A"}, {"e2", "B"}}));

    // The separator is a comma followed by a space. "English,Spanish" therefore stays one piece,
    // and "A, , B" keeps the empty piece between its two separators.
    const std::vector<std::pair<std::string, std::vector<std::string>>> audio = {
        {"English, Spanish", {"English", "Spanish"}},
        {"English,Spanish", {"English,Spanish"}},
        {"", {""}},
        {"A, , B", {"A", "", "B"}},
    };
    for (const auto& [available, pieces] : audio) {
        EXPECT_EQ(mapper.mediaMetaDataForEvent({{"AudioDescAvailable", text(available)}})->audio, pieces) << available;
    }
    // The flag is present but false, which is not the same as absent: false still gives a media
    // context, while removing the entry further down gives none.
    const ContextDict media{{"AudioDescTrackEnabled", ContextValue::boolean(false)},
                            {"MediaType", ContextValue::typed(MediaType::InlineVideo)},
                            {"StreamType", ContextValue::typed(StreamType::Vod)}};
    EXPECT_EQ(mapper.mediaContextInfo(media), (tracker::MediaContext{false, "InlineVideo", "on-demand"}));
    ContextDict live = media;
    live.insert_or_assign("StreamType", ContextValue::typed(StreamType::Live));
    EXPECT_EQ(mapper.mediaContextInfo(live), (tracker::MediaContext{false, "InlineVideo", "live"}));
    ContextDict noFlag = media;
    noFlag.erase("AudioDescTrackEnabled");
    EXPECT_FALSE(mapper.mediaContextInfo(noFlag));
    // The tracker takes this preference as text, so the boolean false is sent as the word "false".
    EXPECT_EQ(mapper.userTracksPreference({{"AudioDescriptionEnabled", ContextValue::boolean(false)}}),
              (tracker::TracksPreference{"false"}));
}

}  // namespace
}  // namespace analytics
