// Screen types: equality by the case on the left, the untyped components, the preferred presentation, the show
// and player parameters, the link of every case, and the query-text helpers.
#include "shared/Routing/JEXScreenType.h"

#include <gtest/gtest.h>

#include "shared/Routing/JEXLink.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Routing/QueryText.h"
#include "shared/Testing/RoutingTestSupport.h"

namespace orvio {
namespace {

using S = JEXScreenType;
using testing::flaggedProfile;
using testing::referrer;

// Fixes the house number at "hn1" and leaves the referrer and channel id empty, so two results can
// differ only in query or playlist.
S playerType(std::optional<std::string> query, std::optional<std::string> playlist = std::nullopt) {
    return S::player(JEXPlayerInfo{"hn1", std::move(query), std::move(playlist), std::nullopt, std::nullopt});
}

// Builds pairs of screens that differ in one respect and checks == against the expected answer.
// The rows expecting true show which payload fields equality leaves out: the referrer of a show,
// the playlist of a player, the title and flag of a channel, and the contents of Reconsent and
// Subprofiles. A field newly added to one of these payloads needs a decision here about whether it
// identifies the screen.
TEST(JEXScreenType, EqualityFollowsTheLeftCase) {
    struct Case {
        const char* name;
        S a, b;
        bool equal;
    };
    // Shared by the step rows, so "step same context" compares one context with itself; the row
    // after it changes only the kind, and the next only the screen case.
    const auto ctx = SubprofileScreenContext::creating(nullptr);
    const Case cases[] = {
        {"show same components, other referrer", S::show({"a", "series", "2"}, referrer("x")),
         S::show({"a", "series", "2"}), true},
        {"show order matters", S::show({"a", "b"}), S::show({"b", "a"}), false},
        {"show count matters", S::show({"a"}), S::show({"a", "b"}), false},
        {"player query absent vs present", playerType(std::nullopt), playerType("play=1"), false},
        {"player playlist ignored", playerType("play=1", "p1"), playerType("play=1", "p2"), true},
        {"player house number", playerType("q"),
         S::player(JEXPlayerInfo{"hn2", "q", std::nullopt, std::nullopt, std::nullopt}), false},
        {"channel title and tab flag ignored", S::channel("c1", "Title", true), S::channel("c1"), true},
        {"channel id", S::channel("c1"), S::channel("c2"), false},
        {"collection is not category", S::collection("x"), S::category("x"), false},
        {"category id", S::category("x"), S::category("y"), false},
        {"reconsent whatever the records", S::Reconsent{{true, "m", {}}}, S::Reconsent{{false, {}, {}}}, true},
        {"subprofiles whatever the flags", S::Subprofiles{true}, S::Subprofiles{false}, true},
        {"home", S::Home{}, S::Home{}, true},
        {"home is not search", S::Home{}, S::Search{}, false},
        {"edit profile by uid", S::EditSubprofile{flaggedProfile("p1", true)},
         S::EditSubprofile{flaggedProfile("p1", false)}, true},
        {"edit profile other uid", S::EditSubprofile{flaggedProfile("p1", true)},
         S::EditSubprofile{flaggedProfile("p2", true)}, false},
        {"step same context", S::SubprofileType{ctx}, S::SubprofileType{ctx}, true},
        {"step other kind", S::SubprofileType{ctx}, S::SubprofileType{SubprofileScreenContext::editting(nullptr)},
         false},
        {"step other case", S::SubprofileType{ctx}, S::SubprofileYOBInput{ctx}, false},
        {"playlist channel", S::PlaylistDetail{"p", "c", std::nullopt}, S::PlaylistDetail{"p", std::nullopt, {}},
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // The operator chooses its rule from the left operand, so each row is also run the other
        // way round; the answer has to be symmetric, also where the two sides are different cases,
        // such as collection and category.
        EXPECT_EQ(c.b == c.a, c.equal) << c.name << " (swapped)";
    }
}

// The result of components() is a std::any, so the exact stored type matters as much as the value.
// The pointer form of any_cast gives null on another type, and ASSERT_NE then ends the test before
// the value form is reached.
TEST(JEXScreenType, ComponentsAreThePayloadThatIdentifiesTheScreen) {
    const auto show = S::show({"s", "video", "v"}, referrer()).components();
    ASSERT_NE(std::any_cast<std::vector<std::string>>(&show), nullptr);
    // The referrer passed to show() is not part of the result; only the path pieces come back, in
    // their order.
    EXPECT_EQ(std::any_cast<std::vector<std::string>>(show), (std::vector<std::string>{"s", "video", "v"}));
    const auto player = playerType("play=1").components();
    ASSERT_NE(std::any_cast<JEXPlayerInfo>(&player), nullptr);
    EXPECT_EQ(std::any_cast<JEXPlayerInfo>(player).houseNumber, "hn1");
    // The value form of any_cast throws std::bad_any_cast unless a std::string is stored, so these
    // lines check the type too; a const char* in the any would fail.
    EXPECT_EQ(std::any_cast<std::string>(S::channel("c1", "T", true).components()), "c1");
    EXPECT_EQ(std::any_cast<std::string>(S::category("k").components()), "k");
    EXPECT_EQ(std::any_cast<std::string>(S::collection("k").components()), "k");
    // The outer S(...) turns the bare alternative into a screen type, which is what has
    // components().
    EXPECT_EQ(std::any_cast<bool>(S(S::Subprofiles{true}).components()), true);
    // A playlist gives back its whole struct, unlike a show or a channel, where only the
    // identifying text is returned.
    const auto playlist = S(S::PlaylistDetail{"p", "c", referrer()}).components();
    ASSERT_NE(std::any_cast<S::PlaylistDetail>(&playlist), nullptr);
    EXPECT_EQ(std::any_cast<S::PlaylistDetail>(playlist).channelId, "c");
    // An empty any is the answer for screens without a payload, but also for Reconsent and
    // EditSubprofile, which do hold one. An empty result therefore does not mean that the screen
    // carries no data.
    EXPECT_FALSE(S(S::Home{}).components().has_value());
    EXPECT_FALSE(S(S::Reconsent{}).components().has_value());
    EXPECT_FALSE(S(S::EditSubprofile{flaggedProfile("p", false)}).components().has_value());
}

// Splits the screen types into those that leave the presentation to the caller, with an empty
// optional, and those that ask for a full-screen modal built with false as its second argument.
// The numeric tag in the failure message tells which entry of the list failed.
TEST(JEXScreenType, PreferredPresentation) {
    const auto modal = JEXRoutingPresentType::modal(ModalPresentationStyle::fullScreen, false);
    const auto ctx = SubprofileScreenContext::creating(nullptr);
    const S callerDecides[] = {S::channel("c"),
                               S::category("k"),
                               S::Subprofiles{},
                               S::EditSubprofile{flaggedProfile("p", false)},
                               S::SubprofileNameInput{ctx},
                               S::SubprofileAvatarList{ctx, {}},
                               S::SubprofileType{ctx},
                               S::SubprofileYOBInput{ctx},
                               S::SubprofileChannelFilter{ctx},
                               S::LinkAccount{},
                               S::LoginUplift{}};
    for (const auto& t : callerDecides) EXPECT_FALSE(t.preferredPresentationMode()) << static_cast<int>(t.tag());
    // In playerType({}) the braces make an empty optional, so this is a player without a query.
    const S fullScreen[] = {
        S::show({"s"}), playerType({}),     S::collection("c"),      S::Reconsent{},       S::PlaylistDetail{},
        S::Home{},      S::Search{},        S::ChannelsCategories{}, S::LiveTV{},          S::Settings{},
        S::WatchLive{}, S::PlayerSetting{}, S::Watchlist{},          S::ContinueWatching{}};
    for (const auto& t : fullScreen) EXPECT_EQ(t.preferredPresentationMode(), modal) << static_cast<int>(t.tag());
    // 11 entries leave the choice open and 14 are full screen, which makes 25. The sum looks only
    // at the two lists, so a new screen type needs an entry in one of them and a new total here.
    EXPECT_EQ(std::size(callerDecides) + std::size(fullScreen), 25u);
}

// The resume time is written whenever it is given, zero included: (false, 0) yields
// "resumeTime=0", while leaving the argument out drops the key altogether.
TEST(JEXScreenTypeParameters, PlayerQueryString) {
    EXPECT_EQ(S::playerQueryString(), "?play=1");
    EXPECT_EQ(S::playerQueryString(false, 0), "?play=0&resumeTime=0");
    EXPECT_EQ(S::playerQueryString(true, 90), "?play=1&resumeTime=90");
}

// Separates "no parameters" from "parameters with defaults". A missing query, or one without any
// "key=value" part, gives nullopt. Once a pair is there a result exists: play is true only for
// "1", so "yes" reads as false, and a time that is not a number is left empty, as in
// "resumetime=abc". Negative times pass through unchanged.
TEST(JEXScreenTypeParameters, PlayerParams) {
    using P = S::PlayerParams;
    struct Case {
        std::optional<std::string> query;
        std::optional<P> expected;
    };
    const Case cases[] = {
        {"play=1&resumetime=120", P{true, 120}},
        {"play=0", P{false, std::nullopt}},
        {"resumetime=abc", P{false, std::nullopt}},
        {"play=1&resumeTime=30", P{true, std::nullopt}},  // keys are compared exactly
        {"play=yes&resumetime=-5", P{false, -5}},
        {std::nullopt, std::nullopt},
        {"play&resumetime", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playerType(c.query).toPlayerParams(), c.expected) << c.query.value_or("<none>");
    // Screens other than the player have no query to read; a show stands for them here.
    EXPECT_FALSE(S::show({"s"}).toPlayerParams());
}

// The key matches in any letter case and may stand after other pairs, but the value has to be 0 or
// 1: "play=2" and a bare "play" do not count.
TEST(JEXScreenTypeParameters, ContainsAppleTvAppParams) {
    EXPECT_TRUE(S::containsAppleTvAppParams("PLAY=1"));
    EXPECT_TRUE(S::containsAppleTvAppParams("x=2&play=0"));
    EXPECT_FALSE(S::containsAppleTvAppParams("play=2"));
    EXPECT_FALSE(S::containsAppleTvAppParams("play"));
    EXPECT_FALSE(S::containsAppleTvAppParams(std::nullopt));
}

// The first component is the show id, followed by pairs of a keyword and an id, with the keyword
// matched in any letter case. {"s", "series", "x", "video", "y"} gives show s, series x, video y.
// An unknown keyword right after the show id, or a keyword without its id, voids the whole result,
// whereas an unknown pair after a valid one is ignored and keeps what was read.
TEST(JEXScreenTypeParameters, ShowSeriesVideoIds) {
    using Ids = S::ShowSeriesVideoIds;
    struct Case {
        std::vector<std::string> components;
        std::optional<Ids> expected;
    };
    const Case cases[] = {
        {{"s", "series", "x", "video", "y"}, Ids{"s", "x", "y"}},
        {{"s", "Series", "x"}, Ids{"s", "x", std::nullopt}},
        {{"s", "video", "y"}, Ids{"s", std::nullopt, "y"}},
        {{"s"}, Ids{"s", std::nullopt, std::nullopt}},
        {{"s", "episodes"}, std::nullopt},
        {{"s", "series"}, std::nullopt},
        {{"s", "series", "x", "extras", "z"}, Ids{"s", "x", std::nullopt}},
        {{"s", "extra", "x"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::show(c.components).toShowSeriesVideoIds(), c.expected) << ::testing::PrintToString(c.components);
    }
    // The ids exist for shows only; a channel gives an empty optional.
    EXPECT_FALSE(S::channel("c").toShowSeriesVideoIds());
}

// Pins the path text of each screen type along with whether user information travels with it.
// Identifiers go into the path as they are, so the collection "a b" keeps its space. An empty
// component list leaves just "/show", with no trailing slash.
TEST(LinkGeneration, EveryCase) {
    const auto ctx = SubprofileScreenContext::editting(nullptr);
    const auto consent = devicelink::LinkedAccountConsent{false, "Please agree", "Terms"};
    struct Case {
        S type;
        std::string path;
    };
    const Case cases[] = {
        {S::show({"s1", "series", "2"}), "/show/s1/series/2"},
        {S::show({}), "/show"},
        {S::player(JEXPlayerInfo{"h", "play=1", "p", referrer(), "c"}), "/videos/h?play=1&playlist=p&channelid=c"},
        {S::player(JEXPlayerInfo{"h", std::nullopt, "p", std::nullopt, std::nullopt}), "/videos/h&playlist=p"},
        {S::player(JEXPlayerInfo{"h", std::nullopt, std::nullopt, std::nullopt, "c"}), "/videos/h&channelid=c"},
        {S::channel("c9", "Title", true), "/channel/c9"},
        {S::category("k"), "/category/k"},
        {S::collection("a b"), "/collection/a b"},
        {S::Reconsent{consent}, "/reconsent"},
        {S::Subprofiles{true}, "/subprofiles"},
        {S::EditSubprofile{flaggedProfile("p1", true)}, "/edit-subprofile"},
        {S::SubprofileNameInput{ctx}, "/subprofile-name-input"},
        {S::SubprofileAvatarList{ctx, {restkit::Image{}}}, "/subprofile-avatar-list"},
        {S::SubprofileType{ctx}, "/subprofile-type"},
        {S::SubprofileYOBInput{ctx}, "subprofile-yob-input"},
        {S::SubprofileChannelFilter{ctx}, "subprofile-channel-filter"},
        {S::PlaylistDetail{"p1", std::nullopt, referrer()}, "/playList/p1"},
        {S::PlaylistDetail{"p1", "c1", std::nullopt}, "/playList/p1?channelid=c1"},
        {S::Home{}, "/home"},
        {S::Search{}, "/search"},
        {S::ChannelsCategories{}, "/channelsCatgories"},
        {S::LiveTV{}, "/video/live"},
        {S::Settings{}, "/settings"},
        {S::LinkAccount{}, "/link-account"},
        {S::WatchLive{}, "/watchLive"},
        {S::PlayerSetting{}, "/player-setting"},
        {S::Watchlist{}, "/watchlist"},
        {S::ContinueWatching{}, "/continue-watching"},
        {S::LoginUplift{}, "/loginuplift"},
    };
    const JEXScreenTypeResolver resolver;
    for (const auto& c : cases) {
        const JEXLink link = resolver.generateLink(c.type);
        EXPECT_EQ(link.path(), c.path);
        // This equality also holds for rows whose link carries user information, so it says
        // nothing about that part; the check at the end of the loop covers it.
        EXPECT_EQ(link, JEXLink(c.path)) << c.path << ": no title, image or spoken text";
        // The free function has to give the same link as the resolver object.
        EXPECT_EQ(toLink(c.type), link);
        // Most carrying cases are recognised by type. A playlist carries information only when it
        // has a referrer, which is true of just one of the two playlist rows, so that one is
        // picked by its path. The show rows have no referrer and expect nothing; a row for a show
        // with one would have to be added to this condition.
        const bool carries = c.type.is<S::Reconsent>() || c.type.is<S::Subprofiles>() ||
                             c.type.is<S::EditSubprofile>() || c.type.is<S::SubprofileNameInput>() ||
                             c.type.is<S::SubprofileAvatarList>() || c.type.is<S::SubprofileType>() ||
                             c.type.is<S::SubprofileYOBInput>() || c.type.is<S::SubprofileChannelFilter>() ||
                             c.path == "/playList/p1";
        EXPECT_EQ(link.userInfo.has_value(), carries) << c.path;
    }
}

// Checks the exact type behind each payload, since the reader has to ask for that same type.
// Changing what is stored for a screen means changing its reader as well.
TEST(LinkGeneration, UserInformationHasTheTypesTheResolverReads) {
    const JEXScreenTypeResolver resolver;
    const auto ctx = SubprofileScreenContext::creating(nullptr);
    // The link is a temporary that lives until the end of the full expression, so the pointer from
    // userInfoAs is dereferenced within the same statement.
    EXPECT_EQ(*resolver.generateLink(S::show({"s"}, referrer("r"))).userInfoAs<analytics::LinkReferrer>(),
              referrer("r"));
    EXPECT_FALSE(resolver.generateLink(S::player(JEXPlayerInfo{"h", {}, {}, referrer(), {}})).userInfo.has_value())
        << "the player's referrer is not carried";
    EXPECT_EQ(*resolver.generateLink(S::Subprofiles{true}).userInfoAs<bool>(), true);
    EXPECT_EQ(
        resolver.generateLink(S::EditSubprofile{flaggedProfile("p7", true)}).userInfoAs<restkit::Subprofile>()->uid(),
        "p7");
    EXPECT_EQ(resolver.generateLink(S::Reconsent{{true, "m", {}}})
                  .userInfoAs<devicelink::LinkedAccountConsent>()
                  ->consentMessage,
              "m");
    // Kept in a variable because the pointer is asked for in more than one statement, the first of
    // which stops the test on null.
    const auto yob = resolver.generateLink(S::SubprofileYOBInput{ctx});
    ASSERT_NE(yob.userInfoAs<SubprofileScreenContext>(), nullptr);
    EXPECT_EQ(yob.userInfoAs<SubprofileScreenContext>()->kind(), SubprofileScreenContext::Kind::creating);
    const auto avatars = resolver.generateLink(S::SubprofileAvatarList{ctx, {restkit::Image{}, restkit::Image{}}});
    ASSERT_NE(avatars.userInfoAs<SubprofileAvatarListInfo>(), nullptr);
    // The avatar step carries a pair, with the images second; both images given have to arrive.
    EXPECT_EQ(avatars.userInfoAs<SubprofileAvatarListInfo>()->second.size(), 2u);
}

// In "b=x+y%21" the plus becomes a space and "%21" becomes "!", giving "x y!", while the same
// escape in the key "k%21" stays as written. "a&&b=" shows the difference between a part without
// "=", which leaves no entry, and an empty value, which does.
TEST(QueryText, DictionaryDecodesValuesOnly) {
    struct Case {
        const char* query;
        QueryDictionary expected;
    };
    const Case cases[] = {
        {"a=1&b=x+y%21", {{"a", "1"}, {"b", "x y!"}}},
        {"a=1&a=2", {{"a", "2"}}},
        {"a=%ZZ", {{"a", ""}}},
        {"k%21=v", {{"k%21", "v"}}},
        {"a=1=2", {{"a", "1"}}},
        {"a&&b=", {{"b", ""}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(queryDictionary(c.query), c.expected) << c.query;
}

// Because nothing is encoded, the text need not read back as the same dictionary: "a=x y&b=&"
// would give b an empty value instead of "&".
TEST(QueryText, StringJoinsPairsUnencoded) {
    EXPECT_EQ(queryString({}), "");
    EXPECT_EQ(queryString({{"k", "v"}}), "k=v");
    EXPECT_EQ(queryString({{"a", "x y"}, {"b", "&"}}), "a=x y&b=&");
}

}  // namespace
}  // namespace orvio
