/*
 * Declares the screen that shows avatars in a two-section grid and reports a choice through a
 * weakly held delegate. The constructor takes the full list and an optional numeric avatar id; the
 * screen keeps the list as two vectors, one per section, and the position of the wanted avatar as
 * an optional index path that steers first focus. The grid asks this same object for counts,
 * cells, sizes and focus. Selecting a tile passes its avatar to the delegate, which decides where
 * to go next.
 */
#pragma once
// The avatar step: the catalogue's avatars as a grid of circular tiles in two groups, standard avatars first and
// children's avatars (tagged with a children's channel) below, focus starting on the profile's current avatar. The
// chosen avatar goes to the coordinator. Looks the same when creating and editing; only the analytics differ.
// Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "rest-kit/orvio/Image/Image.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Core/JEXCoordinator.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

// Also a dismissal receiver, so the one object set as delegate hears both outcomes of the step: an
// avatar chosen, or the screen left without a choice.
class SubprofileAvatarListViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didSelectAvatar(const restkit::Image& avatar) = 0;
};

class SubprofileAvatarListViewController : public ui::ViewController,
                                           public JEXViewControllerDismissable,
                                           public AnalyticsGTM,
                                           public ui::CollectionViewDataSource,
                                           public ui::CollectionViewDelegate {
public:
    static constexpr const char* kPageHeader = "Choose a picture";

    // The avatars are copied into the two vectors, so the caller's list need not outlive the call.
    // The focus id is a number while image ids are strings: 7 matches an id of "007" but not "7a".
    SubprofileAvatarListViewController(const std::vector<restkit::Image>& avatarList,
                                       std::optional<std::int64_t> preferFocusAvatarId, bool editMode = false,
                                       std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "SubprofileAvatarListViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

    std::shared_ptr<SubprofileAvatarListViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // The screen does not keep its delegate alive. Once the delegate is gone, delegate() returns
    // null, so callers must check it.
    void setDelegate(std::weak_ptr<SubprofileAvatarListViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void reloadCollectionView();
    void didDismissViewController(ui::ViewController& controller) override;

    const std::vector<restkit::Image>& standardAvatars() const { return standardAvatars_; }
    const std::vector<restkit::Image>& wumblyAvatars() const { return wumblyAvatars_; }
    // Empty when no avatar in the list matches the wanted id, as with 8 among "007" and 101 to
    // 109; focus then falls to item 0 of section 0.
    const std::optional<ui::IndexPath>& preferredFocusIndexPath() const { return preferredFocusIndexPath_; }
    const std::optional<std::int64_t>& preferFocusAvatarId() const { return preferFocusAvatarId_; }
    bool editMode() const { return editMode_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<ui::ImageView>& logoImageView() const { return logoImageView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& pageHeader() const { return pageHeader_; }

    // MARK: AnalyticsGTM

    std::optional<std::string> id() const override;
    std::optional<std::string> gTitle() const override;
    std::optional<std::string> canonicalUrl() const override;
    std::optional<std::string> uri() const override;
    // The same text in both modes. The mode shows in the screen view name instead:
    // edit-avatar-sub-profile or choose-avatar-sub-profile.
    std::optional<std::string> screenType() const override { return std::string("Sub Profile"); }
    std::shared_ptr<const JEXConfig> jexConfig() const override;

    // MARK: Grid data source and delegate

    int numberOfSections(ui::CollectionView&) override { return 2; }
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          ui::IndexPath indexPath) override;
    void didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) override;
    std::optional<ui::IndexPath> indexPathForPreferredFocusedView(ui::CollectionView& collectionView) override;
    std::optional<ui::EdgeInsets> insetForSectionAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                                    int section) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                          ui::IndexPath indexPath) override;

private:
    /// The avatar shown at the index path, or none.
    const restkit::Image* avatar(ui::IndexPath indexPath) const;

    std::shared_ptr<ui::ImageView> logoImageView_;
    std::shared_ptr<design::VELTextStyledLabel> pageHeader_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::weak_ptr<SubprofileAvatarListViewControllerDelegate> delegate_;
    std::optional<ui::IndexPath> preferredFocusIndexPath_;
    std::optional<std::int64_t> preferFocusAvatarId_;
    // Section 1 of the grid, in the order of the incoming list. Ids 1 to 4 with 2 tagged
    // "jex4wumbly" and 4 tagged "jex3" give 1, 3 in the standard group and 2, 4 here.
    std::vector<restkit::Image> wumblyAvatars_;
    std::vector<restkit::Image> standardAvatars_;
    bool editMode_ = false;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
