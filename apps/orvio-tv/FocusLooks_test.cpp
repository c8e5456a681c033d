// The focusable controls, cells and rows of the app's own listed here show where the focus is: drawn as the
// television draws them, on the dark ground of the app's screens, the focused look differs over a share of the
// area from the unfocused look and from the ground behind it (ui/render/FocusLook.h). A control whose focused look
// is drawn in the ground's colours (the profile pencil's dark asset alone on the picker), is its unfocused look, or
// only grows or moves fails its row. The lists are kept by hand: a new focusable view of the app gets a row.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design-system/common/Assets/VELImageAsset.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/CardView/JEXCardTableCell.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardCell.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"
#include "shared/Components/CardView/tvos/Playlist/JEXKidPlaylistTheme.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardCell.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardCell.h"
#include "shared/Components/LinkButton/JEXLinkButton.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailCellButton.h"
#include "tvOS/Components/CaptionButtonView/JEXCaptionButtonView.h"
#include "tvOS/Components/ImageButton/ImageButton.h"
#include "tvOS/Components/RingCell/JEXRingCell.h"
#include "tvOS/Components/Subprofiles/EditAvatarButton.h"
#include "tvOS/Components/Subprofiles/NewSubprofileButtonView.h"
#include "tvOS/Components/Subprofiles/SubprofileButtonsView.h"
#include "tvOS/Components/Subprofiles/SubprofileChannelSelectButton.h"
#include "tvOS/Components/Subprofiles/SubprofileEditRow.h"
#include "tvOS/Components/Subprofiles/SubprofilePropertyEditButton.h"
#include "tvOS/Components/Subprofiles/SubprofileSelectButton.h"
#include "tvOS/Components/Testing/CardRailTestSupport.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelCategoryCell.h"
#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomViewControllerButton.h"
#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXUpNextEpisodeCell.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameButton.h"
#include "tvOS/Screens/Settings/JEXSettingsCell.h"
#include "tvOS/Screens/Subprofiles/AvatarCollectionCell.h"
#include "tvOS/Screens/Subprofiles/EditSubprofileViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileTypeViewController.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/graphics/Image.h"
#include "ui/render/FocusLook.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/TableView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {
namespace {

/// The ground of the app's screens (the profile picker's).
ui::Color screenGround() {
    return ui::Color::rgb(30 / 255.0, 33 / 255.0, 36 / 255.0);
}

/// The control measured and the view that holds the focus meanwhile.
struct Subject {
    std::shared_ptr<ui::View> control;
    std::shared_ptr<ui::View> elsewhere;
};

/// Marks the entry that reports focus as selected, as the picker does: the name and create buttons show their
/// focused look only so (focused and selected), and keep the selected look once the focus has left the list.
class PickerMarks : public SubprofileButtonsViewDelegate, public NewSubprofileButtonViewDelegate {
public:
    void subprofileButtonsViewFocused(SubprofileButtonsView& entry) override {
        entry.selectButton()->setSelected(true);
    }
    void newSubprofileButtonViewFocused(NewSubprofileButtonView& entry) override {
        entry.createButton()->setSelected(true);
    }
};

/// Where a case puts its controls: a screen on the dark ground, with a system button far off to hold the focus.
struct Stage {
    ui::testing::Harness& h;
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::Button> away;
    std::shared_ptr<PickerMarks> marks = std::make_shared<PickerMarks>();

    template <class V>
    std::shared_ptr<V> place(std::shared_ptr<V> view, ui::Rect frame) {
        view->setFrame(frame);
        screen->view()->addSubview(view);
        h.settle();
        return view;
    }
    /// `control` measured against the focus on the far button.
    Subject alone(std::shared_ptr<ui::View> control, ui::Rect frame) { return {place(control, frame), away}; }
};

class FocusLooksTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        // A screen's own loads (the profile type step asks for the link state) stay unanswered: only its looks count.
        fake->setUnroutedHandler([](const foundation::URLRequest&) {});
    }
    Stage stage() {
        auto screen = ui::make<ui::ViewController>();
        screen->view()->setBackgroundColor(screenGround());
        auto away = ui::make<ui::Button>();
        away->setTitle(std::string("Away"));
        away->setFrame({{1600, 950}, {240, 70}});
        screen->view()->addSubview(away);
        h().setRoot(screen);
        return Stage{h(), screen, away};
    }
    /// The control's focused look against the focus on the other view, the focus moved as the harness moves it.
    ui::testing::FocusLook measure(const Subject& subject) {
        const auto focusOn = [this](const std::shared_ptr<ui::View>& view) {
            const bool moved = h().focus(view, true);
            h().settle();
            return moved && h().focusedItem() == view;
        };
        return ui::testing::measureFocusLook(*h().window(), focusOn, subject.control, subject.elsewhere);
    }
};

