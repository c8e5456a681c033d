#pragma once
// The who's-watching picker's last entry when another profile may be created: a white ring with a plus icon and
// the create button (a SubprofileSelectButton titled "Create a new profile", whose title is invisible until the
// picker marks it as selected). Focus landing on the create button is reported to the delegate. A 10-point focus
// guide along the top edge is pointed at the entry above by the picker.
//
// The layout ("NewSubprofileButtonView") is built by `create()`, which then runs `awakeFromNib()`. Main thread only.
#include <memory>
#include <string>

#include "shared/Components/RingView/JEXRingView.h"
#include "tvOS/Components/Subprofiles/SubprofileSelectButton.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class NewSubprofileButtonView;

class NewSubprofileButtonViewDelegate {
public:
    virtual ~NewSubprofileButtonViewDelegate() = default;
    /// Focus has just landed on the create button.
    virtual void newSubprofileButtonViewFocused(NewSubprofileButtonView& view) = 0;
};

class NewSubprofileButtonView : public ui::View {
public:
    static constexpr const char* kLayoutName = "NewSubprofileButtonView";
    static constexpr const char* kCreateTitle = "Create a new profile";
    static constexpr double kRingStrokeWidth = 4;
    static constexpr double kIconSize = 70;

    /// The parts only; nothing is configured until `awakeFromNib()`.
    NewSubprofileButtonView();
    static std::shared_ptr<NewSubprofileButtonView> create();
    std::string typeName() const override { return "NewSubprofileButtonView"; }
    void awakeFromNib();

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;

    std::weak_ptr<NewSubprofileButtonViewDelegate> delegate;
    const std::shared_ptr<ui::View>& iconContainer() const { return iconContainer_; }
    const std::shared_ptr<SubprofileSelectButton>& createButton() const { return createButton_; }
    const std::shared_ptr<ui::FocusGuide>& topFocusGuide() const { return topFocusGuide_; }
    const std::shared_ptr<JEXRingView>& ringView() const { return ringView_; }
    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }

private:
    void buildLayout();

    std::shared_ptr<ui::View> iconContainer_;
    std::shared_ptr<SubprofileSelectButton> createButton_;
    std::shared_ptr<ui::FocusGuide> topFocusGuide_;
    std::shared_ptr<JEXRingView> ringView_;
    std::shared_ptr<ui::ImageView> iconImageView_;
};

}  // namespace orvio
