// The avatar step hosted alone: the two groups, the first focus on the profile's avatar, the choice, the tiles'
// look and the screen views.
#include <gtest/gtest.h>

#include "tvOS/Screens/Subprofiles/AvatarCollectionCell.h"
#include "tvOS/Screens/Subprofiles/SubprofileScreensTestSupport.h"

namespace orvio {
namespace {

// A missing id becomes "none" in the URL and alt text while the id field itself stays empty, so a
// test can use an avatar without an id that still has a picture address.
restkit::Image avatarImage(std::optional<std::string> id, std::vector<std::string> tags = {}) {
    restkit::Image image;
    image.id = id;
    image.url = "https://img.example/i/" + id.value_or("none") + ".png";
    image.altText = "Avatar " + id.value_or("none");
    image.tags = std::move(tags);
    return image;
}

// Runs the screen in the fixture's navigation stack with a recording delegate and emitter, so
// tests can drive it with remote presses and read back what was reported.
class SubprofileAvatarListTest : public testing::SubprofileScreenFixture {
protected:
    std::shared_ptr<SubprofileAvatarListViewController> show(const std::vector<restkit::Image>& list,
                                                             std::optional<std::int64_t> focusId,
                                                             bool editMode = false) {
        auto screen = ui::make<SubprofileAvatarListViewController>(list, focusId, editMode, recorder.emitter());
        screen->reloadCollectionView();
        screen->setDelegate(std::static_pointer_cast<SubprofileAvatarListViewControllerDelegate>(delegate));
        push(screen);
        return screen;
    }
    /// Nine standard avatars ("1" to "9"), then children's ones "7a", "c2", "c3", "7".
    static std::vector<restkit::Image> longList() {
        std::vector<restkit::Image> list;
        // The ids are 101 to 109, so asking for 7 or 8 finds no match among the standard avatars.
        for (int i = 1; i <= 9; ++i) list.push_back(avatarImage(std::to_string(i + 100)));
        list.push_back(avatarImage("7a", {"jex3"}));
        list.push_back(avatarImage("c2", {"news", "jex4wumbly"}));
        list.push_back(avatarImage("c3", {"jex3"}));
        // The fourth children's avatar, so it sits at item 3 of section 1. The leading zeros check
        // that ids are compared as numbers and not as text.
        list.push_back(avatarImage("007", {"jex4wumbly"}));
        return list;
    }
    // Works back from the focused cell to its index path. Focus outside a grid cell gives nullopt,
    // which fails the comparison with an expected path instead of crashing the test.
    std::optional<ui::IndexPath> focusedPath(const SubprofileAvatarListViewController& screen) {
        auto cell = std::dynamic_pointer_cast<ui::CollectionViewCell>(h().focusedItem());
        return cell ? screen.collectionView()->indexPathForCell(*cell) : std::nullopt;
    }
};

// Covers the split by tag: a children's tag counts even when it is not the first one ("x",
// "jex3"), an unrelated tag such as "talvery" leaves the avatar standard, and so does having
// neither id nor tags.
TEST_F(SubprofileAvatarListTest, ChildrensAvatarsFormTheSecondGroupInTheOrderGiven) {
    auto screen = show({avatarImage("1"), avatarImage("2", {"jex4wumbly"}), avatarImage("3", {"talvery"}),
                        avatarImage("4", {"x", "jex3"}), avatarImage(std::nullopt)},
                       std::nullopt);
    auto ids = [](const std::vector<restkit::Image>& list) {
        std::vector<std::string> out;
        for (const auto& i : list) out.push_back(i.id.value_or("-"));
        return out;
    };
    EXPECT_EQ(ids(screen->standardAvatars()), (std::vector<std::string>{"1", "3", "-"}));
    EXPECT_EQ(ids(screen->wumblyAvatars()), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(screen->collectionView()->numberOfSections(), 2);
    EXPECT_EQ(focusedPath(*screen), (ui::IndexPath{0, 0})) << "no current avatar: the first standard one";

    const auto frame = screen->collectionView()->frame();
    EXPECT_EQ(frame.size.width, 990);
    auto first = screen->collectionView()->cellForItem({0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame().size, (ui::Size{178, 180}));
    EXPECT_EQ(h().accessibilityOrder(*screen->view()).front(), "Choose a picture");
}

TEST_F(SubprofileAvatarListTest, FocusStartsOnTheProfilesAvatarMatchedAsAWholeNumber) {
    auto screen = show(longList(), 7);
    EXPECT_EQ(screen->preferredFocusIndexPath(), (ui::IndexPath{1, 3})) << "\"007\" is 7; \"7a\" is not";
    EXPECT_EQ(focusedPath(*screen), (ui::IndexPath{1, 3}));

    // The first screen is popped so that the second case starts from a push of its own. No id in
    // the list equals 8, so there is no preferred path and focus lands on the first tile.
    nav->popViewController(false);
    h().settle();
    auto none = show(longList(), 8);
    EXPECT_FALSE(none->preferredFocusIndexPath());
    EXPECT_EQ(focusedPath(*none), (ui::IndexPath{0, 0}));
}

TEST_F(SubprofileAvatarListTest, SelectReportsTheTilesAvatarAndMenuOnlyTheDismissal) {
    auto screen = show(longList(), std::nullopt, true);
    // One step right from the first tile is item 1, whose id is 102.
    h().press(ui::PressType::rightArrow);
    h().press(ui::PressType::select);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"avatar 102"});
    EXPECT_EQ(nav->topViewController(), screen) << "the screen does not move by itself";
    h().press(ui::PressType::menu);
    EXPECT_EQ(delegate->calls.back(), "dismissed SubprofileAvatarListViewController");
    // Exactly two calls show that leaving with Menu does not report a second choice.
    EXPECT_EQ(delegate->calls.size(), 2u);
    EXPECT_EQ(screenViews(), std::vector<std::string>{"edit-avatar-sub-profile"});

    // An empty grid still counts as a screen view, and with editMode left at false the event
    // carries the creating name.
    show({}, std::nullopt);
    EXPECT_EQ(screenViews().back(), "choose-avatar-sub-profile");
}

TEST_F(SubprofileAvatarListTest, ATileAsksForItsPictureAtTwiceTheAvatarWidthAndGrowsWithFocus) {
    ui::testing::ScopedScreenScale scale(2);
    auto screen = show({avatarImage("1"), avatarImage("2")}, std::nullopt);
    const auto urls = imageManager->loadedURLs();
    // With the screen scale fixed at 2, the request goes to a 640 path in place of the picture's
    // own i path, so the URL checked is the rewritten one and not image.url.
    EXPECT_NE(std::find(urls.begin(), urls.end(), "https://img.example/640/1.png"), urls.end());

    auto focused = std::dynamic_pointer_cast<AvatarCollectionCell>(screen->collectionView()->cellForItem({0, 0}));
    auto other = std::dynamic_pointer_cast<AvatarCollectionCell>(screen->collectionView()->cellForItem({0, 1}));
    ASSERT_TRUE(focused && other);
    EXPECT_EQ(focused->accessibilityLabel(), "Avatar 1");
    EXPECT_EQ(focused->accessibilityHint(), "select to choose this profile image");
    EXPECT_EQ(focused->avatarImageView()->transform(), ui::AffineTransform::scale(1.1, 1.1));
    EXPECT_FALSE(focused->ringView()->isHidden());
    EXPECT_TRUE(other->ringView()->isHidden());

    // Moving right must undo the first tile's look as well as apply it to the second, which
    // catches a cell that grows but does not shrink back.
    h().press(ui::PressType::rightArrow);
    EXPECT_TRUE(focused->avatarImageView()->transform().isIdentity());
    EXPECT_TRUE(focused->ringView()->isHidden());
    EXPECT_EQ(other->ringView()->transform(), ui::AffineTransform::scale(1.1, 1.1));

    // Reused without a picture: the old picture stays, the description goes.
    other->configure(std::nullopt, std::nullopt);
    EXPECT_FALSE(other->accessibilityLabel());
    EXPECT_EQ(other->accessibilityTraits(), ui::AccessibilityTraits::button);
}

}  // namespace
}  // namespace orvio
