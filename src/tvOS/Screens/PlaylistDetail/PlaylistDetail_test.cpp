// The playlist page: its model (episodes, More Playlists, header images, links built safely, analytics), the
// episode card model, the ring geometry, the coordinator's two loads on the fake session and the screen in the UI
// harness (header, episodes rail with its info panel, More Playlists rail and its event).
#include <gtest/gtest.h>

#include <cmath>

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "shared/Testing/RoutingTestSupport.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Components/Testing/GridTestSupport.h"
#include "tvOS/Screens/PlaylistDetail/Cells/JEXMorePlaylistsCell.h"
#include "tvOS/Screens/PlaylistDetail/Cells/JEXPlaylistEpisodesContainerCell.h"
#include "tvOS/Screens/PlaylistDetail/JEXPlaylistDetailCoordinator.h"
#include "tvOS/Screens/PlaylistDetail/JEXPlaylistDetailUtil.h"
#include "tvOS/Screens/PlaylistDetail/PlaylistDetailScreens.h"
#include "tvOS/Screens/PlaylistDetail/ViewModel/JEXPlaylistEpisodeCardDataSource.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/terminal/ViewerLines.h"

namespace orvio {
namespace {

using Item = restkit::MixedCollection::Item;
using VM = JEXPlaylistDetailViewModel;

// A missing url still gives a named image entry, which the header test needs: the right name alone
// must not count as a picture.
restkit::ImageInfo imageInfo(std::string name, std::optional<std::string> url) {
    restkit::ImageInfo i;
    i.name = std::move(name);
    i.url = std::move(url);
    return i;
}

// The base episode for the model tests. Its id runs through the titles, the deep link and the
// picture url, so an assertion can tell which episode a value came from: id "0" gives sq-0.png.
// Tests change single fields on the copy they get back.
restkit::Video::Fields episodeFields(const std::string& id) {
    restkit::Video::Fields f;
    f.videoId = id;
    f.title = "Episode " + id;
    f.displayTitle = "Episode " + id;
    f.showTitle = "Sammy";
    f.deeplinkHref = "/show/sammy/video/" + id;
    f.images =
        std::vector<restkit::ImageInfo>{imageInfo("squareOneThumbnail", "https://img.example/i/sq-" + id + ".png")};
    return f;
}

Item episode(const std::string& id) {
    return std::make_shared<const restkit::Video>(episodeFields(id));
}

// The images stay unset, so the header has to take its pictures from the items unless a test sets
// the playlist's own. The id is set after construction and also sits in the title and self link.
restkit::MixedCollection playlist(const std::string& id, std::vector<Item> items) {
    restkit::MixedCollection c("Playlist " + id, "/playlist/" + id, std::move(items));
    c.collectionId = id;
    c.description = "About " + id;
    c.collectionDisplayDuration = "1h 20m";
    return c;
}

// Keeps the order and the duplicates of the ids, which the "current twice" case relies on. The
// playlists have no items, since More Playlists needs only their identity.
restkit::Category category(std::vector<std::string> ids) {
    restkit::Category c;
    c.title = "Playlists";
    for (const auto& id : ids) c.collections.push_back(playlist(id, {}));
    return c;
}

// MARK: The model

/// The models read the app environment.
using PlaylistDetailViewModelTest = testing::AppTest;

// The page shows this model until its data arrives, so every getter must cope with having nothing.
// The flag of sectionCount stands for the main list: three sections there, one in a rail.
TEST_F(PlaylistDetailViewModelTest, ThePlaceholderHasThreeSectionsAndNoContent) {
    const auto& empty = *VM::empty();
    EXPECT_TRUE(empty.isModelEmpty());
    EXPECT_EQ(empty.sectionCount(true), 3);
    EXPECT_EQ(empty.sectionCount(false), 1);
    EXPECT_EQ(empty.playListTitle(), "");
    EXPECT_TRUE(empty.episodes().empty());
    EXPECT_TRUE(empty.morePlaylists().empty());
    EXPECT_FALSE(empty.getPlayListImages());
    EXPECT_FALSE(empty.playAllLink());
    EXPECT_FALSE(empty.linkWithLinkReferrerForMorePlaylists(SectionType::morePlaylist, 0));
    EXPECT_EQ(empty.renderContextId(), std::string());
    // A loaded playlist with no items must still count as loaded. If emptiness were judged by
    // content, such a page would look as if it were loading for ever, and the waits in these tests
    // would never end.
    VM loaded(playlist("1", {}), std::nullopt, std::nullopt, nullptr, std::nullopt);
    EXPECT_FALSE(loaded.isModelEmpty()) << "identity, not content";
}

TEST_F(PlaylistDetailViewModelTest, MorePlaylistsAreTheCategoryWithoutTheCurrentOne) {
    struct Case {
        const char* name;
        std::vector<std::string> category;
        std::vector<std::string> expected;
    };
    // Only the first match is taken out, so {"1", "a", "1"} leaves {"a", "1"}. A category that
    // lacks the current playlist gives an empty rail, not the whole category.
    for (const auto& c : std::vector<Case>{{"current in the middle", {"a", "1", "b"}, {"a", "b"}},
                                           {"current twice", {"1", "a", "1"}, {"a", "1"}},
                                           {"current missing", {"a", "b"}, {}}}) {
        SCOPED_TRACE(c.name);
        VM model(playlist("1", {}), category(c.category), "jex4wumbly", nullptr, std::nullopt);
        std::vector<std::string> ids;
        for (const auto& p : model.morePlaylists()) ids.push_back(*p.collectionId);
        EXPECT_EQ(ids, c.expected);
        auto context = model.collectionViewEventContext(SectionType::morePlaylist);
        ASSERT_TRUE(context) << "built even without entries";
        EXPECT_EQ(context->items().size(), c.expected.size());
        EXPECT_EQ(context->moduleContext(), "orvio://playlist/1");
        // The position equals the rail's section in the main list, which the screen tests reach as
        // {2, 0}.
        EXPECT_EQ(context->listPosition(), 2);
    }
    // Indexes count in the filtered list: without the current "1", index 0 is "a". The episodes
    // section asks the same two methods and gets nothing from either.
    VM model(playlist("1", {}), category({"a", "1"}), "jex4wumbly", nullptr, std::nullopt);
    EXPECT_FALSE(model.collectionViewEventContext(SectionType::episodeContainer));
    EXPECT_FALSE(model.linkWithLinkReferrerForMorePlaylists(SectionType::episodeContainer, 0));
    auto link = model.linkWithLinkReferrerForMorePlaylists(SectionType::morePlaylist, 0);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path(), "/playlist/a?channelID=jex4wumbly");
    const auto* referrer = link->userInfoAs<analytics::LinkReferrer>();
    ASSERT_TRUE(referrer);
    EXPECT_EQ(referrer->contentId(), "more-playlists");
    EXPECT_EQ(referrer->listPosition(), 2);