constexpr ui::Rect kPlace{{300, 300}, {620, 90}};

JEXPlayerCustomVCButtonViewModel playButtonModel() {
    return {std::string("Watch From Start"), design::VELImageAsset::Play::_32().image()};
}

TEST_F(FocusLooksTest, TheListedControlsOfTheAppShowTheirFocus) {
    struct Case {
        const char* name;
        std::function<Subject(Stage&)> build;
    };
    const std::vector<Case> cases = {
        // The picker's entry: the pencil shows beside the focused name, and is measured against it.
        {"profile pencil",
         [](Stage& s) {
             auto entry = SubprofileButtonsView::create();
             entry->configure("Sky", std::nullopt, std::nullopt);
             s.place(entry, {{120, 300}, {1100, 150}});
             s.h.focus(entry->selectButton(), true);
             return Subject{entry->editButton(), entry->selectButton()};
         }},
        {"profile name",
         [](Stage& s) {
             auto entry = SubprofileButtonsView::create();
             entry->configure("Sky", std::nullopt, std::nullopt);
             entry->delegate = s.marks;
             s.place(entry, {{120, 300}, {1100, 150}});
             return Subject{entry->selectButton(), s.away};
         }},
        {"create a new profile",
         [](Stage& s) {
             auto entry = NewSubprofileButtonView::create();
             entry->delegate = s.marks;
             s.place(entry, {{120, 300}, {1100, 150}});
             return Subject{entry->createButton(), s.away};
         }},
        {"channel choice",
         [](Stage& s) {
             auto button = ui::make<SubprofileChannelSelectButton>();
             button->setImageType(SubprofileChannelSelectButton::ImageType::jexWumbly);
             button->setTitle(std::string("JEX Wumbly"));
             button->setStatus(std::string("ON"));
             return s.alone(button, {{300, 300}, {720, 100}});
         }},
        {"edit row",
         [](Stage& s) {
             auto row = ui::make<SubprofileEditRow>();
             row->setTitle(std::string("Name"));
             return s.alone(row, kPlace);
         }},
        {"property row",
         [](Stage& s) {
             auto row = ui::make<SubprofilePropertyEditButton>();
             row->setTitle(std::string("Name"));
             row->setSubprofileValue(std::string("Kim"));
             return s.alone(row, kPlace);
         }},
        {"avatar row",
         [](Stage& s) {
             auto row = ui::make<EditAvatarButton>();
             row->setTitle(std::string("Profile picture"));
             row->setAvatar(std::nullopt);
             return s.alone(row, kPlace);
         }},
        {"done button",
         [](Stage& s) {
             auto button = ui::make<DoneButton>();
             button->setTitle(std::string("Done"));
             return s.alone(button, kPlace);
         }},
        {"image button",
         [](Stage& s) {
             auto button = ui::make<ImageButton>();
             button->setImage(design::VELImageAsset::NavDown::_32().image());
             return s.alone(button, {{300, 300}, {94, 94}});
         }},
        {"caption button with an icon",
         [](Stage& s) {
             auto button = ui::make<JEXCaptionButtonView>();
             button->setButtonStyle(JEXShowTVButtonStyle::iconButton);
             button->setTitle(std::string("Watchlist"));
             button->setImage(design::VELImageAsset::Plus::_32().image());
             return s.alone(button, {{300, 300}, {156, 144}});
         }},
        {"caption button with text",
         [](Stage& s) {
             auto button = ui::make<JEXCaptionButtonView>();
             button->setButtonStyle(JEXShowTVButtonStyle::textButton);
             button->setTitle(std::string("Watch"));
             return s.alone(button, {{300, 300}, {156, 144}});
         }},
        {"link button",
         [](Stage& s) {
             auto button = ui::make<JEXLinkButton>();
             button->setTitle(std::string("More Info"));
             return s.alone(button, {{300, 300}, {360, 80}});
         }},
        {"featured rail button",
         [](Stage& s) {
             auto button = ui::make<JEXFeatureRailCellButton>();
             button->setTitle(std::string("Watch Now"));
             return s.alone(button, {{300, 300}, {360, 80}});
         }},
        {"player's pill button",
         [](Stage& s) {
             auto button = ui::make<JEXPlayerCustomViewControllerButton>();
             button->bindViewModel(playButtonModel());
             return s.alone(button, {{300, 300}, {400, 80}});
         }},
        // The profile type step's answers, as the screen makes them.
        {"profile type answer",
         [](Stage& s) {
             auto screen = ui::make<SubprofileTypeViewController>();
             screen->view()->setBackgroundColor(screenGround());
             s.h.setRoot(screen);
             auto child = s.h.findByText("Yes, it\u2019s for a child");
             auto adult = s.h.findByText("No, it\u2019s for an adult");
             return Subject{child, adult};
         }},
        {"end frame's pill button",
         [](Stage& s) {
             auto button = ui::make<JEXPlaylistEndFrameButton>();
             button->bindViewModel(playButtonModel());
             return s.alone(button, {{300, 300}, {420, 80}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s = stage();
        const Subject subject = c.build(s);
        ASSERT_TRUE(subject.control && subject.elsewhere) << c.name << ": nothing to measure";
        const auto look = measure(subject);
        EXPECT_TRUE(look.visible()) << c.name << ": " << ui::testing::describe(look);
    }
}

constexpr const char* kArtwork = "https://img.example/artwork.jpg";
constexpr const char* kDarkArtwork = "https://img.example/dark-artwork.jpg";

/// The cards' artwork: bands of colour across a picture of 16:9, as a programme's picture has edges and tones.
ui::Image artwork() {
    ui::Bitmap picture{800, 450, std::vector<std::uint8_t>(800 * 450 * 4, 255)};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int band = (x + y) / 50;
            auto* p = picture.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(band % 2 ? 200 : 40);
            p[1] = static_cast<std::uint8_t>(band % 3 ? 90 : 220);
            p[2] = static_cast<std::uint8_t>(band % 4 ? 160 : 30);
        }
    }
    return ui::Image::fromBitmap(picture);
}

/// A dark thumbnail, as a category's is: soft bands of deep green and blue-grey.
ui::Image darkArtwork() {
    ui::Bitmap picture{800, 450, std::vector<std::uint8_t>(800 * 450 * 4, 255)};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool band = (x + y) / 80 % 2;
            auto* p = picture.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(band ? 22 : 34);
            p[1] = static_cast<std::uint8_t>(band ? 44 : 40);
            p[2] = static_cast<std::uint8_t>(band ? 18 : 52);
        }
    }
    return ui::Image::fromBitmap(picture);
}

