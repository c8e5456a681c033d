// The Channels & Categories tab: its model's sections, sizes and tile images, the tile's images and focus (with
// loads answered late), the screen's analytics and choices, and the coordinator's loads on the fake session.
#include <gtest/gtest.h>

#include "dispatch/RunLoop.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Components/LogoHeadingView/JEXLogoHeadingView.h"
#include "tvOS/Components/Testing/CardRailTestSupport.h"
#include "tvOS/Components/Testing/GridTestSupport.h"
#include "tvOS/Screens/ChannelsCategories/ChannelsCategoriesScreens.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelCategoryCell.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryCoordinator.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryTitleView.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/TabBarController.h"

namespace orvio {
namespace {

using VM = JEXChannelsCategoryViewModel;

// The address and spoken text stay optional so that a case can leave out just one of them.
restkit::Image navImage(std::string id, std::optional<std::string> url, std::optional<std::string> spoken) {
    restkit::Image image;
    image.id = std::move(id);
    image.url = std::move(url);
    image.accessibilityText = std::move(spoken);
    return image;
}

// The title also makes the link, so "news" leads to "/news", which the link checks rely on.
restkit::NavigationItem navItem(std::string title, std::vector<restkit::Image> images) {
    restkit::NavigationItem item;
    item.title = title;
    item.selfHref = "/" + title;
    item.images = std::move(images);
    return item;
}

restkit::NavigationList navList(std::vector<restkit::NavigationItem> items) {
    restkit::NavigationList list;
    list.selfHref = "/nav";
    list.items = std::move(items);
    return list;
}

// "main" has both logos and "plus" lacks the highlighted one, so the second channel is the
// incomplete case in the image tests.
restkit::NavigationList channels() {
    return navList({navItem("main", {navImage("logo", "https://img.example/i/main.png", "Main"),
                                     navImage("logoHighlighted", "https://img.example/i/main-hi.png", "Main tv")}),
                    navItem("plus", {navImage("logo", "https://img.example/i/plus.png", "Plus")})});
}

// "drama" has a thumbnail and "news" has no picture at all.
restkit::NavigationList categories() {
    return navList(
        {navItem("drama", {navImage("thumb", "https://img.example/i/drama.png", "Drama")}), navItem("news", {})});
}

/// The models read the app environment.
using ChannelsCategoryViewModelTest = testing::AppTest;

TEST_F(ChannelsCategoryViewModelTest, SectionsIdentifiersAndSizesFollowTheListsGiven) {
    VM both(channels(), categories());
    EXPECT_EQ(both.sectionCount(), 3);
    struct Row {
        int section;
        std::optional<std::string> cell;
        double headerHeight;
        ui::Size tile;
        int items;
        std::optional<std::string> title;
    };
    // Section 0 holds the logo heading and no tiles. Section 3 is one past the end: it is answered
    // with no identifier, no items and a zero tile size, while its header height is the same 114
    // as for the categories.
    const std::vector<Row> rows{
        {0, std::nullopt, 140, {1, 1}, 0, std::nullopt},
        {1, "identifierChannels", 98, {375, 310}, 2, "Channels"},
        {2, "identifierCategories", 114, {375, 211}, 2, "Categories"},
        {3, std::nullopt, 114, {0, 0}, 0, std::nullopt},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.section);
        EXPECT_EQ(both.cellIdentifier({r.section, 0}), r.cell);
        EXPECT_EQ(both.headerSize(r.section, 1740).height, r.headerHeight);
        // The width given, 1740, comes back unchanged; the height is what depends on the section.
        EXPECT_EQ(both.headerSize(r.section, 1740).width, 1740);
        EXPECT_EQ(both.itemSize(r.section), r.tile);
        EXPECT_EQ(both.itemCount(r.section), r.items);
        auto title = both.sectionTitle(r.section);
        EXPECT_EQ(title ? std::optional<std::string>(title->text) : std::nullopt, r.title);
    }
    EXPECT_EQ(both.headerIdentifier(0), std::string(JEXLogoHeadingView::reuseIdentifier));
    // There is no section 7, yet the answer is the title view's identifier and not a failure.
    EXPECT_EQ(both.headerIdentifier(7), std::string(JEXChannelsCategoryTitleView::reuseIdentifier));

    const auto& empty = *VM::empty();
    // The placeholder still has its logo heading, so it counts one section and not zero.
    EXPECT_EQ(empty.sectionCount(), 1);
    EXPECT_EQ(empty.itemCount(0), 0);
    EXPECT_FALSE(empty.sectionTitle(0));