    // An id is one path segment of the link whatever it holds.
    VM odd(playlist("1", {}), category({"a/b?c#d e", "1"}), "jex4wumbly", nullptr, std::nullopt);
    // Left raw, the slash would add a path segment, the question mark would start the query early,
    // and the hash would turn the rest, channel included, into a fragment.
    EXPECT_EQ(odd.linkWithLinkReferrerForMorePlaylists(SectionType::morePlaylist, 0)->path(),
              "/playlist/a%2Fb%3Fc%23d%20e?channelID=jex4wumbly");

    // Closes the loop between two pages: the referrer carried by a More Playlists link is handed
    // to the next page's model, where its content id becomes the render context id.
    VM opened(playlist("a", {}), std::nullopt, std::nullopt, nullptr, *referrer);
    EXPECT_EQ(opened.renderContextId(), std::string("more-playlists")) << "a page opened from More Playlists";
}

TEST_F(PlaylistDetailViewModelTest, HeaderImagesComeFromThePlaylistOrItsItems) {
    // Episode ids are their positions, so sq-0.png is the first episode's picture. The playlist's
    // own images stay unset.
    auto withImages = [](int count) {
        std::vector<Item> items;
        for (int i = 0; i < count; ++i) items.push_back(episode(std::to_string(i)));
        return playlist("1", std::move(items));
    };
    // The playlist's own squareThumbnail wins over its two episodes. The type is then special and
    // the ring is absent, which is not the same as an empty ring.
    auto special = withImages(2);
    special.images = std::vector<restkit::ImageInfo>{imageInfo("squareThumbnail", "https://img.example/i/own.png")};
    auto images = VM(special, std::nullopt, std::nullopt, nullptr, std::nullopt).getPlayListImages();
    ASSERT_TRUE(images);
    EXPECT_EQ(images->playlistType, PlaylistType::special);
    EXPECT_FALSE(images->ringImagePaths);

    special.images = std::vector<restkit::ImageInfo>{imageInfo("squareThumbnail", std::nullopt)};
    images = VM(special, std::nullopt, std::nullopt, nullptr, std::nullopt).getPlayListImages();
    ASSERT_TRUE(images);
    EXPECT_EQ(images->playlistType, PlaylistType::normal) << "no url: the episodes' images";

    // One episode fills the centre and leaves nothing for the ring. The ring is then a present but
    // empty list; an absent optional would fail this comparison.
    images = VM(withImages(1), std::nullopt, std::nullopt, nullptr, std::nullopt).getPlayListImages();
    ASSERT_TRUE(images);
    EXPECT_EQ(images->ringImagePaths, std::vector<std::string>{});
    // Of five episodes the first goes to the centre and the next two to the ring; episodes 3 and 4
    // are not used.
    images = VM(withImages(5), std::nullopt, std::nullopt, nullptr, std::nullopt).getPlayListImages();
    EXPECT_EQ(images->centerImagePath, std::string("https://img.example/i/sq-0.png"));
    EXPECT_EQ(images->ringImagePaths,
              (std::vector<std::string>{"https://img.example/i/sq-1.png", "https://img.example/i/sq-2.png"}));
    // With neither an own image nor an episode there is no value at all, so a caller must test the
    // result before reading it.
    EXPECT_FALSE(VM(withImages(0), std::nullopt, std::nullopt, nullptr, std::nullopt).getPlayListImages());
}

TEST_F(PlaylistDetailViewModelTest, EpisodeLinksCarryThePlaylistAsEncodedQueryItems) {
    auto plain = episode("ab1");
    // The lambda is called on the spot: the fields can be edited inside it, and what comes out is
    // still a const video.
    auto withQuery = std::make_shared<const restkit::Video>([] {
        auto f = episodeFields("ab2");
        f.deeplinkHref = "/show/sammy/video/ab2?x=1";
        return f;
    }());
    auto noLink = std::make_shared<const restkit::Video>([] {
        auto f = episodeFields("ab3");
        f.deeplinkHref.reset();
        return f;
    }());
    struct Case {
        const char* name;
        std::optional<std::string> channel;
        int index;
        std::optional<std::string> path;
    };
    // The playlist item comes first and the channel after it, both appended behind a query the
    // link already has. In the hostile case & becomes %26 and = becomes %3D, so the whole text
    // stays one value. Index 2 is an episode without a deep link and index 3 is one past the end;
    // both give no link.
    const std::vector<Case> cases{
        {"no channel", std::nullopt, 0, "/show/sammy/video/ab1?playlist=7"},
        {"channel", "jex4wumbly", 0, "/show/sammy/video/ab1?playlist=7&channelid=jex4wumbly"},
        {"a hostile channel adds no item", "x&playlist=other", 0,
         "/show/sammy/video/ab1?playlist=7&channelid=x%26playlist%3Dother"},
        {"a link with a query", std::nullopt, 1, "/show/sammy/video/ab2?x=1&playlist=7"},
        {"no deep link", std::nullopt, 2, std::nullopt},
        {"past the end", std::nullopt, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The channel is fixed when the model is built, so each case needs a model of its own.
        VM model(playlist("7", {plain, withQuery, noLink}), std::nullopt, c.channel, nullptr, std::nullopt);
        auto link = model.getVideoLink(c.index);
        // Mapping to an optional path lets a missing link be compared with nullopt instead of
        // being dereferenced.
        EXPECT_EQ(link ? std::optional<std::string>(link->path()) : std::nullopt, c.path);
    }
    // Play all uses the first episode's link and passes on the referrer the page itself was opened
    // with, here "came-from". An empty playlist has no first episode and so no link.
    VM model(playlist("7", {plain}), std::nullopt, std::nullopt, nullptr, testing::referrer("came-from"));
    EXPECT_EQ(model.playAllLink()->path(), "/show/sammy/video/ab1?playlist=7");
    EXPECT_EQ(model.playAllLink()->userInfoAs<analytics::LinkReferrer>()->contentId(), "came-from");
    EXPECT_FALSE(VM(playlist("7", {}), std::nullopt, std::nullopt, nullptr, std::nullopt).playAllLink());
}

// The second episode differs from the first in two ways: its rating is one the model does not
// know, and its captions flag is never set. Both leave the panel value empty rather than giving a
// default. Index 2 is past the two episodes and gives no title.
TEST_F(PlaylistDetailViewModelTest, InfoPanelValuesAndAnalytics) {
    auto f = episodeFields("e1");
    f.classification = "PG";
    f.captionsAvailable = true;
    auto g = episodeFields("e2");
    g.classification = "X15";
    VM model(playlist("7", {std::make_shared<const restkit::Video>(f), std::make_shared<const restkit::Video>(g)}),
             std::nullopt, std::nullopt, nullptr, std::nullopt);
    EXPECT_EQ(model.videoInfoclassification(0)->code, "PG");
    EXPECT_FALSE(model.videoInfoclassification(1)) << "an unknown rating gives nothing";
    EXPECT_EQ(model.videoInfoClosedCaption(0)->iconName, "Rating_Closed_Captions");
    EXPECT_FALSE(model.videoInfoClosedCaption(1));
    EXPECT_FALSE(model.videoInfoTitle(2));
    EXPECT_EQ(model.detailsA11yText(), "Play all of Playlist 7");
    EXPECT_EQ(model.uri(), std::string("app://screen/playlist-7"));
    EXPECT_EQ(model.canonicalUrl(), std::string(JEXConfig::analyticsBaseUri) + "/playlist/7");
    EXPECT_EQ(model.screenType(), std::string("wumbly_playlist"));
    // In the main list an item takes the full width passed in. In a rail the same 1920 does not
    // stretch the card, which comes out at 405 by 260.
    EXPECT_EQ(model.getItemSize(SectionType::morePlaylist, 1920, true), (ui::Size{1920, 739}));
    EXPECT_EQ(model.getItemSize(SectionType::episodeContainer, 1920, false), (ui::Size{405, 260}));
}

// MARK: The episode card

TEST(PlaylistEpisodeCardTest, ImageOverlayStatusAndSpokenLabel) {
    auto f = episodeFields("1");
    // The name match is case sensitive and the first match wins: EpisodeThumbnail is skipped,
    // yes.png is taken and second.png is never reached. The asserted path also shows the url's "i"
    // segment replaced by 512.
    f.images = std::vector<restkit::ImageInfo>{imageInfo("EpisodeThumbnail", "https://img.example/i/no.png"),
                                               imageInfo("episodeThumbnail", "https://img.example/i/yes.png"),
                                               imageInfo("episodeThumbnail", "https://img.example/i/second.png")};
    f.title = "Episode 1";
    f.classification = "PG";
    f.captionsAvailable = true;
    f.videoDescription = "Fun";
    f.displayDuration = "25m";
    f.displayDurationAccessible = "25 minutes";
    JEXPlaylistEpisodeCardDataSource card{restkit::Video(f)};
    EXPECT_EQ(card.imagePath(), std::string("https://img.example/512/yes.png"));
    // The overlay shows the short duration and speaks the accessible one, so the two come from
    // different fields.
    EXPECT_EQ(card.richMediaOverlayType(), JEXRichMediaType::large(std::nullopt, "25m", "duration. 25 minutes"));
    EXPECT_FALSE(card.statusItem());
    // The parts are joined with a full stop and a space in this order: show title, episode title,
    // rating, captions, description, duration. The duration has no stop after its word here,
    // unlike in the overlay's spoken text.
    EXPECT_EQ(card.preferredAccessibilityText(),
              "Sammy. Episode 1. p g for Parental Guidance for people aged under 15 years. closed captions available. "
              "Fun. duration 25 minutes");

    // An empty show title differs from an absent one. The empty text is joined as a part of its
    // own, so the label is "", the separator and "LIVE". The default video at the end has no parts
    // and gives an empty label.
    restkit::Video::Fields bare;
    bare.showTitle = "";
    bare.status = restkit::Status{"LIVE", restkit::StatusTheme::Live};
    JEXPlaylistEpisodeCardDataSource bareCard{restkit::Video(bare)};
    EXPECT_FALSE(bareCard.imagePath());
    // Without a duration the overlay is still made and keeps its spoken prefix, with nothing after
    // it.
    EXPECT_EQ(bareCard.richMediaOverlayType(), JEXRichMediaType::large(std::nullopt, std::nullopt, "duration. "));
    EXPECT_EQ(bareCard.preferredAccessibilityText(), ". LIVE") << "an empty show title still takes its place";
    EXPECT_EQ(JEXPlaylistEpisodeCardDataSource{restkit::Video()}.preferredAccessibilityText(), std::string());
}

TEST(PlaylistGeometryTest, PointsOnTheCircleGoClockwiseFromTheRight) {
    struct Case {
        double radius, angle, x, y;
    };
    // The point is the centre plus radius times cosine in x and sine in y. Since y grows
    // downwards, 90 degrees is the bottom, (100, 200). For 40 degrees, 100 + 76.6 is 176.6 and 100
    // + 64.3 is 164.3. An angle of 370 lands where 10 does, and a radius of 0 gives the centre for
    // any angle.
    for (const auto& c : std::vector<Case>{{100, 0, 200, 100},
                                           {100, 90, 100, 200},
                                           {100, 180, 0, 100},
                                           {100, 220, 23.4, 35.7},
                                           {100, 40, 176.6, 164.3},
                                           {100, 370, 198.5, 117.4},
                                           {0, 123, 100, 100}}) {
        SCOPED_TRACE(c.angle);
        auto p = JEXPlaylistDetailUtil::getPointOnCircumfurence({100, 100}, c.radius, c.angle);
        // The expected values are rounded to one decimal, hence the tolerance.
        EXPECT_NEAR(p.x, c.x, 0.1);
        EXPECT_NEAR(p.y, c.y, 0.1);
    }
    EXPECT_EQ(std::string(JEXMorePlaylistsCell::reuseIdentifier), "JEXMorePlaylistsCell");
}

// MARK: The coordinator and the screen

std::string episodeJson(const std::string& id) {
    // The id is pasted in without escaping, so it must hold no quote or backslash. There are no
    // images in this episode, so a page built from it asks for no episode pictures.
    return R"({"_entity":"video","id":")" + id + R"(","title":"Episode )" + id + R"(","displayTitle":"Episode )" + id +
           R"(","showTitle":"Sammy","_links":{"deeplink":{"href":"/show/sammy/video/)" + id + R"("}}})";
}

