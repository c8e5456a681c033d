#pragma once
// The who's-watching picker's entry of one profile: a circular avatar, the name button (a SubprofileSelectButton)
// and an edit button with a pencil (PencilEditButton). The edit button shows only while focus is on the name
// button or on itself, and the avatar grows from 130 to 150 points wide meanwhile. Focus landing on either button
// is reported to the delegate (the picker), which marks the entry as selected. Two 10-point focus guides along the
// top and bottom edges are pointed at the neighbouring entries by the picker.
//
// The entry's layout ("SubprofileButtonsView") is built by `create()`, which then runs `awakeFromNib()`; the
// initialisers only make the parts. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "tvOS/Components/Subprofiles/SubprofileSelectButton.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class SubprofileButtonsView;

class SubprofileButtonsViewDelegate {
public:
    virtual ~SubprofileButtonsViewDelegate() = default;
    /// Focus has just landed on the entry's name button or edit button.
    virtual void subprofileButtonsViewFocused(SubprofileButtonsView& view) = 0;
};

/// The entry's edit button: a pencil drawn in the tint colour (white) while unfocused; while focused, in its own
/// colours (dark) on a light disc, the platter a focused control shows on the platform, as round as the button's
/// corner radius; accessibility label "Edit Profile".
class PencilEditButton : public ui::Button {
public:
    static constexpr const char* kImageName = "penciledit";
    /// The focused background: a light disc as wide as the button.
    static constexpr const char* kFocusedPlatterName = "penciledit-platter";
    PencilEditButton() : ui::Button(ui::ButtonType::custom) {}
    void setUp() override;
    std::string typeName() const override { return "PencilEditButton"; }
};

class SubprofileButtonsView : public ui::View {
public:
    static constexpr const char* kLayoutName = "SubprofileButtonsView";
    static constexpr double kNormalAvatarWidth = 130;
    static constexpr double kFocusedAvatarWidth = 150;
    static constexpr double kFocusGuideHeight = 10;

    /// The parts only; nothing is configured until `awakeFromNib()`.
    SubprofileButtonsView();
    /// A new entry from its layout, awoken.
    static std::shared_ptr<SubprofileButtonsView> create();
    std::string typeName() const override { return "SubprofileButtonsView"; }
    /// Adds the two focus guides.
    void awakeFromNib();

    /// Fills the entry: the avatar (requested 150 points wide, times the screen scale; a grey circle without a
    /// path), the name, the accessibility label "<name>,<avatar text> image", and hides the edit button.
    void configure(const std::string& name, const std::optional<std::string>& avatarImagePath,
                   const std::optional<std::string>& avatarAccessibilityText);

    /// 150 for the exactly focused state, 130 for any other.
    static double avatarWidth(unsigned state);

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;

    std::weak_ptr<SubprofileButtonsViewDelegate> delegate;
    const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<SubprofileSelectButton>& selectButton() const { return selectButton_; }
    const std::shared_ptr<PencilEditButton>& editButton() const { return editButton_; }
    const std::shared_ptr<ui::FocusGuide>& topFocusGuide() const { return topFocusGuide_; }
    const std::shared_ptr<ui::FocusGuide>& bottomFocusGuide() const { return bottomFocusGuide_; }
    /// The avatar's width as constrained now.
    double avatarWidthConstant() const;

private:
    void buildLayout();

    std::shared_ptr<ui::ImageView> avatarImageView_;
    std::shared_ptr<SubprofileSelectButton> selectButton_;
    std::shared_ptr<PencilEditButton> editButton_;
    std::shared_ptr<ui::Constraint> avatarImageWidthConstraint_;
    /// Keeps the avatar square: follows the width.
    std::shared_ptr<ui::Constraint> avatarImageHeightConstraint_;
    std::shared_ptr<ui::FocusGuide> topFocusGuide_;
    std::shared_ptr<ui::FocusGuide> bottomFocusGuide_;
};

}  // namespace orvio