    // Only categories: they take index 1, which is the channel section for the header height and the images.
    VM onlyCategories(std::nullopt, categories());
    EXPECT_EQ(onlyCategories.cellIdentifier({1, 0}), std::string("identifierCategories"));
    EXPECT_EQ(onlyCategories.itemSize(1), (ui::Size{375, 211}));
    EXPECT_EQ(onlyCategories.headerSize(1, 100).height, 98);
    EXPECT_FALSE(onlyCategories.itemImagelink({1, 0})) << "looks for logo images at index 1";
}

TEST_F(ChannelsCategoryViewModelTest, TileImagesNeedTheirExactIdsUrlsAndSpokenTexts) {
    VM model(channels(), categories());
    auto main = model.itemImagelink({1, 0});
    ASSERT_TRUE(main);
    // The "/i/" part of the address is replaced by the width: ".../i/main.png" becomes
    // ".../512/main.png".
    EXPECT_EQ(main->first.path(), "https://img.example/512/main.png") << "512 wide, not multiplied by the scale";
    EXPECT_EQ(main->first.accessibilityText(), std::string("Main"));
    ASSERT_TRUE(main->second);
    EXPECT_EQ(main->second->path(), "https://img.example/512/main-hi.png");
    // The description is the spoken text of the highlighted logo, "Main tv", and not that of the
    // plain one, "Main". That is why "plus", which has no highlighted logo, has no description
    // below.
    EXPECT_EQ(model.itemDescription({1, 0})->text, "Main tv");
    EXPECT_FALSE(model.itemImagelink({1, 1})) << "a logo without a highlighted logo gives no images at all";
    EXPECT_FALSE(model.itemDescription({1, 1}));

    auto drama = model.itemImagelink({2, 0});
    ASSERT_TRUE(drama);
    // A category needs its thumbnail alone, so its pair has no second link; a channel without its
    // second logo gets no pair.
    EXPECT_FALSE(drama->second);
    EXPECT_FALSE(model.itemImagelink({2, 1}));
    EXPECT_EQ(model.itemTitle({2, 0})->text, "drama");

    struct Case {
        const char* name;
        std::vector<restkit::Image> images;
        std::optional<std::string> path;
    };
    // The first three cases each break one condition on an otherwise complete thumbnail and expect
    // no links. The last has two valid thumbnails, and the earlier one is taken; its address has
    // no "/i/" part and comes back unchanged.
    const std::vector<Case> cases{
        {"no url", {navImage("thumb", std::nullopt, "x")}, std::nullopt},
        {"no spoken text", {navImage("thumb", "https://img.example/a.png", std::nullopt)}, std::nullopt},
        {"id is case-sensitive", {navImage("Thumb", "https://img.example/a.png", "x")}, std::nullopt},
        {"first of two",
         {navImage("thumb", "https://a.example/1.png", "1"), navImage("thumb", "https://a.example/2.png", "2")},
         "https://a.example/1.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 2 is the categories section when a (here empty) channels list comes first.
        VM withThumb(navList({}), navList({navItem("x", c.images)}));
        auto links = withThumb.itemImagelink({2, 0});
        EXPECT_EQ(links ? std::optional<std::string>(links->first.path()) : std::nullopt, c.path);
    }
    EXPECT_EQ(model.itemLink({2, 1})->path(), "/news");
    // Item 2 is one past the two categories, so the link is absent instead of being read out of
    // range.
    EXPECT_FALSE(model.itemLink({2, 2}));
}

TEST_F(ChannelsCategoryViewModelTest, AnalyticsContextIsTheBrowseScreen) {
    // The placeholder already gives the whole analytics context, so none of these values depend on
    // loaded lists.
    const auto& model = *VM::empty();
    EXPECT_EQ(model.gTitle(), std::string("Channels & Categories"));
    EXPECT_EQ(model.contentType(), std::string("screen"));
    EXPECT_EQ(model.uri(), std::string("app://screen/browse"));
    EXPECT_EQ(model.canonicalUrl(), std::string(JEXConfig::analyticsBaseUri) + "/browse");
    EXPECT_EQ(model.screenType(), std::string("Browse"));
}

// MARK: The tile

class ChannelCategoryTileTest : public testing::AppTest {
protected:
    // The base goes first because it provides the image manager scripted below. Each picture has
    // its own size, so a test can tell by size alone which one a tile shows: 10 for the normal
    // logo, 20 for the highlighted one and 30 for the next item's.
    void SetUp() override {
        AppTest::SetUp();
        harness.emplace();
        tile = ui::make<JEXChannelCategoryCell>(ui::Rect{{0, 0}, {375, 310}});
        imageManager->script("https://img.example/a.png", imagecache::FakeImageManager::Result::imageOfSize({10, 10}));
        imageManager->script("https://img.example/a-hi.png",
                             imagecache::FakeImageManager::Result::imageOfSize({20, 20}));
        imageManager->script("https://img.example/b.png", imagecache::FakeImageManager::Result::imageOfSize({30, 30}));
    }
    // Takes things down in the reverse order of SetUp, so the tile and the harness are gone before
    // the base removes what they used.
    void TearDown() override {
        tile.reset();
        harness.reset();
        AppTest::TearDown();
    }
    // Builds the pair a tile is given. The normal link is spoken as "N" and the focused one as
    // "F", so a label shows which link it came from; without a focused address the pair has no
    // second link.
    static std::pair<JEXLink, std::optional<JEXLink>> links(std::string normal, std::optional<std::string> focused) {
        JEXLink n(normal, std::nullopt, std::nullopt, "N", {});
        std::optional<JEXLink> f;
        if (focused) f = JEXLink(*focused, std::nullopt, std::nullopt, "F", {});
        return {n, f};
    }
    // No value means that the tile shows no picture.
    std::optional<ui::Size> shownSize() const {
        const auto& image = tile->imageView()->image();
        return image ? std::optional<ui::Size>(image->size()) : std::nullopt;
    }
    // Optional, so that its life runs from SetUp to TearDown and not as long as the fixture
    // object.
    std::optional<ui::testing::Harness> harness;
    std::shared_ptr<JEXChannelCategoryCell> tile;
};

TEST_F(ChannelCategoryTileTest, ALateLoadForTheTilesPreviousItemIsIgnored) {
    // Loads now wait until they are released, which lets the test choose the order in which they
    // finish.
    imageManager->setHoldMode(true);
    tile->refreshImageView(links("https://img.example/a.png", "https://img.example/a-hi.png"), false);
    // The ids are taken before the tile is reused, so that the old item's loads can later be
    // released on their own. There are two of them because the focused picture is requested along
    // with the normal one and not at the first focus.
    const auto firstLoads = imageManager->pending();
    ASSERT_EQ(firstLoads.size(), 2u);
    tile->prepareForReuse();
    tile->refreshImageView(links("https://img.example/b.png", std::nullopt), true);

    // The new item's load is still held at this point. An empty tile therefore proves that the old
    // pictures were dropped, not that a newer one had covered them.
    for (auto id : firstLoads) imageManager->release(id);
    settle();
    EXPECT_FALSE(shownSize()) << "the previous item's picture never reaches the reused tile";
    EXPECT_FALSE(tile->focusedImage());

    imageManager->releaseAll();
    settle();
    EXPECT_EQ(shownSize(), (ui::Size{30, 30}));
    EXPECT_FALSE(tile->imageView()->isHidden());
    // The tint shows because the second refresh passed true; the focus test passes false and finds
    // it hidden.
    EXPECT_FALSE(tile->imageViewTintView()->isHidden());
    // The spoken label is the normal link's text followed by a full stop and a space; no
    // description was given to this tile.
    EXPECT_EQ(tile->accessibilityLabel(), std::string("N. "));
}

TEST_F(ChannelCategoryTileTest, FocusSwapsInTheHighlightedLogoAndTheDescription) {
    // A rail with two tiles is needed because focus has to have somewhere else to go when it
    // leaves the first.
    testing::CardRail rail(*harness, {375, 310});
    rail.collection->registerCell([] { return ui::make<JEXChannelCategoryCell>(); }, "tile");
    for (int i = 0; i < 2; ++i) {
        rail.items.push_back([](ui::CollectionView& cv, ui::IndexPath ip) { return cv.dequeueCell("tile", ip); });
    }
    rail.show();
    auto first = rail.cell<JEXChannelCategoryCell>(0);
    auto second = rail.cell<JEXChannelCategoryCell>(1);
    ASSERT_TRUE(first && second);
    first->refreshImageView(links("https://img.example/a.png", "https://img.example/a-hi.png"), false);
    first->refreshDescription(TextStyleItem{"About main", design::VELTextStyleName::bodySmall, ui::Color::white()});
    settle();
    auto shown = [&] {
        const auto& image = first->imageView()->image();
        return image ? std::optional<ui::Size>(image->size()) : std::nullopt;
    };
    // Focus is first put on the other tile, so the checks start from a known unfocused state
    // wherever the rail placed it.
    ASSERT_TRUE(harness->focus(second));
    settle();
    EXPECT_EQ(shown(), (ui::Size{10, 10}));
    EXPECT_TRUE(first->imageViewTintView()->isHidden());
    // The description was handed over before this, but the label stays empty until the tile has
    // focus.
    EXPECT_FALSE(first->descriptionLabel()->text());

    ASSERT_TRUE(harness->focus(first));
    settle();
    EXPECT_EQ(shown(), (ui::Size{20, 20}));
    EXPECT_EQ(first->descriptionLabel()->text(), std::string("About main"));

    // Leaving the tile must undo both changes: the normal picture comes back and the description
    // goes away.
    ASSERT_TRUE(harness->focus(second));
    settle();
    EXPECT_EQ(shown(), (ui::Size{10, 10}));
    EXPECT_FALSE(first->descriptionLabel()->text());

    // Refreshing with no links hides the image view, so the previous logo cannot stay on a tile
    // that has none.
    first->refreshImageView(std::nullopt, false);
    EXPECT_TRUE(first->imageView()->isHidden()) << "no image links: nothing in the image area";
}

// MARK: The screen and its coordinator

constexpr const char* kChannelsJson = R"({"_links":{"self":{"href":"/v2/navigation/channels"}},"items":[
  {"title":"Main","_links":{"self":{"href":"/channel/main"}},"images":[]},
  {"title":"Plus","_links":{"self":{"href":"/channel/plus"}},"images":[]}]})";