std::string playlistJson(const std::string& id) {
    // The episodes are e1 and e2 whatever the playlist id is; the screen tests count on exactly
    // two and on e1 being first.
    return R"({"id":")" + id + R"(","title":"Playlist )" + id +
           R"(","description":"About","collectionDisplayDuration":"40m",
      "items":[)" +
           episodeJson("e1") + "," + episodeJson("e2") + R"(],"_links":{"self":{"href":"/playlist/)" + id + R"("}}})";
}

// Three playlists with p2 in the middle. The tests open p2, so p1 and p3 are what More Playlists
// should show. The featured collection stands apart from the list and must not add an entry.
constexpr const char* kCategoryJson = R"({"title":"Playlists","_links":{"self":{"href":"/category/kids-playlists"}},
  "_embedded":{"featuredCollection":{"title":"Featured"},"collections":[
    {"id":"p1","title":"Playlist p1"},{"id":"p2","title":"Playlist p2"},{"id":"p3","title":"Playlist p3"}]}})";

// Keeps just the path of each link, in order of arrival. The screen holds its delegate weakly, so
// the test must keep its own shared pointer or the links would go nowhere.
class RecordingPlaylistDelegate final : public JEXPlaylistDetailViewControllerDelegate {
public:
    void didSelectNavigationLink(const JEXLink& link) override { links.push_back(link.path()); }
    std::vector<std::string> links;
};

class PlaylistDetailScreenTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        // Goes in ahead of the base SetUp, so that the configuration finds it. It ties the channel
        // jex4wumbly to the category kids-playlists, the one the tests route; a page opened with
        // another channel has no category to load.
        configFixture.remote->set("playlistConfigs",
                                  R"([{"channelID":"jex4wumbly","playlistID":"kids-playlists","position":1}])");
        WithAppManagers::SetUp();
        ReconsentCheckController().setLastCheckTime(now());
        registerPlaylistDetailScreens(JEXScreenCoordinatorTable::shared());
        parent = std::make_shared<testing::TestRootCoordinator>(ui::make<ui::ViewController>());
        h().setRoot(parent->rootViewController());
    }
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        // Without the remote part the playlistConfigs value set above would not reach the page.
        return configFixture.make({.unitTestHost = false, .withRemote = true});
    }
    // The page may still be loading when this returns, so callers wait with loaded() before
    // reading its content. The result is null when routing opened nothing or when the newest child
    // is another kind of coordinator. The newest is taken because a test may open more than one
    // page.
    std::shared_ptr<JEXPlaylistDetailCoordinator> open(const std::string& link) {
        parent->performStandardNavigationRouting(JEXLink(link));
        settle();
        if (parent->childCoordinators().empty()) return nullptr;
        return std::dynamic_pointer_cast<JEXPlaylistDetailCoordinator>(parent->childCoordinators().back());
    }
    // Asks the controller again on every turn: the model pointer is swapped when loading ends, so
    // one kept from before would stay the placeholder.
    bool loaded(const JEXPlaylistDetailCoordinator& c) {
        return runUntil([&] { return !c.playlistViewController()->viewModel()->isModelEmpty(); });
    }
    std::shared_ptr<testing::TestRootCoordinator> parent;
};

