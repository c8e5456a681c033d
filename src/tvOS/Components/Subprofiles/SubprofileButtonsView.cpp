/*
 * Builds a profile's entry, fills it with a name and an avatar, and reshapes it as focus moves.
 * create() lays out the parts and keeps the avatar's width and height constraints; configure()
 * then sets the contents and the unfocused look. On a focus update didUpdateFocus() changes those
 * two constraints, queues the animations that show the new size and fade the edit button, and
 * tells the delegate when one of the two buttons gained focus. The constraints exist only after
 * buildLayout(), so an entry made without create() cannot handle focus.
 */
#include "tvOS/Components/Subprofiles/SubprofileButtonsView.h"

#include <vector>

#include "dispatch/Queue.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Layer.h"

namespace orvio {

namespace {

// The entry's layout: avatar at the leading edge, the name button after the largest avatar, the edit button
// after the name button, all centred vertically.
constexpr double kEntryWidth = 1100;
// As tall as the focused avatar: the picker stacks the most entries an account allows above its notice.
constexpr double kEntryHeight = 150;
// The parts fit the width of 1100: 190 + 620 reaches 810, the gap of 24 brings the edit button to
// 834, and its 66 points end at 900. The name starts 40 points after an avatar at its largest,
// 150, so the growth does not touch it.
constexpr double kEntryNameLeading = 190;
constexpr double kEntryNameWidth = 620;
constexpr double kEntryNameHeight = 90;
constexpr double kEntryEditGap = 24;
constexpr double kEntryEditSize = 66;

// Queued on the main queue, so the announcement goes out after the block that asks for it has
// finished, not in the middle of it.
void postEntryLayoutChanged() {
    dispatch::Queue::main().async([] { ui::Accessibility::post(ui::AccessibilityNotification::layoutChanged); });
}

}  // namespace

// Gives the button its two looks through per-state images, so a focus change needs no code here. A
// picture that cannot be found is skipped and the rest of the set-up still runs.
void PencilEditButton::setUp() {
    ui::Button::setUp();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    setBackgroundColor(ui::Color::clear());
    if (imageView()) imageView()->setContentMode(ui::ContentMode::scaleAspectFit);
    if (auto pencil = ui::Image::named(kImageName)) {
        setImage(pencil->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate), ui::ControlState::normal);
        setImage(pencil->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal), ui::ControlState::focused);
    }
    // The dark pencil alone would not show on the picker's dark ground: focused, it lies on a light platter.
    if (auto platter = ui::Image::named(kFocusedPlatterName)) {
        setBackgroundImage(platter->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal),
                           ui::ControlState::focused);
    }
    setTintColor(ui::Color::white());
    // Half of the 66-point size the entry gives this button, which makes it round; change it
    // together with kEntryEditSize.
    layer().setCornerRadius(33);
    setAccessibilityLabel(std::string("Edit Profile"));
}

SubprofileButtonsView::SubprofileButtonsView()
    : avatarImageView_(ui::make<ui::ImageView>()),
      selectButton_(ui::make<SubprofileSelectButton>()),
      editButton_(ui::make<PencilEditButton>()),
      topFocusGuide_(std::make_shared<ui::FocusGuide>()),
      bottomFocusGuide_(std::make_shared<ui::FocusGuide>()) {}

std::shared_ptr<SubprofileButtonsView> SubprofileButtonsView::create() {
    auto view = ui::make<SubprofileButtonsView>();
    view->buildLayout();
    view->awakeFromNib();
    return view;
}

void SubprofileButtonsView::buildLayout() {
    ui::constraints::make(*this, [](ui::constraints::ConstraintMaker& m) {
        m.width().equalTo(kEntryWidth);
        m.height().equalTo(kEntryHeight);
    });
    avatarImageView_->setClipsToBounds(true);
    avatarImageView_->setContentMode(ui::ContentMode::scaleAspectFill);
    addSubview(avatarImageView_);
    ui::constraints::make(*avatarImageView_, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview();
        m.centerY().equalToSuperview();
    });
    auto avatarAnchors = avatarImageView_->anchors();
    // Kept as members, unlike the other constraints, because didUpdateFocus() changes their
    // constants. Both start at 130.
    avatarImageWidthConstraint_ = avatarAnchors.width().constraintEqualToConstant(kNormalAvatarWidth);
    avatarImageHeightConstraint_ = avatarAnchors.height().constraintEqualToConstant(kNormalAvatarWidth);
    ui::Constraint::activate({avatarImageWidthConstraint_, avatarImageHeightConstraint_});

    addSubview(selectButton_);
    ui::constraints::make(*selectButton_, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(kEntryNameLeading);
        m.centerY().equalToSuperview();
        m.width().equalTo(kEntryNameWidth);
        m.height().equalTo(kEntryNameHeight);
    });
    addSubview(editButton_);
    auto select = selectButton_;
    ui::constraints::make(*editButton_, [select](ui::constraints::ConstraintMaker& m) {
        m.leading().equalTo(select->anchors().trailing()).offset(kEntryEditGap);
        m.centerY().equalToSuperview();
        m.size().equalTo(ui::Size{kEntryEditSize, kEntryEditSize});
    });
}