// The one category has the id, address and spoken text its tile needs, while the channels above
// have no images. The grid must therefore lay out tiles without pictures as well.
constexpr const char* kCategoriesJson = R"({"_links":{"self":{"href":"/v2/navigation/categories"}},"items":[
  {"title":"Drama","_links":{"self":{"href":"/category/drama"}},
   "images":[{"id":"thumb","url":"https://img.example/i/drama.png","accessibilityText":"Drama"}]}]})";

class ChannelsCategoriesScreenTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        // Fills the shared table's row, which showTab needs in order to make the coordinator from
        // the screen type.
        registerChannelsCategoriesScreens(JEXScreenCoordinatorTable::shared());
        ReconsentCheckController().setLastCheckTime(now());  // screen views run no account check here
    }
    // Requests are matched by the end of their path, so the host does not matter. To change an
    // answer later, a test removes the old routes first.
    void routeLists(net::FakeSession::Answer channelsAnswer, net::FakeSession::Answer categoriesAnswer) {
        fake->route(testing::pathEndsWith("/v2/navigation/channels"), std::move(channelsAnswer));
        fake->route(testing::pathEndsWith("/v2/navigation/categories"), std::move(categoriesAnswer));
    }
    // Makes the coordinator through the table and puts its screen up without starting it, so a
    // test can look at the state before, during and after the load.
    std::shared_ptr<JEXChannelsCategoryCoordinator> showTab() {
        auto c = std::dynamic_pointer_cast<JEXChannelsCategoryCoordinator>(
            JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType::ChannelsCategories{}));
        h().setRoot(c->rootViewController());
        return c;
    }
    /// 16 categories, "Genre 1" to "Genre 16", each with its picture and spoken name: the last rows lie below the
    /// screen.
    static std::string manyCategoriesJson() {
        std::string categories = R"({"_links":{"self":{"href":"/v2/navigation/categories"}},"items":[)";
        for (int i = 1; i <= 16; ++i) {
            const std::string n = std::to_string(i);
            // A comma goes before each item but the first, which keeps the list valid JSON. Item 1
            // becomes "Genre 1" with the link "/category/g1" and the picture "g1.png".
            categories += std::string(i > 1 ? "," : "") + R"({"title":"Genre )" + n +
                          R"(","_links":{"self":{"href":"/category/g)" + n + R"("}},"images":[{"id":"thumb","url":)" +
                          R"("https://img.example/i/g)" + n + R"(.png","accessibilityText":"Genre )" + n + R"("}]})";
        }
        return categories + "]}";
    }
    // Waits for the spinner and not for a new model, because a failed fetch leaves the placeholder
    // in place yet still stops the spinner. This relies on start() setting the spinner going
    // before it returns; otherwise the wait would end at once.
    void startAndWait(JEXChannelsCategoryCoordinator& c) {
        c.start();
        ASSERT_TRUE(runUntil([&] { return !c.channelsViewController()->spinnerView()->isAnimating(); }));
        settle();
    }
};