TEST_F(PlaylistDetailScreenTest, ThePageShowsTheHeaderEpisodesAndMorePlaylists) {
    // The answers must be in place before the page is opened, since opening it starts the loads.
    fake->route(testing::pathEndsWith("/v3/collection/p2"), net::FakeSession::Answer::json(200, playlistJson("p2")));
    fake->route(testing::pathEndsWith("/v3/category/kids-playlists"),
                net::FakeSession::Answer::json(200, kCategoryJson));
    auto c = open("/playlist/p2?channelid=jex4wumbly");
    ASSERT_TRUE(c);
    ASSERT_TRUE(loaded(*c));
    settle();
    auto screen = c->playlistViewController();
    EXPECT_FALSE(screen->spinnerView()->isAnimating());
    // Index paths are section first, then item. The list has one item per section: the header at
    // 0, the episodes at 1 and More Playlists at 2.
    auto header = std::dynamic_pointer_cast<JEXPlaylistDetailCell>(screen->mainCV()->cellForItem({0, 0}));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->playlistNameLabel()->text(), std::string("Playlist p2"));
    EXPECT_EQ(header->durationLabel()->text(), std::string("40m"));
    EXPECT_FALSE(header->playAllButton()->isHidden());
    EXPECT_FALSE(header->durationView()->isHidden());
    EXPECT_EQ(header->playAllButton()->accessibilityLabel(), std::string("Play all of Playlist p2"));
    EXPECT_NO_THROW((void)h().describe()) << "the layout check finds nothing";

    auto episodes = std::dynamic_pointer_cast<JEXPlaylistEpisodesContainerCell>(screen->mainCV()->cellForItem({1, 0}));
    ASSERT_TRUE(episodes);
    EXPECT_EQ(episodes->titleLabel()->text(), std::string("Episodes In This Playlist"));
    EXPECT_EQ(episodes->collectionView()->numberOfItems(0), 2);
    EXPECT_EQ(episodes->videoInfoTitleLabel()->text(), std::string("Episode e1"))
        << "the first episode fills the panel";

    // The rail lies below the screen and has no cell until it is scrolled into view, so asking for
    // it earlier would give null.
    screen->mainCV()->scrollToItem({2, 0}, ui::ScrollPosition::top);
    settle();
    auto more = std::dynamic_pointer_cast<JEXCollectionRailCell>(screen->mainCV()->cellForItem({2, 0}));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->titleLabel()->text(), std::string("More Playlists"));
    EXPECT_EQ(more->collectionView()->numberOfItems(0), 2) << "the category without this playlist";

    auto requests = fake->requests();
    // One request for the playlist and one for its category, with no repeats. The first must ask
    // for included content.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].url().absoluteString().find("include="), std::string::npos);
}

TEST_F(PlaylistDetailScreenTest, TheTerminalReadsMorePlaylistsBelowTheScreenWhosePicturesWaitForTheirDisplay) {
    fake->route(testing::pathEndsWith("/v3/collection/p2"), net::FakeSession::Answer::json(200, playlistJson("p2")));
    // Has pictures on p1 and p3, which the shared category lacks, so that a request for either can
    // be noticed.
    fake->route(testing::pathEndsWith("/v3/category/kids-playlists"),
                net::FakeSession::Answer::json(
                    200, R"({"title":"Playlists","_links":{"self":{"href":"/category/kids-playlists"}},
  "_embedded":{"featuredCollection":{"title":"Featured"},"collections":[
    {"id":"p1","title":"Playlist p1","images":[{"type":"image","name":"squareThumbnail","url":"https://img.example/i/p1.png"}]},
    {"id":"p2","title":"Playlist p2"},
    {"id":"p3","title":"Playlist p3","images":[{"type":"image","name":"squareThumbnail","url":"https://img.example/i/p3.png"}]}]}})"));
    auto c = open("/playlist/p2?channelid=jex4wumbly");
    ASSERT_TRUE(c);
    ASSERT_TRUE(loaded(*c));
    settle();
    auto screen = c->playlistViewController();
    ASSERT_FALSE(screen->mainCV()->cellForItem({2, 0})) << "More Playlists lies below the screen";
    std::string read;
    // The reader must find the rail's texts although the list has made no cell for it, as the
    // assertion above established.
    for (const auto& line : ui::describeForViewer(*h().window())) read += line.text + "\n";
    EXPECT_NE(read.find("More Playlists"), std::string::npos) << read;
    EXPECT_NE(read.find("Playlist p3"), std::string::npos) << read;
    // Reading the text must not itself start the picture loads. Those wait until the rail is
    // really shown, which the scroll below brings about.
    EXPECT_FALSE(pictureRequested("p1.png"));
    EXPECT_FALSE(pictureRequested("p3.png"));
    screen->mainCV()->scrollToItem({2, 0}, ui::ScrollPosition::top);
    settle();
    EXPECT_TRUE(pictureRequested("p1.png")) << "the rail's pictures load as it comes into view";
    EXPECT_TRUE(pictureRequested("p3.png"));
}

