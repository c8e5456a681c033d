// The playlist tab: which episodes it lists around the playing video, its two presentations, the cards it fills,
// and choosing a card (the link with its query percent-encoded, the event when allowed, nothing without a link).
#include <gtest/gtest.h>

#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXPlayerInfoPlaylistViewController.h"
#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXUpNextEpisodeCell.h"
#include "tvOS/Screens/Player/PlayerOverlayTestSupport.h"
#include "tvOS/Screens/Player/PlayerTestSupport.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

// Derives every text, link and image address from `name`, so an expectation can be read off the
// letter alone. The id is separate, which lets a case build a video that has none.
restkit::Video playlistEpisode(const std::optional<std::string>& id, const std::string& name) {
    return testing::withFields(testing::video("H-" + name), [&](auto& f) {
        f.videoId = id;
        f.title = "Episode " + name;
        f.showTitle = "Show " + name;
        f.deeplinkHref = "/video/" + name;
        restkit::ImageInfo thumb;
        thumb.name = "episodeThumbnail";
        // The "/i/" segment is the part that resizing replaces with a width, as the card test
        // expects.
        thumb.url = "https://img.example/i/" + name + ".jpg";
        f.images = std::vector<restkit::ImageInfo>{thumb};
    });
}

// Passing `std::nullopt` as the id gives a playlist for which no episode link can be built; the
// default id suits the cases that are not about links.
JEXPlayerPlaylistModel playlistNamed(std::vector<restkit::Video> videos, std::optional<std::string> id = "pl-1",
                                     std::string title = "Road Trips") {
    JEXPlayerPlaylistModel p;
    p.title = std::move(title);
    p.collectionId = std::move(id);
    p.collectionDisplayDurationAccessible = "1 hour 5 minutes";
    p.sortedItems = std::move(videos);
    return p;
}

class PlaylistTabTest : public testing::PlayerViewModelFixture {
protected:
    void SetUp() override {
        PlayerViewModelFixture::SetUp();
        harness.emplace();
        a = playlistEpisode("a", "A");
        b = playlistEpisode("b", "B");
        c = playlistEpisode("c", "C");
        d = playlistEpisode("d", "D");
    }
    void TearDown() override {
        // Teardown mirrors setup: the harness, which holds the shown controllers, goes before the
        // base fixture's own state.
        harness.reset();
        PlayerViewModelFixture::TearDown();
    }
    // Goes through the real player view model, so the ordering under test starts from a playing
    // video and a playlist and not from a ready-made list.
    std::shared_ptr<JEXPlayerInfoPlaylistViewModel> tabModel(const restkit::Video& playing,
                                                             JEXPlayerPlaylistModel playlist,
                                                             CustomInfoTabType type = CustomInfoTabType::upNext) {
        return std::make_shared<JEXPlayerInfoPlaylistViewModel>(make(playing, 0, std::move(playlist)), type);
    }
    // Returns the tab after layout has settled, so frames can be read at once. Each call installs
    // a new host as the root, so a test may show several tabs one after another.
    std::shared_ptr<JEXPlayerInfoPlaylistViewController> show(std::shared_ptr<JEXPlayerInfoPlaylistViewModel> m) {
        // Hosted as the system player hosts an info panel: a child whose view is the panel's size.
        auto tab = ui::make<JEXPlayerInfoPlaylistViewController>(std::move(m), loader, config, recorder.emitter());
        auto host = ui::make<ui::ViewController>();
        host->addChild(tab);
        // The frame expectations in the tests follow from this 1800 by 320 size. It is set after
        // the view has loaded, so the panel's layout has to follow a later resize.
        tab->view()->setFrame({{60, 700}, {1800, 320}});
        host->view()->addSubview(tab->view());
        tab->didMoveToParent(host.get());
        harness->setRoot(host);
        harness->settle();
        return tab;
    }
    // Reading the titles also fixes the model's cached episode list; "?" marks a video without a
    // title, so that it still shows up in a comparison.
    static std::vector<std::string> titles(JEXPlayerInfoPlaylistViewModel& m) {
        std::vector<std::string> out;
        for (const auto& v : m.episodes()) out.push_back(v.fields().title.value_or("?"));
        return out;
    }