TEST_F(ChannelsCategoriesScreenTest, OnlyItsScreenTypeMakesTheCoordinator) {
    // Another screen type gives null, so a caller must check the result.
    EXPECT_FALSE(JEXChannelsCategoryCoordinator::make(JEXScreenType(JEXScreenType::WatchLive{})));
    auto c = JEXChannelsCategoryCoordinator::make(JEXScreenType(JEXScreenType::ChannelsCategories{}));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->rootViewController()->title(), std::string("Channels & Categories"));
    EXPECT_EQ(c->channelsViewController()->viewModel(), VM::empty());
}

TEST_F(ChannelsCategoriesScreenTest, BothListsBuildTheGridWithTilesUnderTheirTitles) {
    routeLists(net::FakeSession::Answer::json(200, kChannelsJson),
               net::FakeSession::Answer::json(200, kCategoriesJson));
    auto c = showTab();
    c->start();
    // The spinner runs as soon as start() returns, before the run loop has handled an answer.
    EXPECT_TRUE(c->channelsViewController()->spinnerView()->isAnimating());
    ASSERT_TRUE(runUntil([&] { return c->channelsViewController()->viewModel() != VM::empty(); }));
    settle();
    EXPECT_FALSE(c->channelsViewController()->spinnerView()->isAnimating());
    EXPECT_FALSE(h().presentedAlert());
    auto text = h().describe();
    EXPECT_NE(text.find("Channels"), std::string::npos) << text;
    EXPECT_NE(text.find("Categories"), std::string::npos) << text;
    EXPECT_NE(text.find("Drama"), std::string::npos) << text;
    const auto& cv = c->channelsViewController()->mainCV();
    EXPECT_EQ(cv->numberOfSections(), 3);
    EXPECT_EQ(cv->numberOfItems(1), 2);
    auto first = cv->layoutAttributesForItem({1, 0});
    auto second = cv->layoutAttributesForItem({1, 1});
    ASSERT_TRUE(first && second);
    // The size the model gives for section 1 reaches the grid unchanged.
    EXPECT_EQ(first->frame.size, (ui::Size{375, 310}));
    EXPECT_EQ(second->frame.origin.y, first->frame.origin.y) << "tiles share a row";
}

