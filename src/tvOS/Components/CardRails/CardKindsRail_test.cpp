// A focus pass through the harness across a rail of every kind of card this app draws beside the standard one:
// poster, live channel, playlist and carousel cells. Each takes its focused look inside the focus update's
// animations and gives it back when the remote moves on; the screen's description follows the focus.
#include <gtest/gtest.h>

#include "foundation/NotificationCenter.h"
#include "rest-kit/orvio/Video/Video.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardCell.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"
#include "shared/Components/CardView/tvos/Playlist/JEXKidPlaylistTheme.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardCell.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardCell.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardViewDataSource.h"
#include "shared/Components/CardView/tvos/TVCardTestSupport.h"
#include "shared/Subprofiles/SubprofilesError.h"
#include "tvOS/Components/Testing/CardRailTestSupport.h"

namespace orvio {
namespace {

// Adds nothing to the base fixture; it only gives the suite its name.
class CardKindsRailTest : public cards_test::CardTest {};

// Builds one rail with four items, each a closure that dequeues its own kind of cell and
// configures it from a captured model. It then walks the focus right to the end and back to the
// start. After the moves it compares the focused item, the visible look of the cells, the text
// description of the screen and a running count of focus notifications.
TEST_F(CardKindsRailTest, FocusPassesAlongPosterLivePlaylistAndCarouselCards) {
    // Tall enough for the poster card: its 2:3 picture and the title under it.
    testing::CardRail rail(h(), {420, 680});
    // Each cell class is registered under its own identifier before the rail is shown, because the
    // item closures dequeue by that identifier and cast the result to the class without a check.
    rail.collection->registerCell([] { return ui::make<JEXPosterCardCell>(); }, JEXPosterCardCell::reuseIdentifier());
    rail.collection->registerCell([] { return ui::make<JEXLiveCardCell>(); }, JEXLiveCardCell::reuseIdentifier());
    rail.collection->registerCell([] { return ui::make<JEXPlaylistCardCell>(); },
                                  JEXPlaylistCardCell::reuseIdentifier());
    rail.collection->registerCell([] { return ui::make<JEXCarouselCardCell>(); },
                                  JEXCarouselCardCell::reuseIdentifier());

    restkit::Video::Fields poster;
    poster.displayTitle = "Bluey";
    auto posterModel = std::make_shared<JEXPosterCardViewDataSource>(std::make_shared<restkit::Video>(poster));
    // The order of these pushes is the order on screen: the poster becomes [0,0], the live card
    // [0,1], the playlist [0,2] and the carousel [0,3]. The model is captured by value as a shared
    // pointer, so it lives as long as the closure.
    rail.items.push_back([posterModel](ui::CollectionView& view, ui::IndexPath path) {
        auto cell =
            std::static_pointer_cast<JEXPosterCardCell>(view.dequeueCell(JEXPosterCardCell::reuseIdentifier(), path));
        cell->card()->configureCard(posterModel);
        return cell;
    });

    cards_test::TestCardDataSource channel;
    channel.primary = TextStyleItem{"Channel One", design::VELTextStyleName::bodyBold, ui::Color::white()};
    channel.house = "CH1";
    // The current programme began ten minutes ago and has ten minutes left, and the next one
    // starts just as it ends. News is therefore on air for the whole test and Weather is what the
    // card announces as up next.
    const auto now = cards_test::nowNext(cards_test::entry("News", nowSeconds() - 600, nowSeconds() + 600),
                                         cards_test::entry("Weather", nowSeconds() + 600, nowSeconds() + 900));
    auto liveModel = JEXLiveCardViewModel::make(channel, now, std::nullopt, nullptr, cards_test::nowNextSwitch());
    rail.items.push_back([liveModel](ui::CollectionView& view, ui::IndexPath path) {
        auto cell =
            std::static_pointer_cast<JEXLiveCardCell>(view.dequeueCell(JEXLiveCardCell::reuseIdentifier(), path));
        cell->card()->configureCard(liveModel);
        return cell;
    });

    restkit::MixedCollection playlist;
    playlist.title = "Bedtime";
    const JEXPlaylistDataSource playlistModel(std::make_shared<JEXKidPlaylistTheme>(), playlist, 2);
    // This model is copied into the closure instead of being shared, and it is given to the cell
    // itself, not to its card.
    rail.items.push_back([playlistModel](ui::CollectionView& view, ui::IndexPath path) {
        auto cell = std::static_pointer_cast<JEXPlaylistCardCell>(
            view.dequeueCell(JEXPlaylistCardCell::reuseIdentifier(), path));
        cell->configure(playlistModel);
        return cell;
    });

    auto carouselModel = std::make_shared<cards_test::TestCardDataSource>();
    carouselModel->primary = TextStyleItem{"Featured", design::VELTextStyleName::bodyBold, ui::Color::white()};
    rail.items.push_back([carouselModel](ui::CollectionView& view, ui::IndexPath path) {
        auto cell = std::static_pointer_cast<JEXCarouselCardCell>(
            view.dequeueCell(JEXCarouselCardCell::reuseIdentifier(), path));
        cell->card()->configureCard(carouselModel);
        return cell;
    });

    // The observer is added before the rail is shown, so the notification for the very first focus
    // is counted as well.
    int railNotifications = 0;
    auto observer = foundation::NotificationCenter::defaultCenter()->addObserver(
        kRailCellDidUpdateFocusNotification, [&](const foundation::Notification&) { ++railNotifications; });
    rail.show();
    settle();

    auto posterCell = rail.cell<JEXPosterCardCell>(0);
    auto liveCell = rail.cell<JEXLiveCardCell>(1);
    auto playlistCell = rail.cell<JEXPlaylistCardCell>(2);
    auto carouselCell = rail.cell<JEXCarouselCardCell>(3);
    // The checks below dereference all four pointers, so a cell that was not created has to end
    // the test here.
    ASSERT_TRUE(posterCell && liveCell && playlistCell && carouselCell);

    const auto posterFocused = [&] { return posterCell->card()->titleLabel()->alpha() == 1; };
    // Needs both the focus border and a visible up-next label, so a false result does not tell
    // which of the two went away. The label is checked by itself once focus has left the card.
    const auto liveFocused = [&] {
        return liveCell->card()->imageBorderView()->layer().borderWidth() == JEXLiveCardView::circleBorderWidth &&
               !liveCell->card()->upNextLabel()->isHidden();
    };
    const auto playlistFocused = [&] {
        return playlistCell->card()->thumnailView()->transform() == ui::AffineTransform::scale(1.1, 1.1);
    };

    // In the description a star marks the focused cell, followed by its section and item.
    auto screen = h().describe();
    EXPECT_NE(screen.find("* JEXPosterCardCell [0,0]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("VELTextStyledLabel \"Bluey\""), std::string::npos) << "the focused poster's title\n"
                                                                              << screen;
    EXPECT_TRUE(posterFocused());
    EXPECT_EQ(railNotifications, 1);

    h().press(ui::PressType::rightArrow);
    EXPECT_EQ(h().focusedItem(), liveCell);
    EXPECT_FALSE(posterFocused());
    EXPECT_TRUE(liveFocused());
    EXPECT_EQ(railNotifications, 2) << "the poster posts when it loses focus too";
    screen = h().describe();
    EXPECT_NE(screen.find("* JEXLiveCardCell [0,1]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\"Up next: Weather\""), std::string::npos) << screen;
    // The poster's title is in the description while the poster has focus and must be gone once
    // focus has moved on.
    EXPECT_EQ(screen.find("VELTextStyledLabel \"Bluey\""), std::string::npos) << screen;

    h().press(ui::PressType::rightArrow);
    EXPECT_EQ(h().focusedItem(), playlistCell);
    EXPECT_FALSE(liveFocused());
    EXPECT_TRUE(liveCell->card()->upNextLabel()->isHidden());
    EXPECT_TRUE(playlistFocused());
    EXPECT_NE(h().describe().find("\"Bedtime\""), std::string::npos);

    // For the carousel card the test looks at the focused item and the description; it has no
    // check of a focused look like those of the other three.
    h().press(ui::PressType::rightArrow);
    EXPECT_EQ(h().focusedItem(), carouselCell);
    EXPECT_FALSE(playlistFocused());
    EXPECT_NE(h().describe().find("* JEXCarouselCardCell [0,3]"), std::string::npos);

    // Three steps back from [0,3], through the playlist and the live card, to the poster at [0,0].
    h().press(ui::PressType::leftArrow);
    h().press(ui::PressType::leftArrow);
    h().press(ui::PressType::leftArrow);
    EXPECT_EQ(h().focusedItem(), posterCell);
    EXPECT_TRUE(posterFocused());
    EXPECT_FALSE(liveFocused());
    // Focus has moved six times since the rail was shown, yet the count rose only when the poster
    // was involved: 1 at the start, 2 when it lost focus, 3 on its return. The other three kinds
    // add nothing to it.
    EXPECT_EQ(railNotifications, 3) << "gained, lost, gained again";

    // VoiceOver on an unfocused card of the rail speaks it; on the focused one it says nothing.
    posterCell->accessibilityElementDidBecomeFocused();
    liveCell->accessibilityElementDidBecomeFocused();
    // Moves the clock on by a second before the announcements are counted. Both cells were told of
    // the VoiceOver focus, so exactly one announcement means that the focused poster kept quiet.
    advance(1.0);
    ASSERT_EQ(announcements().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix: the
    // channel name, then the current programme. Whatever follows is left open.
    EXPECT_EQ(announcements()[0].rfind("Channel One,News", 0), 0u) << announcements()[0];
}

}  // namespace
}  // namespace orvio