TEST_F(PlaylistDetailScreenTest, DownFromTheEpisodesToAnEmptyMorePlaylistsRailKeepsTheEpisodeInSight) {
    // Opened without its channel, the page has no other playlists: the More Playlists rail below the episodes is
    // empty, and down from an episode has nowhere to go.
    fake->route(testing::pathEndsWith("/v3/collection/p2"), net::FakeSession::Answer::json(200, playlistJson("p2")));
    auto c = open("/playlist/p2");
    ASSERT_TRUE(c);
    ASSERT_TRUE(loaded(*c));
    settle();
    // Down moves the focus from the header into the episodes and right moves it along the rail.
    // The cast below confirms that the focus really ended on a card.
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::rightArrow);
    settle();
    const auto episode = h().focusedItem();
    ASSERT_TRUE(std::dynamic_pointer_cast<JEXCardCollectionCell>(episode));
    // Taken after settling, so the scroll that brought the episodes into view does not count as a
    // change.
    const auto before = c->playlistViewController()->mainCV()->contentOffset();
    h().press(ui::PressType::downArrow);
    settle();
    EXPECT_EQ(h().focusedItem(), episode);
    EXPECT_EQ(c->playlistViewController()->mainCV()->contentOffset(), before);
    // Converting to no view gives window coordinates, so the frame can be held against the screen
    // height of 1080.
    const auto frame = episode->convert(episode->bounds(), nullptr);
    EXPECT_GE(frame.minY(), 0) << "the focused episode stays on screen";
    EXPECT_LE(frame.maxY(), 1080);
}

TEST_F(PlaylistDetailScreenTest, TheHeaderLaysOutTwoColumnsThePillAroundItsTextAndTheTitledPlayAllTile) {
    // Built by hand with a finished model, so that neither the coordinator nor the network takes
    // part in the layout. The screen is on display before the model is set, the same order as when
    // a page loads.
    auto screen = ui::make<JEXPlaylistDetailViewController>();
    h().setRoot(screen);
    screen->setViewModel(std::make_shared<const VM>(playlist("p2", {episode("e1"), episode("e2")}),
                                                    category({"p1", "p2", "p3"}), std::string("jex4wumbly"), nullptr,
                                                    std::nullopt));
    settle();
    auto header = std::dynamic_pointer_cast<JEXPlaylistDetailCell>(screen->mainCV()->cellForItem({0, 0}));
    ASSERT_TRUE(header);
    const std::string described = h().describe();  // the layout check: no rejected constraint, no empty text
    const double width = header->bounds().width();
    // The fixed parts take 88 + 60 + 983 = 1131, so this bound keeps the text column's width
    // positive. At a width of 1920 the column would be 789.
    ASSERT_GT(width, 1200);

    auto inCell = [&](const std::shared_ptr<ui::View>& v) { return v->convert(v->bounds(), header.get()); };
    // The row starts 88 in; the image column is 983 wide; the text column takes the rest after a gap of 60.
    EXPECT_EQ(inCell(header->detailContainerView()), (ui::Rect{{88, 0}, {width - 88 - 60 - 983, 780}}));
    EXPECT_EQ(inCell(header->imageContainerView()), (ui::Rect{{width - 983, 0}, {983, 780}}));
    const double textColumn = width - 88 - 60 - 983;
    for (const auto& label : {header->playlistNameLabel(), header->playListDescriptionLabel()}) {
        SCOPED_TRACE(*label->text());
        EXPECT_EQ(label->frame().minX(), 0);
        EXPECT_EQ(label->frame().width(), textColumn);
        EXPECT_GT(label->frame().height(), 0);
    }
    EXPECT_EQ(header->playlistNameLabel()->frame().minY(), 69);
    EXPECT_EQ(header->playListDescriptionLabel()->frame().minY(), header->playlistNameLabel()->frame().maxY() + 47);
    // The square 320 from the column's right edge, the yellow shape flush with the column's left edge.
    EXPECT_EQ(header->playlistImageContainer()->frame(), (ui::Rect{{115, 59 + 66 + 10.6}, {548, 548}}));
    EXPECT_EQ(header->yellowbrandImageView()->frame().minX(), 0);

    // The pill: 26, the clock, 4, the text, 26.
    const double text = header->durationLabel()->intrinsicContentSize().width;
    // An empty label would let the sums below hold for a pill without text.
    ASSERT_GT(text, 0);
    EXPECT_EQ(header->durationView()->frame(),
              (ui::Rect{{0, header->playListDescriptionLabel()->frame().maxY() + 40}, {26 + 18 + 4 + text + 26, 50}}));
    // The text starts after the edge, the clock and the gap, 26 + 18 + 4 = 48, and is centred in
    // the height: (50 - 18) / 2 = 16.
    EXPECT_EQ(header->durationLabel()->frame(), (ui::Rect{{48, 16}, {text, 18}}));

    // Play All: the titled tile in its icon style with the filled play icon, 112 below the pill.
    auto play = header->playAllButton();
    EXPECT_EQ(play->buttonStyle(), JEXShowTVButtonStyle::iconButton);
    EXPECT_EQ(play->title(), std::string("Play All"));
    ASSERT_TRUE(play->image());
    EXPECT_EQ(play->image()->name(), "play_filled/vector");
    // The frame covers the whole tile with its title. The focused background measured in the
    // delegate test is only 88 high.
    EXPECT_EQ(play->frame(), (ui::Rect{{0, header->durationView()->frame().maxY() + 112}, {156, 144}}));
    EXPECT_NE(described.find("JEXCaptionButtonView"), std::string::npos) << described;
    // The focus guide spans from Play All's top-left corner to the cell's bottom-right corner.
    const ui::Rect playInContent = play->convert(play->bounds(), header->contentView().get());
    EXPECT_EQ(
        header->focusGuide()->layoutFrame(),
        (ui::Rect{playInContent.origin,
                  {width - playInContent.minX(), header->contentView()->bounds().height() - playInContent.minY()}}));
}