TEST_F(ChannelsCategoriesScreenTest, TheTerminalReadsTheTilesBelowTheScreenWhosePicturesWaitForTheirDisplay) {
    routeLists(net::FakeSession::Answer::json(200, kChannelsJson),
               net::FakeSession::Answer::json(200, manyCategoriesJson()));
    auto c = showTab();
    startAndWait(*c);
    const std::string shown = h().describe();
    // Makes sure the premise holds: describe() leaves out what lies below the screen. If the last
    // row fitted on it, the reading that follows would prove nothing.
    ASSERT_EQ(shown.find("Genre 16"), std::string::npos) << "the last row lies below the screen:\n" << shown;
    std::string read;
    for (const auto& line : ui::describeForViewer(*h().window())) read += line.text + "\n";
    EXPECT_NE(read.find("Genre 16"), std::string::npos) << read;
    // Reading a tile's words must not load its picture, so no request may name the last tile's
    // image.
    for (const auto& request : fake->requests())
        EXPECT_EQ(request.url().absoluteString().find("g16.png"), std::string::npos) << "no picture for an unseen tile";

    // Scrolled to its end, the section titles scrolled away still read over their tiles (made ahead, as tiles are).
    for (int row = 0; row < 6; ++row) h().press(ui::PressType::downArrow);
    settle();
    // The quotes make this match the section title alone and not the longer "Channels &
    // Categories".
    ASSERT_EQ(h().describe().find("\"Channels\""), std::string::npos) << "the channels' title lies above the screen";
    // Starts again from nothing, so that the first reading cannot satisfy the check below.
    read.clear();
    for (const auto& line : ui::describeForViewer(*h().window())) read += line.text + "\n";
    // The line break in the search text asks for a line that ends in "Channels", which "Channels &
    // Categories" does not.
    EXPECT_NE(read.find("Channels\n"), std::string::npos) << read;
}

TEST_F(ChannelsCategoriesScreenTest, BackUpToTheTabBarThePageShowsFromItsTop) {
    // Scrolled down to the last categories and back up through the rows to the tab bar: the page is back at its
    // top (the logo heading and the channels' title under the bar), so the bar lies over no tile's words.
    routeLists(net::FakeSession::Answer::json(200, kChannelsJson),
               net::FakeSession::Answer::json(200, manyCategoriesJson()));
    auto c = JEXChannelsCategoryCoordinator::make(JEXScreenType(JEXScreenType::ChannelsCategories{}));
    ASSERT_TRUE(c);
    // A real tab bar is needed here, since focus must be able to leave the grid upwards. The
    // second tab is selected, so the page under test is the one shown.
    auto tabs = ui::make<ui::TabBarController>();
    auto other = ui::make<ui::ViewController>();
    other->setTitle(std::string("Home"));
    tabs->setViewControllers({other, c->rootViewController()});
    tabs->setSelectedIndex(1);
    h().setRoot(tabs);
    startAndWait(*c);
    const auto& cv = c->channelsViewController()->mainCV();
    // The top is read from the grid and not taken to be zero; the later offsets are compared with
    // it.
    const auto top = cv->minimumContentOffset();
    // Tells whether focus is anywhere inside the tab bar. It is used both to stop the climb and to
    // check where it ended.
    const auto tabAtTop = [&] {
        const auto focused = h().focusedItem();
        return focused && focused->isDescendant(*tabs->tabBar());
    };
    // Goes up once before any scrolling, to show that the bar can be reached and that the page
    // rests at its top at that point.
    h().press(ui::PressType::upArrow);
    settle();
    ASSERT_TRUE(tabAtTop()) << h().describe();
    ASSERT_EQ(cv->contentOffset().y, top.y) << "the page starts at its top";

    // Kept outside the loop because it also limits the way back: at most as many presses up as
    // there were down, with an early stop once the bar has focus.
    int rows = 0;
    for (; rows < 8; ++rows) h().press(ui::PressType::downArrow);
    settle();
    // Without a real scroll the return to the top would pass for nothing, so the offset must have
    // moved by more than 500.
    ASSERT_GT(cv->contentOffset().y, top.y + 500) << "scrolled down to the last categories";
    for (int up = 0; up < rows && !tabAtTop(); ++up) h().press(ui::PressType::upArrow);
    settle();
    ASSERT_TRUE(tabAtTop()) << h().describe();
    EXPECT_EQ(cv->contentOffset().y, top.y);
    const auto bar = tabs->tabBar()->frameInWindow();
    const auto firstTile = cv->cellForItem({1, 0});
    ASSERT_TRUE(firstTile);
    // Both frames are taken in window coordinates, since the tile and the bar lie in different
    // views and their own frames cannot be compared.
    EXPECT_GE(firstTile->frameInWindow().minY(), bar.maxY()) << "the first channels lie below the bar";
}

TEST_F(ChannelsCategoriesScreenTest, ATileMadeAheadWithAReusedCellReadsItsOwnItemsWords) {
    // The tab selected again loads its lists again, and the grid makes its tiles anew from the ones it had: a tile
    // made ahead of the screen in a cell that showed another category reads its own title, not that one's name.
    routeLists(net::FakeSession::Answer::json(200, kChannelsJson),
               net::FakeSession::Answer::json(200, manyCategoriesJson()));
    auto c = showTab();
    startAndWait(*c);
    // The second load goes through the same coordinator and grid, so cells filled by the first
    // load are there to be used again.
    startAndWait(*c);
    std::vector<std::string> tiles;
    // Keeps the card texts that contain "Genre", which leaves out the channels "Main" and "Plus"
    // and any line that is not made of cards.
    for (const auto& line : ui::describeForViewer(*h().window()))
        if (line.kind == ui::LineKind::cards)
            for (const auto& card : line.parts)
                if (card.text.find("Genre") != std::string::npos) tiles.push_back(card.text);
    std::vector<std::string> expected;
    for (int i = 1; i <= 16; ++i) expected.push_back("Genre " + std::to_string(i));
    // Comparing whole lists checks order and number too: a tile with another item's words would
    // show up as one title twice and one missing.
    EXPECT_EQ(tiles, expected);
}