/// A card of a rail: a title over its artwork.
struct TitledCard : JEXCardViewDataSource {
    explicit TitledCard(std::string title) : title(std::move(title)) {}
    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    std::optional<TextStyleItem> primaryTextStyleItem() const override {
        return TextStyleItem{title, design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    std::optional<std::string> preferredAccessibilityText() const override { return title; }
    std::optional<std::string> imagePath() const override { return std::string(kArtwork); }
    std::optional<std::string> imagePathFor(const ui::TraitCollection&) const override { return imagePath(); }
    /// A channel's picture (the live card's).
    std::optional<std::string> squareOneThumbnailImagePath() const override { return imagePath(); }
    std::string title;
};

/// The view-all tile's source, as the rails give it.
struct ViewAllTile : JEXRingCellDataSource {
    std::optional<TextStyleItem> primaryTextStyleItem() const override {
        return TextStyleItem{"View all", design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
    ui::Color focusedColor() const override { return orvioOrvioPrimary(); }
    double ringStrokeWidth() const override { return 3; }
    ui::Color defaultRingStrokeColor() const override { return ui::Color::white(); }
    ui::Color defaultRingFillColor() const override { return orvioDarkCharcoal(); }
};

/// Two cells of one kind in a rail; the second (clear of the screen's edge as it grows) is measured with the focus
/// on the first. A cell whose focus is a growth and nothing more that a viewer sees at a glance (its description has
/// it so) is named with the reason, and reads as unseen: when it gains a look of its own, its row says so.
TEST_F(FocusLooksTest, TheListedCellsOfTheAppShowTheirFocusOrOnlyGrowAsNamed) {
    using Fill = std::function<std::shared_ptr<ui::CollectionViewCell>(ui::CollectionView&, ui::IndexPath)>;
    struct Case {
        const char* name;
        ui::Size itemSize;
        std::function<void(ui::CollectionView&)> registerCell;
        Fill fill;
        /// Why the cell's focus does not show (only grows), when it does not.
        const char* onlyGrows = nullptr;
    };
    const std::vector<Case> cases = {
        {"standard card",
         {400, 330},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<JEXCardCollectionCell>(); }, JEXCardCollectionCell::reuseIdentifier);
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<JEXCardCollectionCell>(
                 c.dequeueCell(JEXCardCollectionCell::reuseIdentifier, path));
             cell->card()->configureCard(std::make_shared<TitledCard>("Harbour Lights"));
             return cell;
         }},
        {"poster card",
         {260, 390},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<JEXPosterCardCell>(); }, JEXPosterCardCell::reuseIdentifier());
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell =
                 std::static_pointer_cast<JEXPosterCardCell>(c.dequeueCell(JEXPosterCardCell::reuseIdentifier(), path));
             cell->card()->configureCard(std::make_shared<TitledCard>("North Wind"));
             return cell;
         }},
        {"carousel card",
         {1200, 500},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<JEXCarouselCardCell>(); }, JEXCarouselCardCell::reuseIdentifier());
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<JEXCarouselCardCell>(
                 c.dequeueCell(JEXCarouselCardCell::reuseIdentifier(), path));
             cell->card()->configureCard(std::make_shared<TitledCard>("Tiny Engineers"));
             return cell;
         }},
        {"live channel card",
         {400, 330},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<JEXLiveCardCell>(); }, JEXLiveCardCell::reuseIdentifier());
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell =
                 std::static_pointer_cast<JEXLiveCardCell>(c.dequeueCell(JEXLiveCardCell::reuseIdentifier(), path));
             cell->card()->configureCard(JEXLiveCardViewModel::make(TitledCard("Channel One")));
             return cell;
         }},
        {"children's playlist card",
         {300, 330},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<JEXPlaylistCardCell>(); }, JEXPlaylistCardCell::reuseIdentifier());
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<JEXPlaylistCardCell>(
                 c.dequeueCell(JEXPlaylistCardCell::reuseIdentifier(), path));
             restkit::MixedCollection playlist;
             playlist.title = "Bedtime";
             cell->configure(JEXPlaylistDataSource(std::make_shared<JEXKidPlaylistTheme>(), playlist, 2));
             return cell;
         },
         "its panel grows and its title moves down, nothing else changes"},
        {"view-all ring",
         {300, 300},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<JEXRingCell>(); }, JEXRingCell::reuseIdentifier);
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<JEXRingCell>(c.dequeueCell(JEXRingCell::reuseIdentifier, path));
             cell->configure(std::make_shared<ViewAllTile>());
             return cell;
         },
         "it grows; its ring and title turn teal, too thin a change to read at a glance"},
        {"avatar choice",
         {160, 160},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<AvatarCollectionCell>(); }, AvatarCollectionCell::reuseIdentifier);
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<AvatarCollectionCell>(
                 c.dequeueCell(AvatarCollectionCell::reuseIdentifier, path));
             cell->configure(std::nullopt, std::string("Yak"));
             return cell;
         }},
        {"up-next episode",
         {400, 330},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<JEXUpNextEpisodeCell>(); }, JEXUpNextEpisodeCell::reuseIdentifier);
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<JEXUpNextEpisodeCell>(
                 c.dequeueCell(JEXUpNextEpisodeCell::reuseIdentifier, path));
             cell->setShowTitle(std::string("Tiny Engineers"));
             cell->setEpisodeTitle(std::string("Bridges"));
             return cell;
         },
         "the whole card grows, its colours stay"},
        // As the Channels & Categories screen fills a category's tile: its dark thumbnail under the tint, its title
        // over both, no focused picture of its own. The platform's focus effect shows its focus.
        {"category tile",
         {375, 211},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<JEXChannelCategoryCell>(); }, "identifierCategories");
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<JEXChannelCategoryCell>(c.dequeueCell("identifierCategories", path));
             cell->refreshTitle(
                 TextStyleItem{"Kids Playlists", design::VELTextStyleName::bodyBold, ui::Color::white()});
             cell->refreshImageView(std::pair{JEXLink(kDarkArtwork), std::optional<JEXLink>()}, true);
             return cell;
         }},
        // A channel's tile: its logo, the highlighted logo and the description below it while focused.
        {"channel tile",
         {375, 310},
         [](ui::CollectionView& c) {
             c.registerCell([] { return ui::make<JEXChannelCategoryCell>(); }, "identifierChannels");
         },
         [](ui::CollectionView& c, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<JEXChannelCategoryCell>(c.dequeueCell("identifierChannels", path));
             cell->refreshImageView(std::pair{JEXLink(kArtwork), std::optional<JEXLink>(JEXLink(kDarkArtwork))}, false);
             cell->refreshDescription(
                 TextStyleItem{"Drama, comedy and news", design::VELTextStyleName::bodySmall, ui::Color::white()});
             return cell;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        imageManager->script(kArtwork, imagecache::FakeImageManager::Result::withImage(artwork()));
        imageManager->script(kDarkArtwork, imagecache::FakeImageManager::Result::withImage(darkArtwork()));
        testing::CardRail rail(h(), c.itemSize);
        rail.controller->view()->setBackgroundColor(screenGround());
        c.registerCell(*rail.collection);
        rail.items = {c.fill, c.fill};
        rail.show();
        auto first = rail.cell<ui::CollectionViewCell>(0);
        auto second = rail.cell<ui::CollectionViewCell>(1);
        ASSERT_TRUE(first && second) << c.name << ": the rail shows no two cells";
        const auto look = measure({second, first});
        ASSERT_TRUE(look.focusMoved) << c.name << ": " << ui::testing::describe(look);
        EXPECT_EQ(look.visible(), !c.onlyGrows) << c.name << ": " << ui::testing::describe(look)
                                                << (c.onlyGrows ? std::string(" (") + c.onlyGrows + ")" : "");
    }
}

