/*
 * Shows avatars in a two-section grid beside a logo and a page header, and reports the chosen one
 * to the delegate. The constructor sorts the incoming list into two member lists, and the grid
 * methods turn an index path into an image through `avatar()`, so section numbers and lists must
 * stay in step. Building the cell of the current avatar also records its index path, which later
 * steers where focus lands. The edit flag changes only what analytics reports: the id, the title
 * and the addresses.
 */
#include "tvOS/Screens/Subprofiles/SubprofileAvatarListViewController.h"

#include <algorithm>

#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "design-system/common/VELPalette.h"
#include "foundation/Text.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Config/JEXConfig.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/ImageLoading.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Screens/Subprofiles/AvatarCollectionCell.h"
#include "ui/toolkit/CollectionViewLayout.h"

namespace orvio {

namespace {
constexpr const char* kCreateAvatarId = "choose-avatar-sub-profile";
constexpr const char* kEditAvatarId = "edit-avatar-sub-profile";
/// The platform's fast deceleration rate.
constexpr double kAvatarGridDecelerationFast = 0.99;

// One matching tag out of the two is enough. An image without tags counts as standard.
bool isChildrensAvatar(const restkit::Image& image) {
    const std::string wumbly(toRaw(ChannelIDs::JexWumbly));
    const std::string bexil(toRaw(ChannelIDs::JexBexil));
    return std::any_of(image.tags.begin(), image.tags.end(),
                       [&](const std::string& tag) { return tag == wumbly || tag == bexil; });
}
}  // namespace

SubprofileAvatarListViewController::SubprofileAvatarListViewController(
    const std::vector<restkit::Image>& avatarList, std::optional<std::int64_t> preferFocusAvatarId, bool editMode,
    std::optional<analytics::AnalyticsEmitter> emitter)
    : logoImageView_(ui::make<ui::ImageView>()),
      pageHeader_(ui::make<design::VELTextStyledLabel>()),
      preferFocusAvatarId_(preferFocusAvatarId),
      editMode_(editMode),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {
    // Order is kept within each group: standard A, tagged B, standard C gives A, C in section 0
    // and B in section 1. Index paths therefore count positions in the split lists, not in
    // `avatarList`.
    for (const auto& image : avatarList) {
        (isChildrensAvatar(image) ? wumblyAvatars_ : standardAvatars_).push_back(image);
    }
    // The grid exists before the view loads because `reloadCollectionView()` may be called
    // straight after construction, as the coordinator does. This first layout only serves until
    // `viewDidLoad()` installs the spaced one.
    collectionView_ = ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>());
}

void SubprofileAvatarListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));

    loadImagePath(*logoImageView_, std::string(toRaw(JEXImageAsset::orvioLogoColor)));
    logoImageView_->setIsAccessibilityElement(false);
    logoImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(logoImageView_);
    ui::Constraint::activate({
        logoImageView_->leftAnchor().constraintEqualTo(root->leftAnchor(), 132),
        logoImageView_->topAnchor().constraintEqualTo(root->topAnchor(), 108),
        logoImageView_->widthAnchor().constraintEqualToConstant(220),
        logoImageView_->heightAnchor().constraintEqualToConstant(70),
    });

    pageHeader_->setText(std::string(kPageHeader));
    // If the named face cannot be loaded, the bold system font steps in at the same size.
    pageHeader_->setFont(
        design::JEXFontLoader::font(design::JEXFontName::sansBold, 76).value_or(ui::Font::boldSystem(76)));
    pageHeader_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    pageHeader_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(pageHeader_);
    ui::Constraint::activate({
        pageHeader_->leftAnchor().constraintEqualTo(logoImageView_->leftAnchor()),
        pageHeader_->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
    });

    collectionView_->registerCell([] { return ui::make<AvatarCollectionCell>(); },
                                  AvatarCollectionCell::reuseIdentifier);
    collectionView_->setDataSource(
        std::static_pointer_cast<ui::CollectionViewDataSource>(self<SubprofileAvatarListViewController>()));
    collectionView_->setDelegate(
        std::static_pointer_cast<ui::CollectionViewDelegate>(self<SubprofileAvatarListViewController>()));
    collectionView_->setDecelerationRate(kAvatarGridDecelerationFast);
    collectionView_->alwaysBounceHorizontal = true;
    collectionView_->showsHorizontalScrollIndicator = false;
    // With this off, a remembered cell does not take precedence over the one that
    // `indexPathForPreferredFocusedView()` names.
    collectionView_->setRemembersLastFocusedIndexPath(false);
    collectionView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(collectionView_);
    // The left edge hangs on the centre and the right edge on the side, so the grid's width
    // follows the root's. For a root 1920 points wide it runs from 960 - 126 = 834 to 1920 - 96 =
    // 1824, which is 990 points; `sizeForItemAt()` derives the cell width from this.
    ui::Constraint::activate({
        collectionView_->leftAnchor().constraintEqualTo(root->centerXAnchor(), -126),
        collectionView_->topAnchor().constraintEqualTo(logoImageView_->topAnchor(), -16),
        collectionView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        collectionView_->rightAnchor().constraintEqualTo(root->rightAnchor(), -96),
    });
    auto layout = ui::make<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::ScrollDirection::vertical);
    layout->setMinimumLineSpacing(8);
    layout->setMinimumInteritemSpacing(4);
    collectionView_->setCollectionViewLayout(layout, true);

    // VoiceOver gets the header first and then the grid; the logo is left out here as well as
    // being switched off above.
    root->setAccessibilityElements(std::vector<std::shared_ptr<ui::View>>{pageHeader_, collectionView_});
}

void SubprofileAvatarListViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    emitScreenViewEventAndCheckReconsentStatus(emitter_, *this);
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> SubprofileAvatarListViewController::preferredFocusEnvironments()
    const {
    // Sends focus to the grid, which then picks the cell through
    // `indexPathForPreferredFocusedView()`.
    return {collectionView_};
}

void SubprofileAvatarListViewController::reloadCollectionView() {
    collectionView_->reloadData();
}

void SubprofileAvatarListViewController::didDismissViewController(ui::ViewController& controller) {
    if (auto d = delegate_.lock()) d->didDismissViewController(controller);
}

// MARK: Analytics

std::optional<std::string> SubprofileAvatarListViewController::id() const {
    return std::string(editMode_ ? kEditAvatarId : kCreateAvatarId);
}

std::optional<std::string> SubprofileAvatarListViewController::gTitle() const {
    return std::string(editMode_ ? "Edit Profile Avatar" : "Choose Avatar");
}

std::optional<std::string> SubprofileAvatarListViewController::canonicalUrl() const {
    return std::string(JEXConfig::analyticsBaseUri) +
           (editMode_ ? "/settings/subprofiles/edit/avatar" : "/settings/subprofiles/create/avatar");
}

std::optional<std::string> SubprofileAvatarListViewController::uri() const {
    // `id()` has a value in both modes, so it can be dereferenced. In edit mode the path is
    // "screen/edit-avatar-sub-profile".
    return uriFormat(AnalyticsURISchemeType::orvio, "screen/" + *id());
}

std::shared_ptr<const JEXConfig> SubprofileAvatarListViewController::jexConfig() const {
    return JEXConfig::shared();
}

// MARK: Grid

const restkit::Image* SubprofileAvatarListViewController::avatar(ui::IndexPath indexPath) const {
    // Any section but 0 selects the second list at this point; the check below then refuses
    // sections other than 0 and 1 and items outside the list. The returned pointer leads into a
    // member list, so it must not outlive the controller.
    const auto& list = indexPath.section == 0 ? standardAvatars_ : wumblyAvatars_;
    if (indexPath.section < 0 || indexPath.section > 1 || indexPath.item < 0 ||
        static_cast<std::size_t>(indexPath.item) >= list.size()) {
        return nullptr;
    }
    return &list[static_cast<std::size_t>(indexPath.item)];
}

int SubprofileAvatarListViewController::numberOfItemsInSection(ui::CollectionView&, int section) {
    return static_cast<int>(section == 0 ? standardAvatars_.size() : wumblyAvatars_.size());
}

std::shared_ptr<ui::CollectionViewCell> SubprofileAvatarListViewController::cellForItemAt(
    ui::CollectionView& collectionView, ui::IndexPath indexPath) {
    auto cell = collectionView.dequeueCell(AvatarCollectionCell::reuseIdentifier, indexPath);
    auto avatarCell = std::dynamic_pointer_cast<AvatarCollectionCell>(cell);
    if (!avatarCell) return cell;
    const restkit::Image* image = avatar(indexPath);
    // Cells are reused, so empty values are passed when there is no image or no text, instead of
    // skipping the call and keeping what an earlier avatar set.
    avatarCell->configure(image ? image->url : std::nullopt, image ? image->altText : std::nullopt);
    bool isCurrent = false;
    // The image carries its id as text and the profile's is a number, so the text is parsed before
    // comparing: "42" matches 42. A missing or non-numeric id simply means the avatar is not the
    // current one.
    if (image && image->id && preferFocusAvatarId_) {
        const auto id = foundation::text::parseInt64(*image->id);
        isCurrent = id && *id == *preferFocusAvatarId_;
    }
    // The path becomes known only when this cell is built; until then the focus method falls back
    // to the first item.
    if (isCurrent) preferredFocusIndexPath_ = indexPath;
    // Set in both directions, because a reused cell may still be selected from its previous
    // avatar.
    avatarCell->setSelected(isCurrent);
    return cell;
}

void SubprofileAvatarListViewController::didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) {
    const restkit::Image* image = avatar(indexPath);
    if (!image) return;
    if (auto d = delegate_.lock()) d->didSelectAvatar(*image);
}

std::optional<ui::IndexPath> SubprofileAvatarListViewController::indexPathForPreferredFocusedView(
    ui::CollectionView& collectionView) {
    // The scroll comes first and without animation, so that the cell is already in view when focus
    // is to land on it.
    if (preferredFocusIndexPath_) {
        collectionView.scrollToItem(*preferredFocusIndexPath_, ui::ScrollPosition::centeredVertically, false);
        return preferredFocusIndexPath_;
    }
    return ui::IndexPath{0, 0};
}

std::optional<ui::EdgeInsets> SubprofileAvatarListViewController::insetForSectionAt(ui::CollectionView&,
                                                                                    ui::CollectionViewLayout&,
                                                                                    int section) {
    // The first inset is 90 points larger for the second section, which sets the two groups apart.
    return ui::EdgeInsets{section == 0 ? 16.0 : 106.0, 18, 1, 8};
}

std::optional<ui::Size> SubprofileAvatarListViewController::sizeForItemAt(ui::CollectionView& collectionView,
                                                                          ui::CollectionViewLayout& layout,
                                                                          ui::IndexPath) {
    auto* flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout);
    if (!flow) return ui::Size{0, 0};
    // Sized for five cells in a row. With a width of 990 and a spacing of 4, a cell is 990 / 5 - 4
    // - 16 = 178 wide; five cells and four gaps take 906, leaving 84 for the side insets and no
    // room for a sixth. The spacing is read from the layout, so changing it there also changes the
    // cell width.
    return ui::Size{collectionView.frame().size.width / 5 - flow->minimumInteritemSpacing() - 16, 180};
}

}  // namespace orvio