void SubprofileButtonsView::awakeFromNib() {
    auto entry = anchors();
    // The guides join the entry before the constraints that tie them to its edges are activated.
    for (const auto& guide : {topFocusGuide_, bottomFocusGuide_}) addLayoutGuide(guide);
    auto top = topFocusGuide_->anchors();
    auto bottom = bottomFocusGuide_->anchors();
    ui::Constraint::activate({
        top.top().constraintEqualTo(entry.top()),
        top.left().constraintEqualTo(entry.left()),
        top.right().constraintEqualTo(entry.right()),
        top.height().constraintEqualToConstant(kFocusGuideHeight),
        bottom.bottom().constraintEqualTo(entry.bottom()),
        bottom.left().constraintEqualTo(entry.left()),
        bottom.right().constraintEqualTo(entry.right()),
        bottom.height().constraintEqualToConstant(kFocusGuideHeight),
    });
}

// Expects an entry made by create(), and sets the look of one without focus: a hidden edit button
// and a corner radius of 65, half the starting width of 130.
void SubprofileButtonsView::configure(const std::string& name, const std::optional<std::string>& avatarImagePath,
                                      const std::optional<std::string>& avatarAccessibilityText) {
    avatarImageView_->layer().setCornerRadius(kNormalAvatarWidth / 2);
    if (avatarImagePath) {
        // Requested at the focused width, so the same picture serves both sizes and growing needs
        // no second load.
        loadImagePath(*avatarImageView_,
                      resizedImagePath(*avatarImagePath, static_cast<std::int64_t>(kFocusedAvatarWidth)));
    } else {
        avatarImageView_->setBackgroundColor(ui::Color::gray());
    }
    selectButton_->setTitle(name);

    // Joined with a bare comma: the name "Sam" and the text "Fox" give "Sam,Fox image". Without an
    // avatar text the second part is just " image", giving "Sam, image"; without a title the label
    // is the image part alone.
    std::vector<std::string> parts;
    if (selectButton_->title()) parts.push_back(*selectButton_->title());
    parts.push_back(avatarAccessibilityText.value_or("") + " image");
    std::string label;
    for (std::size_t i = 0; i < parts.size(); ++i) label += (i ? "," : "") + parts[i];
    selectButton_->setAccessibilityLabel(label);

    // Transparent, not removed: didUpdateFocus() fades it in when focus reaches the name button.
    editButton_->setAlpha(0);
    editButton_->setAccessibilityLabel(std::string("Edit Profile"));
}

double SubprofileButtonsView::avatarWidth(unsigned state) {
    return state == ui::ControlState::focused ? kFocusedAvatarWidth : kNormalAvatarWidth;
}

double SubprofileButtonsView::avatarWidthConstant() const {
    return avatarImageWidthConstraint_->constant();
}

// Takes three decisions in turn: the avatar's size, the edit button's visibility, and whether to
// tell the delegate.
void SubprofileButtonsView::didUpdateFocus(const ui::FocusUpdateContext& context,
                                           ui::FocusAnimationCoordinator& coordinator) {
    const ui::View* next = context.nextFocusedView.get();
    const ui::View* previous = context.previouslyFocusedView.get();
    const ui::View* name = selectButton_.get();
    const ui::View* edit = editButton_.get();
    // The coordinator holds the animation blocks, so they take a weak reference and do nothing to
    // an entry that is gone by the time they run.
    std::weak_ptr<SubprofileButtonsView> weak = self<SubprofileButtonsView>();

    if (next == name || previous == name || previous == edit) {
        // Asks both buttons, so a move from the name to the edit button keeps the width at 150,
        // while a move from either one to another entry gives 130.
        const bool entryFocused = selectButton_->isFocused() || editButton_->isFocused();
        const double width = avatarWidth(entryFocused ? ui::ControlState::focused : ui::ControlState::normal);
        // The new constants take effect in layoutIfNeeded() inside the animation, which is what
        // makes the resize animated. The radius changes in the same block, to 75 or 65, so the
        // avatar ends up round at its new size.
        avatarImageWidthConstraint_->setConstant(width);
        avatarImageHeightConstraint_->setConstant(width);
        coordinator.addCoordinatedAnimations([weak, width] {
            auto entry = weak.lock();
            if (!entry) return;
            entry->layoutIfNeeded();
            entry->avatarImageView_->layer().setCornerRadius(width / 2);
        });
    }
    // Focus on the edit button matches neither branch, so the button keeps the opacity it got when
    // the name button was focused. Any other target, including no view at all, fades it out.
    if (next == name) {
        coordinator.addCoordinatedAnimations([weak] {
            if (auto entry = weak.lock()) entry->editButton_->setAlpha(1);
            postEntryLayoutChanged();
        });
    } else if (next != edit) {
        coordinator.addCoordinatedAnimations([weak] {
            if (auto entry = weak.lock()) entry->editButton_->setAlpha(0);
            postEntryLayoutChanged();
        });
    }
    // Moving between the entry's two buttons reports again, so the delegate has to accept repeated
    // calls for the same entry.
    if (next == name || next == edit) {
        if (auto d = delegate.lock()) d->subprofileButtonsViewFocused(*this);
    }
}

}  // namespace orvio