TEST_F(PlaylistDetailScreenTest, TheInfoPanelShowsTheCaptionsIconThenTheBadgeEachInItsSquare) {
    // The first episode turns both icons on and the second turns both off, so selecting the second
    // shows whether the panel clears what the first left behind.
    auto rated = episodeFields("e1");
    rated.classification = "PG";
    rated.captionsAvailable = true;
    auto unknown = episodeFields("e2");
    unknown.classification = "X15";
    auto screen = ui::make<JEXPlaylistDetailViewController>();
    h().setRoot(screen);
    screen->setViewModel(std::make_shared<const VM>(
        playlist("p2",
                 {std::make_shared<const restkit::Video>(rated), std::make_shared<const restkit::Video>(unknown)}),
        category({"p1", "p2"}), std::string("jex4wumbly"), nullptr, std::nullopt));
    settle();
    auto episodes = std::dynamic_pointer_cast<JEXPlaylistEpisodesContainerCell>(screen->mainCV()->cellForItem({1, 0}));
    ASSERT_TRUE(episodes);
    const auto cc = episodes->closedCaptionImageView();
    const auto badge = episodes->classificationImageView();
    ASSERT_FALSE(cc->isHidden());
    ASSERT_FALSE(badge->isHidden());
    ASSERT_TRUE(badge->image());
    EXPECT_EQ(cc->contentMode(), ui::ContentMode::scaleAspectFit);
    EXPECT_EQ(badge->contentMode(), ui::ContentMode::scaleAspectFit);
    // Both frames are brought into the cell's coordinates, as frames relative to different parents
    // could not be compared.
    const auto ccFrame = cc->convert(cc->bounds(), episodes.get());
    const auto badgeFrame = badge->convert(badge->bounds(), episodes.get());
    EXPECT_EQ(ccFrame.size, (ui::Size{32, 32}));
    EXPECT_EQ(badgeFrame.size, (ui::Size{32, 32}));
    EXPECT_EQ(badgeFrame.minX(), ccFrame.maxX() + 4) << "one row: the captions icon, then the badge";
    EXPECT_EQ(badgeFrame.minY(), ccFrame.minY());
    EXPECT_EQ(ccFrame.minX(), episodes->videoInfoTitleLabel()->convert(ui::Point{}, episodes.get()).x)
        << "the row starts at the panel's text edge";

    // Stands in for moving the focus to the second episode. The one panel is refilled for each
    // selection, so an icon without a value must be hidden, or the first episode's would remain.
    screen->updateSelectedVideoRail(1);
    EXPECT_TRUE(badge->isHidden()) << "an unknown rating hides the badge";
    EXPECT_TRUE(cc->isHidden());
}