TEST_F(ChannelsCategoriesScreenTest, AFailedListShowsTheGenericAlertAndTheNextFetchRecovers) {
    // Just one of the two lists fails. The channels do arrive, and the test expects them to be
    // held back, since the grid is built from both lists or not at all.
    routeLists(net::FakeSession::Answer::json(200, kChannelsJson), net::FakeSession::Answer::status(500));
    auto c = showTab();
    startAndWait(*c);
    auto alert = h().presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::string("Something went wrong"));
    EXPECT_EQ(alert->message(), std::string("Please try again later"));
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), std::string("OK"));
    EXPECT_EQ(c->channelsViewController()->viewModel(), VM::empty()) << "the loaded channels are not shown";
    EXPECT_TRUE(c->error());
    // The alert has to be closed before the next fetch, or the later check for no alert would find
    // this one.
    ASSERT_TRUE(h().tapAction("OK"));

    // Takes away the failing answer, so that the second fetch can meet only the good ones.
    fake->removeAllRoutes();
    routeLists(net::FakeSession::Answer::json(200, kChannelsJson),
               net::FakeSession::Answer::json(200, kCategoriesJson));
    startAndWait(*c);
    EXPECT_FALSE(h().presentedAlert()) << "the kept error is not read when both lists arrive";
    EXPECT_NE(c->channelsViewController()->viewModel(), VM::empty());
}

// The tab selected again replaces the fetch in flight: the replaced fetch reports nothing, not even when its
// notification is already queued (both its answers in) as the new fetch clears the lists, and the newest fetch
// alone shows its grid or its own failure.
TEST_F(ChannelsCategoriesScreenTest, AListWhoseRequestCannotBeBuiltShowsTheNoContentAlert) {
    // No request for one list or both: nothing is sent for it, the spinner stops and the grid keeps its
    // placeholder under "Error loading content"; after a failed fetch, the failure kept is what it reports.
    using Type = restkit::NavigationType;
    struct Case {
        const char* name;
        std::vector<Type> unbuilt;
        bool afterAFailedFetch;
        const char* title;
        const char* message;
    };
    const char* noContent = JEXChannelsCategoryCoordinator::kNoContentTitle;
    const char* noContentMessage = JEXChannelsCategoryCoordinator::kNoContentMessage;
    // The last row is the one with an earlier failure: the same missing request then shows the
    // general alert, because the kept error goes before the no-content text.
    const std::vector<Case> cases{
        {"channels", {Type::Channels}, false, noContent, noContentMessage},
        {"categories", {Type::Categories}, false, noContent, noContentMessage},
        {"both", {Type::Channels, Type::Categories}, false, noContent, noContentMessage},
        {"channels, after a failed fetch", {Type::Channels}, true, "Something went wrong", "Please try again later"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<Type> unbuilt;
        JEXChannelsCategoryCoordinator::Dependencies d;
        // The maker reads the list by reference at each call. The list is empty during the first
        // fetch and filled just before the second, so one coordinator can fail on the network
        // first and then lack a request.
        d.navigationList = [&unbuilt](Type type) -> restkit::Endpoint::Made<restkit::NavigationList> {
            if (std::find(unbuilt.begin(), unbuilt.end(), type) != unbuilt.end()) return std::nullopt;
            return restkit::Endpoint::navigation(type, OrvioAPIContext(std::nullopt));
        };
        auto c = JEXChannelsCategoryCoordinator::make(JEXScreenType(JEXScreenType::ChannelsCategories{}), d);
        h().setRoot(c->rootViewController());
        if (row.afterAFailedFetch) {
            // Both lists fail, which leaves an error kept in the coordinator for the second fetch
            // to report.
            routeLists(net::FakeSession::Answer::status(500), net::FakeSession::Answer::status(500));
            startAndWait(*c);
            ASSERT_TRUE(h().tapAction("OK"));
            settle();
            fake->removeAllRoutes();
        }
        routeLists(net::FakeSession::Answer::json(200, kChannelsJson),
                   net::FakeSession::Answer::json(200, kCategoriesJson));
        // Forgets the first fetch's requests, so that the count below covers the second fetch
        // alone.
        fake->clearRequests();
        unbuilt = row.unbuilt;
        startAndWait(*c);
        auto alert = h().presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), std::string(row.title));
        EXPECT_EQ(alert->message(), std::string(row.message));
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->title(), std::string("OK"));
        EXPECT_FALSE(c->channelsViewController()->spinnerView()->isAnimating());
        EXPECT_EQ(c->channelsViewController()->viewModel(), VM::empty()) << "a loaded list alone is not shown";
        // With one list unbuilt, 2 - 1 = 1 request goes out, so the other list is still fetched;
        // with both unbuilt there are none.
        EXPECT_EQ(fake->requests().size(), 2 - row.unbuilt.size()) << "nothing sent for a list with no request";
        // Closes the alert so that the next row cannot take it for its own.
        ASSERT_TRUE(h().tapAction("OK"));
        settle();
        fake->removeAllRoutes();
    }
}