/// Two rows of one kind in a table; the first is measured with the focus on the second.
class TwoRows : public ui::TableViewDataSource {
public:
    using Fill = std::function<std::shared_ptr<ui::TableViewCell>(ui::TableView&, ui::IndexPath)>;
    explicit TwoRows(Fill fill) : fill_(std::move(fill)) {}
    int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView& table, ui::IndexPath path) override {
        return fill_(table, path);
    }

private:
    Fill fill_;
};

TEST_F(FocusLooksTest, TheListedRowsOfTheAppShowTheirFocus) {
    struct Case {
        const char* name;
        double rowHeight;
        std::function<std::shared_ptr<ui::TableViewCell>()> make;
        const char* reuseIdentifier;
        TwoRows::Fill fill;
    };
    const std::vector<Case> cases = {
        {"settings row", 66, [] { return ui::make<JEXSettingsCell>(); }, JEXSettingsCell::reuseIdentifier,
         [](ui::TableView& table, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<JEXSettingsCell>(
                 table.dequeueReusableCell(JEXSettingsCell::reuseIdentifier, path));
             cell->refreshTitle(TextStyleItem{"Autoplay", design::VELTextStyleName::body, ui::Color::white()});
             cell->refreshRightText(TextStyleItem{"On", design::VELTextStyleName::body, ui::Color::white()});
             return cell;
         }},
        {"card row", 330, [] { return ui::make<JEXCardTableCell>(); }, JEXCardTableCell::reuseIdentifier().c_str(),
         [](ui::TableView& table, ui::IndexPath path) {
             auto cell = std::static_pointer_cast<JEXCardTableCell>(
                 table.dequeueReusableCell(JEXCardTableCell::reuseIdentifier(), path));
             cell->card()->configureCard(std::make_shared<TitledCard>("Harbour Lights"));
             return cell;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        imageManager->script(kArtwork, imagecache::FakeImageManager::Result::withImage(artwork()));
        Stage s = stage();
        auto rows = std::make_shared<TwoRows>(c.fill);
        auto table = ui::make<ui::TableView>(ui::Rect{{300, 200}, {900, 2 * c.rowHeight + 40}});
        table->setRowHeight(c.rowHeight);
        table->registerCell(c.make, c.reuseIdentifier);
        table->setDataSource(rows);
        s.place(table, table->frame());
        auto first = table->cellForRow({0, 0});
        auto second = table->cellForRow({0, 1});
        ASSERT_TRUE(first && second) << c.name << ": the table shows no two rows";
        const auto look = measure({first, second});
        EXPECT_TRUE(look.visible()) << c.name << ": " << ui::testing::describe(look);
    }
}

}  // namespace
}  // namespace orvio