    std::optional<ui::testing::Harness> harness;
    restkit::Video a, b, c, d;
    // Kept as members so that a test can read what the panel asked for or change the switch from
    // case to case; `show` hands these same objects to each controller.
    std::shared_ptr<testing::RecordingImageLoader> loader = std::make_shared<testing::RecordingImageLoader>();
    std::shared_ptr<testing::UnstructuredSwitchConfig> config = std::make_shared<testing::UnstructuredSwitchConfig>();
    analytics::testing_support::RecordingEmitter recorder;
};

TEST_F(PlaylistTabTest, TheRailListsTheVideosAfterThePlayingOneThenThoseBeforeIt) {
    struct Case {
        const char* what;
        restkit::Video playing;
        std::vector<restkit::Video> playlist;
        std::vector<std::string> listed;
    };
    // Has an id that no playlist here contains, which leads to the fallback of listing everything.
    const auto stranger = playlistEpisode("x", "X");
    // Two missing ids compare equal, so this video is found at index 1 of {a, noId, c}, leaving C
    // and then A.
    const auto noId = playlistEpisode(std::nullopt, "N");
    const Case cases[] = {
        {"playing C", c, {a, b, c, d}, {"Episode D", "Episode A", "Episode B"}},
        {"playing A", a, {a, b, c, d}, {"Episode B", "Episode C", "Episode D"}},
        {"playing D", d, {a, b, c, d}, {"Episode A", "Episode B", "Episode C"}},
        {"alone", a, {a}, {}},
        {"not in the playlist", stranger, {a, b, c, d}, {"Episode A", "Episode B", "Episode C", "Episode D"}},
        {"no id: the first item without one", noId, {a, noId, c}, {"Episode C", "Episode A"}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        // A new model for each case is needed, because a model keeps its first list.
        auto m = tabModel(cs.playing, playlistNamed(cs.playlist));
        EXPECT_EQ(titles(*m), cs.listed);
    }
}

// Shows the same playlist both ways and checks that the rail takes whatever width the info block
// leaves.
TEST_F(PlaylistTabTest, TheTwoPresentationsShareTheTitleAndDifferInTheInfoBlock) {
    auto rail = show(tabModel(c, playlistNamed({a, b, c, d})));
    EXPECT_EQ(rail->title(), "Episodes In This Playlist");
    EXPECT_EQ(rail->infoContainerView()->frame().size.width, 0);
    EXPECT_TRUE(rail->infoContainerView()->subviews().empty());
    // The info container is 0 wide here, so the rail gets the full 1800 points.
    EXPECT_EQ(rail->upNextContainerView()->frame(), (ui::Rect{{0, 0}, {1800, 320}}));
    EXPECT_EQ(rail->view()->layer().cornerRadius(), 27);

    auto combined = show(tabModel(c, playlistNamed({a, b, c, d}), CustomInfoTabType::upNextInfoCombined));
    EXPECT_EQ(combined->title(), "Episodes In This Playlist");
    EXPECT_EQ(combined->infoContainerView()->frame().size.width, 725);
    // The tile is centred vertically: (320 - 180) / 2 = 70.
    EXPECT_EQ(combined->playlistTileImageView()->frame(), (ui::Rect{{52, 70}, {180, 180}}));
    EXPECT_TRUE(combined->playlistTileImageView()->image().has_value());
    EXPECT_EQ(combined->playlistTitleLabel()->text(), "Road Trips");
    EXPECT_EQ(combined->playlistDurationLabel()->text(), "1 hour 5 minutes");
    // 1800 - 725 = 1075 points remain for the rail.
    EXPECT_EQ(combined->upNextContainerView()->frame(), (ui::Rect{{725, 0}, {1075, 320}}));
    // The title and the duration, 12 apart, centred in the 146-point stack: the spacers above and below share
    // the spare height.
    const auto title = combined->playlistTitleLabel()->frame();
    const auto duration = combined->playlistDurationLabel()->frame();
    // The label's superview is the stack, which has no accessor of its own on the controller.
    const double stackHeight = combined->playlistTitleLabel()->superview()->bounds().height();
    EXPECT_EQ(stackHeight, 146);
    EXPECT_EQ(duration.minY() - title.maxY(), 12);
    // Without this check, two spacers of zero height would also pass as centred.
    EXPECT_GT(title.minY(), 0);
    EXPECT_DOUBLE_EQ(title.minY(), stackHeight - duration.maxY()) << "centred";
    EXPECT_NO_THROW((void)harness->describe()) << "the layout check finds nothing";
}

TEST_F(PlaylistTabTest, CardsShowThumbnailTitlesAndSpokenText) {
    auto tab = show(tabModel(c, playlistNamed({a, b, c, d})));
    // With C playing the rail reads D, A, B, so item 0 is episode D.
    auto first = std::dynamic_pointer_cast<JEXUpNextEpisodeCell>(tab->upNextCollectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(first);
    // The origin comes from the section inset (left 32, top 38) and the size from the delegate,
    // which shows that the delegate's inset wins over the empty one set on the layout.
    EXPECT_EQ(first->frame(), (ui::Rect{{32, 38}, {241, 200}}));
    EXPECT_EQ(first->showTitleLabel()->text(), "Show D");
    EXPECT_EQ(first->episodeTitleLabel()->text(), "Episode D");
    EXPECT_EQ(first->a11yLabel(), "Episode D from Show D");
    EXPECT_EQ(first->episodeImageView()->frame().size, (ui::Size{241, 125}));
    // Under the image and a 5-point gap, each title one line high at its own height; the room left in the
    // 200-point cell stays under them.
    const auto showTitle = first->showTitleLabel()->frame();
    const auto episodeTitle = first->episodeTitleLabel()->frame();
    EXPECT_DOUBLE_EQ(showTitle.minY(), 125 + 5);
    EXPECT_DOUBLE_EQ(showTitle.size.height, first->showTitleLabel()->intrinsicContentSize().height);
    EXPECT_DOUBLE_EQ(episodeTitle.minY(), showTitle.maxY());
    EXPECT_DOUBLE_EQ(episodeTitle.size.height, first->episodeTitleLabel()->intrinsicContentSize().height);
    EXPECT_LE(episodeTitle.maxY(), 200);
    ASSERT_FALSE(loader->paths.empty());
    // The requested width is the card's 241 points times the screen scale, so at a scale of 2 the
    // path would hold 482. The first path recorded belongs to the first card.
    EXPECT_EQ(loader->paths.front(),
              "https://img.example/" + std::to_string(static_cast<int>(241 * ui::Screen::main().scale())) + "/D.jpg");

    // C is playing, so the rail holds just the altered A at index 0. It has a show title but no
    // episode title, and the spoken text must then be empty instead of half a sentence.
    auto onlyShow = tabModel(c, playlistNamed({testing::withFields(a, [](auto& f) { f.title.reset(); }), c}));
    EXPECT_EQ(onlyShow->getEpisodeA11yText(0), "");
    EXPECT_FALSE(onlyShow->getEpisodeImagePath(5)) << "outside the list";
}

// Each case focuses the first card and presses select, as a remote would, then compares the links
// received and the events recorded.
TEST_F(PlaylistTabTest, ChoosingACardSendsItsLinkAndOneEventWhenAllowed) {
    struct Case {
        const char* what;
        std::optional<std::string> channel;
        std::optional<std::string> playlistId;
        bool eventsOn;
        std::optional<std::string> path;
    };
    // The id cases check that reserved characters stay inside their value: the space and "=" in "p
    // 1=2" become %20 and %3D, and the "&" in "a&b" becomes %26, so it cannot start another query
    // item.
    const Case cases[] = {
        {"no channel", std::nullopt, "pl-1", true, "/video/D?playlist=pl-1"},
        {"with channel", "jex4wumbly", "pl-1", true, "/video/D?playlist=pl-1&channelid=jex4wumbly"},
        {"ids with query characters", "a&b", "p 1=2", true, "/video/D?playlist=p%201%3D2&channelid=a%26b"},
        {"events off", std::nullopt, "pl-1", false, "/video/D?playlist=pl-1"},
        {"no playlist id", std::nullopt, std::nullopt, true, std::nullopt},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        config->unstructured = cs.eventsOn;
        // The recorder is shared by all cases, so events from the previous case would otherwise be
        // counted in this one.
        recorder.posted.clear();
        // The channel in the link comes from the playing video, not from the chosen episode. The
        // copy keeps the id "c", so it is still found in the playlist and D stays first.
        auto playing = testing::withFields(c, [&](auto& f) { f.channel = cs.channel; });
        auto tab = show(tabModel(playing, playlistNamed({a, b, playing, d}, cs.playlistId)));
        std::vector<std::string> links;
        // Subscribed before the press, because a passthrough subject does not replay earlier
        // values to a later subscriber.
        auto sub = tab->upNextEpisodeSelectionSubject().sink([&](const JEXLink& l) { links.push_back(l.path()); });
        ASSERT_TRUE(harness->focus(tab->upNextCollectionView()->cellForItem({0, 0})));
        harness->press(ui::PressType::select);
        // Without a playlist id there is no link, and then there must be no event either.
        if (!cs.path) {
            EXPECT_TRUE(links.empty());
            EXPECT_TRUE(recorder.posted.empty());
            continue;
        }
        EXPECT_EQ(links, (std::vector<std::string>{*cs.path}));
        // Switching events off silences the analytics alone; the link was already checked above.
        if (!cs.eventsOn) {
            EXPECT_TRUE(recorder.posted.empty());
            continue;
        }
        // Exactly one event per choice; the assertion also protects the read of the first entry
        // below.
        ASSERT_EQ(recorder.posted.size(), 1u);
        auto entries = testing::textEntries(recorder.posted[0]);
        EXPECT_EQ(entries["label"], "ue_pl_player_upnext");
        EXPECT_EQ(entries["ue_episode_tapped"], "true");
    }
}

// Covers two matters on the same rail: what `prepareForReuse` clears, and how the scale moves
// between cards along with focus.
TEST_F(PlaylistTabTest, AReusedCardIsClearedAndFocusScalesTheWholeCard) {
    auto tab = show(tabModel(c, playlistNamed({a, b, c, d})));
    auto card = std::dynamic_pointer_cast<JEXUpNextEpisodeCell>(tab->upNextCollectionView()->cellForItem({0, 1}));
    ASSERT_TRUE(card);
    // Gives the card an image first, so that the check after `prepareForReuse` has something to
    // see removed.
    card->episodeImageView()->setImage(ui::Image::withSize({4, 4}));
    card->prepareForReuse();
    EXPECT_FALSE(card->episodeImageView()->image().has_value());
    EXPECT_EQ(card->showTitleLabel()->text(), "");
    EXPECT_FALSE(card->a11yLabel().has_value());

    // Card 1 was emptied above and is not refilled, so from here on it is used for its scale,
    // while the spoken text is checked on card 0.
    auto first = tab->upNextCollectionView()->cellForItem({0, 0});
    auto second = std::dynamic_pointer_cast<JEXUpNextEpisodeCell>(tab->upNextCollectionView()->cellForItem({0, 1}));
    auto firstCard = std::dynamic_pointer_cast<JEXUpNextEpisodeCell>(first);
    ASSERT_TRUE(harness->focus(first));
    EXPECT_EQ(firstCard->containerStackView()->transform(), ui::AffineTransform::scale(1.1, 1.1));
    // Moves focus from item 0 to item 1: the first card must return to its normal size as the
    // second one grows.
    harness->press(ui::PressType::rightArrow);
    EXPECT_EQ(firstCard->containerStackView()->transform(), ui::AffineTransform::identity());
    EXPECT_EQ(second->containerStackView()->transform(), ui::AffineTransform::scale(1.1, 1.1));

    // Drops announcements made while focus moved, so the last entry read below comes from the step
    // that follows.
    ui::testing::clearAccessibilityLog();
    // The first card lost focus to the second with the arrow press, so this is a screen reader
    // visiting a card that does not have focus.
    ui::testing::Harness::screenReaderFocus(*firstCard);
    // Moves the harness's time on before the log is read, leaving room for an announcement that is
    // not made at once.
    harness->advance(1.0);
    const auto log = ui::testing::accessibilityLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text(), "Episode D from Show D") << "a card that is not focused announces itself";
}

}  // namespace
}  // namespace orvio
