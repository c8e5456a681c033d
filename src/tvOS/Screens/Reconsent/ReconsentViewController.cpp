/*
 * Builds the consent page in code and runs its scrolling, focus and busy state. setUp creates the
 * arrows and the focus guide, then viewDidLoad calls layOut for the other controls and wires,
 * fills and styles them all. Once the page appears, refreshScrollControls compares the text with
 * its frame and shows or hides everything that serves scrolling. After that, taps go to the weakly
 * held delegate, arrow taps move the text, and scroll callbacks update the fades.
 */
#include "tvOS/Screens/Reconsent/ReconsentViewController.h"

#include <algorithm>

#include "analytics/Core/ScreenEvents/ScreenEventContext.h"
#include "design-system/JEXFontLoader/ResourceBundle.h"
#include "design-system/common/Assets/VELImageAsset.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/GestureRecognizer.h"

namespace orvio {

namespace {

/// The text style of the summary and the details.
ui::AttributedString reconsentText(const std::string& text) {
    return attributedString(text, design::JEXFontName::sansRegular, ui::Color::white(), 24, 36);
}

/// A design-system icon; none when its resource bundle is not installed.
std::optional<ui::Image> reconsentIcon(const std::string& name) {
    auto bundle = design::findResourceBundle("VELComponents_VELComponents");
    if (!bundle) return std::nullopt;
    return ui::Image::named(name, *bundle);
}

std::shared_ptr<ui::Label> reconsentLabel(ui::Rect frame, const std::string& text, double size) {
    auto label = ui::make<ui::Label>(frame);
    label->setText(text);
    label->setTextColor(ui::Color::white());
    label->setFont(fontIntervalSansProBold(size));
    return label;
}

}  // namespace

// The fallback emitter is looked up once, here, so the screen event and the coordinator's user
// events go through the same one.
ReconsentViewController::ReconsentViewController(std::shared_ptr<ReconsentViewModel> viewModel,
                                                 std::optional<analytics::AnalyticsEmitter> emitter)
    : viewModel_(std::move(viewModel)), emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

// Must run before viewDidLoad, which uses these three objects without a null check.
void ReconsentViewController::setUp() {
    ui::ViewController::setUp();
    downButton_ = ui::make<ImageButton>();
    upButton_ = ui::make<ImageButton>();
    focusGuide_ = std::make_shared<ui::FocusGuide>();
}

void ReconsentViewController::layOut() {
    // What the screen's interface definition holds: the summary side on the left of the vertical divider, the
    // details with their fades, divider and arrows on the right.
    auto root = view();
    root->setBackgroundColor(orvioDarkCharcoal());
    changesSummaryHeadingLabel_ = reconsentLabel({{106, 120}, {740, 60}}, kSummaryHeading, 48);
    changesSummaryLabel_ = ui::make<ui::Label>(ui::Rect{{106, 210}, {740, 560}});
    changesSummaryLabel_->setNumberOfLines(0);
    agreeButton_ = ui::make<ui::Button>();
    agreeButton_->setFrame({{106, 820}, {360, 80}});
    agreeButton_->setTitle(std::string(kAgreeTitle));
    unlinkButton_ = ui::make<ui::Button>();
    unlinkButton_->setFrame({{486, 820}, {360, 80}});
    unlinkButton_->setTitle(std::string(kUnlinkTitle));
    verticalDivider_ = ui::make<ui::View>(ui::Rect{{900, 120}, {2, 840}});
    verticalDivider_->setBackgroundColor(orvioWhite20());
    changesDetailHeadingLabel_ = reconsentLabel({{960, 120}, {860, 60}}, kDetailHeading, 38);
    changesDetailTextView_ = ui::make<ui::TextView>(ui::Rect{{960, 210}, {760, 640}});
    horizontalDivider_ = ui::make<ui::View>(ui::Rect{{960, 870}, {860, 2}});
    horizontalDivider_->setBackgroundColor(orvioWhite20());
    // Both fades lie inside the text frame, which spans y 210 to 850: the top one covers 210 to
    // 270, the bottom one 790 to 850.
    topFade_ = ui::make<JEXGradientView>(ui::Rect{{960, 210}, {760, 60}});
    bottomFade_ = ui::make<JEXGradientView>(ui::Rect{{960, 790}, {760, 60}});
    scrollButtonStackView_ = ui::make<ui::StackView>();
    scrollButtonStackView_->setFrame({{1740, 210}, {80, 180}});
    scrollButtonStackView_->setAxis(ui::LayoutAxis::vertical);
    scrollButtonStackView_->setSpacing(20);
    // Order matters: the fades come after the text view so that they are drawn over it.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             changesSummaryHeadingLabel_, changesSummaryLabel_, agreeButton_, unlinkButton_, verticalDivider_,
             changesDetailHeadingLabel_, changesDetailTextView_, topFade_, bottomFade_, horizontalDivider_,
             scrollButtonStackView_})
        root->addSubview(v);
}

void ReconsentViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    layOut();
    auto root = view();
    // The controls belong to this controller and keep their handlers, so a strong capture would
    // form a cycle and the page would never be freed.
    std::weak_ptr<ReconsentViewController> weak = self<ReconsentViewController>();
    // Wraps a member function as a control handler that does nothing once the controller has gone.
    auto on = [weak](void (ReconsentViewController::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto me = weak.lock()) ((*me).*action)();
        };
    };
    agreeButton_->addAction(ui::ControlEvent::primaryActionTriggered, "didTapAgreeButton",
                            on(&ReconsentViewController::didTapAgreeButton));
    unlinkButton_->addAction(ui::ControlEvent::primaryActionTriggered, "didTapUnlinkButton",
                             on(&ReconsentViewController::didTapUnlinkButton));

    downButton_->addAction(ui::ControlEvent::primaryActionTriggered, "didTapDownButton",
                           on(&ReconsentViewController::didTapDownButton));
    downButton_->setAccessibilityLabel("Scroll down");
    downButton_->setImage(reconsentIcon(design::VELImageAsset::ArrowDown::vector().name));
    scrollButtonStackView_->addArrangedSubview(downButton_);
    // Both arrows stay hidden until viewDidAppear has measured the text.
    downButton_->setHidden(true);
    upButton_->addAction(ui::ControlEvent::primaryActionTriggered, "didTapUpButton",
                         on(&ReconsentViewController::didTapUpButton));
    upButton_->setAccessibilityLabel("Scroll up");
    upButton_->setImage(reconsentIcon(design::VELImageAsset::ArrowUp::vector().name));
    scrollButtonStackView_->addArrangedSubview(upButton_);
    upButton_->setHidden(true);

    root->addLayoutGuide(focusGuide_);
    // The guide fills the strip of the vertical divider, between the answer buttons on the left
    // and the arrows on the right, to carry focus across the gap. didUpdateFocus picks its target.
    ui::Constraint::activate({
        focusGuide_->anchors().left().constraintEqualTo(verticalDivider_->leftAnchor()),
        focusGuide_->anchors().right().constraintEqualTo(verticalDivider_->rightAnchor()),
        focusGuide_->anchors().top().constraintEqualTo(verticalDivider_->topAnchor()),
        focusGuide_->anchors().bottom().constraintEqualTo(verticalDivider_->bottomAnchor()),
    });

    changesSummaryLabel_->setAttributedText(reconsentText(viewModel_->consentMessage()));
    changesDetailTextView_->setTextContainerInset({0, 0, 40, 0});
    changesDetailTextView_->setLineFragmentPadding(0);
    changesDetailTextView_->setDelegate(
        std::static_pointer_cast<ui::ScrollViewDelegate>(self<ReconsentViewController>()));
    if (auto changes = viewModel_->whatsChanged())
        changesDetailTextView_->setAttributedText(reconsentText(*changes));
    else
        changesDetailTextView_->setAttributedText(std::nullopt);

    // Each fade runs between the page's background colour and the same colour fully transparent,
    // so text seems to vanish into the page. This relies on layOut having set the background. The
    // top fade starts invisible because the text starts at its beginning.
    if (auto background = root->backgroundColor()) {
        topFade_->setAlpha(0);
        topFade_->setColors({*background, background->withAlpha(0)});
        bottomFade_->setColors({background->withAlpha(0), *background});
    }

    root->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        std::vector<ui::PressType>{ui::PressType::menu}, [](ui::TapGestureRecognizer&) {}));  // answer to leave

    // Accessibility order: the summary and both answers first, then the details, with down before
    // up.
    std::vector<std::shared_ptr<ui::View>> elements;
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             changesSummaryHeadingLabel_, changesSummaryLabel_, agreeButton_, unlinkButton_, changesDetailHeadingLabel_,
             changesDetailTextView_, downButton_, upButton_})
        if (v) elements.push_back(v);
    root->setAccessibilityElements(elements);

    // Sent from viewDidLoad, so showing the same loaded page again does not send another event.
    if (auto context = viewModel_->screenAnalyticsContext())
        analytics::emitScreenViewEvent(emitter_, *context, std::nullopt);
}

void ReconsentViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    refreshScrollControls();
}