TEST_F(PlaylistDetailScreenTest, LinksGoToTheDelegateAndOneMorePlaylistsEventPerStay) {
    analytics::testing_support::RecordingEmitter recorder;
    auto screen = ui::make<JEXPlaylistDetailViewController>(recorder.emitter());
    // This local is what keeps the delegate alive, since the screen has only a weak pointer to it.
    auto delegate = std::make_shared<RecordingPlaylistDelegate>();
    screen->setDelegate(delegate);
    h().setRoot(screen);
    // The screen has already appeared here, so its screen view is held back until a loaded model
    // is set, and then comes out as the first event.
    EXPECT_TRUE(recorder.posted.empty()) << "no screen view for the placeholder";
    auto model =
        std::make_shared<const VM>(playlist("p2", {episode("e1"), episode("e2")}), category({"p1", "p2", "p3"}),
                                   std::string("jex4wumbly"), nullptr, std::nullopt);
    screen->setViewModel(model);
    settle();
    EXPECT_EQ(testing::eventNames(recorder).front(), "Screen.Viewed");

    // Play All pressed as a viewer does: focus on it, select; its look is the tile's focused one.
    auto header = std::dynamic_pointer_cast<JEXPlaylistDetailCell>(screen->mainCV()->cellForItem({0, 0}));
    ASSERT_TRUE(header);
    ASSERT_TRUE(h().focus(header->playAllButton()));
    settle();
    EXPECT_EQ(header->playAllButton()->backgroundView()->frame().size, (ui::Size{156, 88}));
    h().press(ui::PressType::select);
    EXPECT_EQ(delegate->links.size(), 1u) << "one press, one link";
    auto episodes = std::dynamic_pointer_cast<JEXPlaylistEpisodesContainerCell>(screen->mainCV()->cellForItem({1, 0}));
    ASSERT_TRUE(episodes);
    // Calls the rail's selection directly. Item 1 is the second episode; item 5 is past the end of
    // two and must reach the delegate as nothing, so it leaves no entry in the list below.
    screen->didSelectItemAt(*episodes->collectionView(), {0, 1});
    screen->didSelectItemAt(*episodes->collectionView(), {0, 5});
    // Index 1 counts in the filtered rail, p1 and p3, and so gives p3.
    screen->updateSelectedPlaylist(SectionType::morePlaylist, 1);
    // Three links in order: the Play all press, the second episode, the playlist. The comparison
    // is case sensitive: the channel item is channelid on episode links and channelID on playlist
    // links.
    EXPECT_EQ(delegate->links, (std::vector<std::string>{"/show/sammy/video/e1?playlist=p2&channelid=jex4wumbly",
                                                         "/show/sammy/video/e2?playlist=p2&channelid=jex4wumbly",
                                                         "/playlist/p3?channelID=jex4wumbly"}));

    screen->mainCV()->scrollToItem({2, 0}, ui::ScrollPosition::top);
    settle();
    auto countShown = [&] {
        auto names = testing::eventNames(recorder);
        return std::count(names.begin(), names.end(), "Collection.View");
    };
    EXPECT_EQ(countShown(), 1);
    // Leaving the rail and coming back displays its cells again within the same stay, which must
    // not count twice.
    screen->mainCV()->scrollToItem({0, 0}, ui::ScrollPosition::top);
    screen->mainCV()->scrollToItem({2, 0}, ui::ScrollPosition::top);
    settle();
    EXPECT_EQ(countShown(), 1) << "once per stay on screen";
    // Ends the stay by hand, which clears the record of what was reported. The list then goes to
    // the top first, so that the rail is displayed anew and reported a second time.
    screen->viewDidDisappear(false);
    screen->mainCV()->scrollToItem({0, 0}, ui::ScrollPosition::top);
    screen->mainCV()->scrollToItem({2, 0}, ui::ScrollPosition::top);
    settle();
    EXPECT_EQ(countShown(), 2);
}

// The playlist itself loads, yet the failed category is enough to fail the page: the model stays
// the placeholder and no half-filled page is shown. The spinner must stop as well. Confirming the
// alert removes the page with it, so the root presents nothing.
TEST_F(PlaylistDetailScreenTest, AFailedCategoryFailsThePageAndOkClosesIt) {
    fake->route(testing::pathEndsWith("/v3/collection/p2"), net::FakeSession::Answer::json(200, playlistJson("p2")));
    fake->route(testing::pathEndsWith("/v3/category/kids-playlists"), net::FakeSession::Answer::status(500));
    auto c = open("/playlist/p2?channelid=jex4wumbly");
    ASSERT_TRUE(c);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    settle();
    EXPECT_EQ(h().presentedAlert()->title(), std::string("Something went wrong"));
    EXPECT_TRUE(c->playlistViewController()->viewModel()->isModelEmpty());
    EXPECT_FALSE(c->playlistViewController()->spinnerView()->isAnimating());
    ASSERT_TRUE(h().tapAction("OK"));
    settle();
    EXPECT_FALSE(parent->rootViewController()->presentedViewController());
}

TEST_F(PlaylistDetailScreenTest, WithoutASupportedChannelOnlyTheCollectionIsLoaded) {
    fake->route(testing::pathEndsWith("/v3/collection/p2"), net::FakeSession::Answer::json(200, playlistJson("p2")));
    // A missing channel and one without a configured category must behave alike. No category
    // answer is routed, because none should be asked for.
    for (const std::string link : {"/playlist/p2", "/playlist/p2?channelid=other"}) {
        SCOPED_TRACE(link);
        // Both passes share one fake session, so the count must start from zero for each link.
        fake->clearRequests();
        auto c = open(link);
        ASSERT_TRUE(c);
        ASSERT_TRUE(loaded(*c));
        EXPECT_EQ(fake->requestCount(), 1u);
        EXPECT_TRUE(c->playlistViewController()->viewModel()->morePlaylists().empty());
        // Closes the page before the next pass, so the second link opens from the root again and
        // not on top of the first page.
        c->playlistViewController()->dismiss(false);
        settle();
    }
    // The factory refuses a screen type other than its own by returning null, so a caller has to
    // check the result.
    EXPECT_FALSE(JEXPlaylistDetailCoordinator::make(JEXScreenType(JEXScreenType::WatchLive{})));
}

}  // namespace
}  // namespace orvio