class ChannelsCategoriesRefetchTest : public ChannelsCategoriesScreenTest {
protected:
    static constexpr const char* kFreshChannelsJson = R"({"_links":{"self":{"href":"/v2/navigation/channels"}},"items":[
      {"title":"Fresh","_links":{"self":{"href":"/channel/fresh"}},"images":[]}]})";

    // Holding the session keeps requests unanswered until a test replies, which allows a second
    // start() at an exact point of the first fetch.
    void SetUp() override {
        ChannelsCategoriesScreenTest::SetUp();
        fake->setHoldMode(true);
    }
    /// The held requests of one fetch once both are sent, channels first.
    std::vector<net::FakeSession::PendingRequest> heldLists(std::size_t heldBefore) {
        EXPECT_TRUE(runUntil([&] { return fake->pending().size() == heldBefore + 2; }));
        auto held = fake->pending();
        // The smaller of the two numbers keeps the erase within the list if the wait above timed
        // out with too few requests.
        held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(std::min(heldBefore, held.size())));
        // The two requests may be sent in either order, while answer() takes the first as the
        // channels.
        if (held.size() == 2 && !held[0].request.url().absoluteString().ends_with("/channels"))
            std::swap(held[0], held[1]);
        return held;
    }
    /// Answers a fetch's two requests and waits until both answers are on the main queue, without running it.
    void answer(const std::vector<net::FakeSession::PendingRequest>& held, net::FakeSession::Answer channels,
                net::FakeSession::Answer categories) {
        ASSERT_EQ(held.size(), 2u);
        ASSERT_TRUE(fake->respond(held[0].id, std::move(channels)));
        ASSERT_TRUE(fake->respond(held[1].id, std::move(categories)));
        // An empty block run synchronously returns after the work queued ahead of it, so both
        // answers have been passed on by then. The main queue has not run, which leaves the next
        // step to the test.
        fake->callbackQueue().sync([] {});
    }
    std::vector<std::string> channelTitles(const JEXChannelsCategoryCoordinator& c) {
        const auto& model = *c.channelsViewController()->viewModel();
        std::vector<std::string> titles;
        // The placeholder has just its logo heading, so there is no channels section to read.
        if (model.sectionCount() < 2) return titles;
        for (int item = 0; item < model.itemCount(1); ++item)
            titles.push_back(model.itemTitle({1, item}) ? model.itemTitle({1, item})->text : "");
        return titles;
    }
};