// Text exactly as tall as its frame counts as fitting: with a height of 640, content of 640 hides
// the controls and 641 shows them. The guide is switched off together with the arrows, since it
// would otherwise lead focus to a hidden button.
void ReconsentViewController::refreshScrollControls() {
    auto& text = *changesDetailTextView_;
    const bool scrolls = text.contentSize().height > text.bounds().size.height;
    downButton_->setHidden(!scrolls);
    upButton_->setHidden(!scrolls);
    horizontalDivider_->setHidden(!scrolls);
    focusGuide_->setEnabled(scrolls);
    topFade_->setHidden(!scrolls);
    bottomFade_->setHidden(!scrolls);
}

// The delegate is held weakly because the coordinator owns this page; when it has gone, the tap
// has no effect.
void ReconsentViewController::didTapAgreeButton() {
    if (auto d = delegate()) d->didSelectAgree();
}

void ReconsentViewController::didTapUnlinkButton() {
    if (auto d = delegate()) d->didSelectUnlink();
}

// Moves by scrollButtonDelta but stops where the last line meets the bottom of the frame. With
// content 1000 high in a frame of 640, last is 360, so the offset goes 0, 320, 360. The arrow
// shows only when the text overflows, which keeps last above zero.
void ReconsentViewController::didTapDownButton() {
    auto& text = *changesDetailTextView_;
    const double last = text.contentSize().height - text.bounds().size.height;
    text.setContentOffset({0, std::min(text.contentOffset().y + scrollButtonDelta, last)}, true);
}

// The same step upwards, held at zero: 360, 40, 0.
void ReconsentViewController::didTapUpButton() {
    auto& text = *changesDetailTextView_;
    text.setContentOffset({0, std::max(text.contentOffset().y - scrollButtonDelta, 0.0)}, true);
}

// Shows a fade only on a side where text is cut off. With content 1000 high in a frame of 640,
// offset 0 shows the bottom fade alone, 100 shows both, and 360 leaves nothing below and shows the
// top one alone.
void ReconsentViewController::scrollViewDidScroll() {
    auto& text = *changesDetailTextView_;
    const double y = text.contentOffset().y;
    const double below = text.contentSize().height - (y + text.bounds().size.height);
    auto top = topFade_;
    auto bottom = bottomFade_;
    // The block takes the fades and numbers by value, so it does not depend on this controller
    // staying alive.
    ui::animate(0.1, [top, bottom, y, below] {
        top->setAlpha(y > 0 ? 1 : 0);
        bottom->setAlpha(below > 0 ? 1 : 0);
    });
}

// The agree button is null until layOut has run; until then no preference is given.
std::vector<std::shared_ptr<ui::FocusEnvironment>> ReconsentViewController::preferredFocusEnvironments() const {
    if (!agreeButton_) return {};
    return {agreeButton_};
}

// Points the guide at the opposite side: from the agree button it leads to the down arrow, and
// from the down arrow back to agree. Focus on other items, such as the unlink button or the up
// arrow, leaves the last target in place.
void ReconsentViewController::didUpdateFocus(const ui::FocusUpdateContext& context,
                                             ui::FocusAnimationCoordinator& coordinator) {
    ui::ViewController::didUpdateFocus(context, coordinator);
    const auto next = context.nextFocusedItem();
    if (next && next == downButton_)
        focusGuide_->setPreferredFocusEnvironments({agreeButton_});
    else if (next && next == agreeButton_)
        focusGuide_->setPreferredFocusEnvironments({downButton_});
}

// Blocking the root view blocks the buttons in it, so an answer cannot be given twice while a
// request runs. Calls are not counted: a single false ends the busy state however many times true
// was passed.
void ReconsentViewController::displaySpinner(bool shouldDisplay) {
    view()->setUserInteractionEnabled(!shouldDisplay);
    // Created on the first call and reused afterwards. Being added after layOut's views, it sits
    // above them.
    if (!activityIndicatorView_) {
        activityIndicatorView_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large);
        activityIndicatorView_->setColor(ui::Color::white());
        activityIndicatorView_->setHidesWhenStopped(true);
        view()->addSubview(activityIndicatorView_);
        activityIndicatorView_->setCenter(view()->bounds().center());
    }
    if (shouldDisplay)
        activityIndicatorView_->startAnimating();
    else
        activityIndicatorView_->stopAnimating();
}

// The check follows the base call: while something such as an alert is still presented over this
// page, the delegate is not told, because the coordinator answers that call by asking for its own
// dismissal.
void ReconsentViewController::dismiss(bool animated, std::function<void()> completion) {
    ui::ViewController::dismiss(animated, std::move(completion));
    if (!presentedViewController()) {
        if (auto d = delegate()) d->didDismissViewController(*this);
    }
}

}  // namespace orvio
