/*
 * Builds an 1100 by 150 entry in two steps and reports when focus lands on its button. The first
 * step places the empty icon container and the create button; the second adds the focus guide,
 * fills the container with the ring and the plus, and styles the button. The second step needs the
 * first, since the ring and the plus are constrained to the container. Later focus updates pass
 * through didUpdateFocus() to the weakly held delegate.
 */
#include "tvOS/Components/Subprofiles/NewSubprofileButtonView.h"

#include "shared/Extensions/ImageLoading.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Layer.h"

namespace orvio {

namespace {

constexpr double kNewEntryWidth = 1100;
// As tall as the focused avatar: the picker stacks the most entries an account allows above its notice.
constexpr double kNewEntryHeight = 150;
constexpr double kNewEntryIconContainer = 130;
constexpr double kNewEntryNameLeading = 190;
constexpr double kNewEntryNameWidth = 620;
constexpr double kNewEntryNameHeight = 90;
constexpr double kNewEntryGuideHeight = 10;
constexpr const char* kNewEntryPlusIcon = "plus/vector";

}  // namespace

NewSubprofileButtonView::NewSubprofileButtonView()
    : iconContainer_(ui::make<ui::View>()),
      createButton_(ui::make<SubprofileSelectButton>()),
      topFocusGuide_(std::make_shared<ui::FocusGuide>()),
      ringView_(ui::make<JEXRingView>()),
      iconImageView_(ui::make<ui::ImageView>()) {}

// Use this instead of making the view directly, and do not call awakeFromNib() again on the
// result: a second run would activate another set of constraints.
std::shared_ptr<NewSubprofileButtonView> NewSubprofileButtonView::create() {
    auto view = ui::make<NewSubprofileButtonView>();
    view->buildLayout();
    view->awakeFromNib();
    return view;
}

void NewSubprofileButtonView::buildLayout() {
    ui::constraints::make(*this, [](ui::constraints::ConstraintMaker& m) {
        m.width().equalTo(kNewEntryWidth);
        m.height().equalTo(kNewEntryHeight);
    });
    // The ring and the plus are decoration; the create button beside them is what takes focus and
    // presses.
    iconContainer_->setUserInteractionEnabled(false);
    addSubview(iconContainer_);
    ui::constraints::make(*iconContainer_, [](ui::constraints::ConstraintMaker& m) {
        // (150 - 130) / 2 = 10, which centres the 130-point ring in a column 150 wide, the width
        // of a focused avatar. The column ends 40 points before the button, which starts at 190.
        m.leading().equalToSuperview().offset((150 - kNewEntryIconContainer) / 2);
        m.centerY().equalToSuperview();
        m.size().equalTo(ui::Size{kNewEntryIconContainer, kNewEntryIconContainer});
    });
    addSubview(createButton_);
    ui::constraints::make(*createButton_, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(kNewEntryNameLeading);
        m.centerY().equalToSuperview();
        m.width().equalTo(kNewEntryNameWidth);
        m.height().equalTo(kNewEntryNameHeight);
    });
}

void NewSubprofileButtonView::awakeFromNib() {
    addLayoutGuide(topFocusGuide_);
    auto entry = anchors();
    auto top = topFocusGuide_->anchors();
    // The guide covers the top 10 of the entry's 150 points. The 90-point button, centred, starts
    // at 30, so the two do not overlap.
    ui::Constraint::activate({
        top.top().constraintEqualTo(entry.top()),
        top.left().constraintEqualTo(entry.left()),
        top.right().constraintEqualTo(entry.right()),
        top.height().constraintEqualToConstant(kNewEntryGuideHeight),
    });

    ringView_->setStrokeWidth(kRingStrokeWidth);
    iconContainer_->addSubview(ringView_);
    ui::constraints::make(*ringView_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });

    loadImagePath(*iconImageView_, kNewEntryPlusIcon);
    // The plus is a template picture: white like the ring around it, not the platform's default tint.
    iconImageView_->setTintColor(ui::Color::white());
    // Added after the ring, so the plus is drawn above it. 70 points centred in 130 leave 30 on
    // each side.
    iconContainer_->addSubview(iconImageView_);
    ui::constraints::make(*iconImageView_, [](ui::constraints::ConstraintMaker& m) {
        m.center().equalToSuperview();
        m.size().equalTo(ui::Size{kIconSize, kIconSize});
    });

    createButton_->setTitle(std::string(kCreateTitle));
    createButton_->setAccessibilityLabel(std::string(kCreateTitle));
    createButton_->setBackgroundColor(ui::Color::clear(), ui::ControlState::normal);
    // The clear title is set for the normal state alone, so colours for other states stay as the
    // button has them. The accessibility label still names the button while its title cannot be
    // seen.
    createButton_->setTitleColor(ui::Color::clear(), ui::ControlState::normal);
}

void NewSubprofileButtonView::didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator&) {
    // Focus leaving the button, or moving elsewhere, is not reported.
    if (context.nextFocusedView.get() != createButton_.get()) return;
    if (auto d = delegate.lock()) d->newSubprofileButtonViewFocused(*this);
}

}  // namespace orvio