TEST_F(ChannelsCategoriesRefetchTest, AReplacedFetchWhoseNotificationIsQueuedReportsNothing) {
    struct Case {
        const char* name;
        int newestCategoriesStatus;
        const char* alertTitle;  // null: no alert, the newest grid
    };
    // The first row shows that the newest grid appears. The second shows that the newest fetch's
    // own failure is still reported, so silence is kept for the replaced fetch alone.
    const Case cases[] = {
        {"the newest fetch loads", 200, nullptr},
        {"the newest fetch's categories fail", 500, "Something went wrong"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto c = showTab();
        c->start();
        answer(heldLists(0), Answer::json(200, kChannelsJson), Answer::json(200, kCategoriesJson));
        dispatch::RunLoop::main().runOnce();  // both answers stored; the group's notification is queued
        c->start();                           // the tab selected again before that notification runs
        const auto newest = heldLists(0);     // ran the first fetch's notification
        EXPECT_FALSE(h().presentedAlert()) << "the replaced fetch alerted: "
                                           << (h().presentedAlert() ? h().presentedAlert()->title().value_or("") : "");
        EXPECT_EQ(c->channelsViewController()->viewModel(), VM::empty()) << "the replaced fetch built a grid";
        EXPECT_TRUE(c->channelsViewController()->spinnerView()->isAnimating()) << "the newest fetch is loading";

        // The new list has the single channel "Fresh", so titles alone tell which fetch built the
        // grid.
        answer(newest, Answer::json(200, kFreshChannelsJson),
               test.newestCategoriesStatus == 200 ? Answer::json(200, kCategoriesJson) : Answer::status(500));
        ASSERT_TRUE(settle());
        EXPECT_FALSE(c->channelsViewController()->spinnerView()->isAnimating());
        auto alert = h().presentedAlert();
        if (test.alertTitle) {
            ASSERT_TRUE(alert) << "the newest fetch's failure is reported";
            EXPECT_EQ(alert->title(), std::string(test.alertTitle));
            EXPECT_EQ(c->channelsViewController()->viewModel(), VM::empty());
            ASSERT_TRUE(h().tapAction("OK"));
            settle();
        } else {
            // The title is read only when the expectation fails, that is, when there is an alert,
            // so the null pointer of a passing run is not touched.
            EXPECT_FALSE(alert) << alert->title().value_or("");
            EXPECT_EQ(channelTitles(*c), std::vector<std::string>{"Fresh"});
        }
    }
}

TEST_F(ChannelsCategoriesRefetchTest, AReplacedFetchsLateAnswersAreDropped) {
    // The replaced fetch's answers come in after the newest fetch's: only the newest lists make the grid, once.
    auto c = showTab();
    c->start();
    // These two requests are left unanswered, so they are still open when the second fetch begins.
    const auto replaced = heldLists(0);
    c->start();
    // Skips the two requests of the replaced fetch, which are still held.
    const auto newest = heldLists(2);
    answer(newest, Answer::json(200, kFreshChannelsJson), Answer::json(200, kCategoriesJson));
    // The replaced fetch brings back one good list and one failure, so a leak could show in three
    // ways: an alert, a kept error or the old channel titles.
    answer(replaced, Answer::json(200, kChannelsJson), Answer::status(500));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(h().presentedAlert()) << "the replaced fetch's failure was reported";
    EXPECT_FALSE(c->error()) << "the replaced fetch's failure was kept";
    EXPECT_EQ(channelTitles(*c), std::vector<std::string>{"Fresh"});
    EXPECT_FALSE(c->channelsViewController()->spinnerView()->isAnimating());
}

TEST_F(ChannelsCategoriesScreenTest, ScreenViewIsOwedUntilALoadedModelArrives) {
    analytics::testing_support::RecordingEmitter recorder;
    // The screen is made without a coordinator and with a recording emitter, so the test alone
    // decides when a model arrives and can count the events.
    auto screen = ui::make<JEXChannelsCategoryViewController>(recorder.emitter());
    h().setRoot(screen);
    EXPECT_TRUE(recorder.posted.empty()) << "the placeholder emits nothing";
    // The screen was already up with its placeholder, so the view it owes is sent when the loaded
    // model is set and not when it appeared.
    screen->setViewModel(std::make_shared<const VM>(channels(), categories()));
    ASSERT_EQ(testing::eventNames(recorder), std::vector<std::string>{"Screen.Viewed"});
    EXPECT_FALSE(testing::eventTexts(recorder.posted[0]).empty());
    // This is a new object with the same lists: a changed model alone does not count as another
    // view.
    screen->setViewModel(std::make_shared<const VM>(channels(), categories()));
    EXPECT_EQ(recorder.posted.size(), 1u) << "one screen view per appearance";
    // A second appearance is played by hand. The model is already loaded, so its event goes out at
    // once and the count becomes 2.
    screen->viewDidAppear(false);
    EXPECT_EQ(recorder.posted.size(), 2u);
}

TEST_F(ChannelsCategoriesScreenTest, AChosenTileOpensItsPageFullScreenInItsOwnNavigationStack) {
    // Puts a recording coordinator in the category row, so the test sees what would be opened
    // without needing the real page.
    addRow(JEXScreenType::Tag::category, "category");
    routeLists(net::FakeSession::Answer::json(200, kChannelsJson),
               net::FakeSession::Answer::json(200, kCategoriesJson));
    auto c = showTab();
    startAndWait(*c);
    auto cv = c->channelsViewController()->mainCV();
    // Section 2, item 0 is "Drama", whose link is a category page, so the category row is the one
    // used.
    cv->selectFromRemote({2, 0});
    settle();
    ASSERT_EQ(built.size(), 1u);
    // The record does not keep the child alive, so getting it here shows that something else still
    // holds it after the choice.
    auto child = built[0].lock();
    ASSERT_TRUE(child);
    EXPECT_EQ(*log, std::vector<std::string>{"category#1 start (kept) (delegate)"});
    auto presented = c->rootViewController()->presentedViewController();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->typeName(), "JEXNavigationController");
    EXPECT_EQ(presented->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
}

TEST_F(ChannelsCategoriesScreenTest, BackFromACategoryReturnsFocusToItsTile) {
    addRow(JEXScreenType::Tag::category, "category");
    routeLists(net::FakeSession::Answer::json(200, kChannelsJson),
               net::FakeSession::Answer::json(200, kCategoriesJson));
    auto c = showTab();
    startAndWait(*c);
    auto cv = c->channelsViewController()->mainCV();
    // Fixes where focus begins: had it begun on the category, its return there would prove
    // nothing.
    EXPECT_EQ(h().focusedItem(), cv->cellForItem({1, 0})) << "the first channel at first";
    // The two channels share one row, so a single press down reaches the categories.
    h().press(ui::PressType::downArrow);
    auto drama = cv->cellForItem({2, 0});
    ASSERT_NE(drama, nullptr);
    ASSERT_EQ(h().focusedItem(), drama);
    h().press(ui::PressType::select);
    settle();
    ASSERT_NE(c->rootViewController()->presentedViewController(), nullptr);
    // The page is dismissed directly and without animation; what is tested is where focus goes
    // afterwards, not the Back button itself.
    c->rootViewController()->dismiss(false);
    settle();
    EXPECT_EQ(c->rootViewController()->presentedViewController(), nullptr);
    // The cell is asked for again and not taken from above, so the check is about the item's place
    // and holds even if the grid has made a new cell for it.
    EXPECT_EQ(h().focusedItem(), cv->cellForItem({2, 0})) << "not back on the first channel";
}

}  // namespace
}  // namespace orvio
