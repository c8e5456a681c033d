/*
 * Runs a one-second countdown over a proposed next item and answers the proposal once, by
 * accepting or rejecting it. Loading the view places the panel, wires the buttons and starts the
 * timer; appearing copies the proposal's title, picture and description into the panel. Ticks,
 * buttons and the Menu press all end in `didAccept` or `didReject`, which stop the timer before
 * dismissing. `videoCountdownTime` is read once, at load, so it must be set before that.
 */
#include "tvOS/Screens/Player/UpNextContent/JEXUpNextContentViewController.h"

#include <cmath>
#include <string>

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

// The panel exists from construction on, so the other methods and `upNextInfo()` can use it
// without a null check, even before the view loads.
JEXUpNextContentViewController::JEXUpNextContentViewController() : upNextInfo_(JEXUpNextInfo::create()) {}

JEXUpNextContentViewController::~JEXUpNextContentViewController() {
    invalidateTimer();
    upNextInfo_->removeFromSuperview();
}

void JEXUpNextContentViewController::viewDidLoad() {
    media::ContentProposalViewController::viewDidLoad();
    view()->addSubview(upNextInfo_);
    ui::constraints::make(*upNextInfo_, [](ui::constraints::ConstraintMaker& m) {
        m.height().equalTo(450.0);
        m.leading().equalToSuperview();
        m.trailing().equalToSuperview();
        m.bottom().equalToSuperview();
    });
    // The actions are kept by buttons inside a panel this controller owns, so they hold it weakly
    // to avoid a cycle.
    auto weak = std::weak_ptr<JEXUpNextContentViewController>(self<JEXUpNextContentViewController>());
    upNextInfo_->playNextButton->setTitle(std::string(kPlayNextTitle));
    upNextInfo_->playNextButton->addAction(ui::ControlEvent::primaryActionTriggered, "didTapPlayNext",
                                           [weak](ui::Control&) {
                                               if (auto s = weak.lock()) s->didAccept();
                                           });
    upNextInfo_->returnToButton->setTitle(std::string(kExitVideoTitle));
    upNextInfo_->returnToButton->addAction(ui::ControlEvent::primaryActionTriggered, "didTapReturn",
                                           [weak](ui::Control&) {
                                               if (auto s = weak.lock()) s->didReject();
                                           });
    // The order matters: this sets `timeRemaining_`, which the label then prints. Passing false
    // shows the full starting value without using up a second.
    configureTimer();
    updateStartsInLabel(false);
}

void JEXUpNextContentViewController::viewWillAppear(bool animated) {
    media::ContentProposalViewController::viewWillAppear(animated);
    updateInfo();
}

void JEXUpNextContentViewController::viewWillDisappear(bool animated) {
    media::ContentProposalViewController::viewWillDisappear(animated);
    invalidateTimer();
}

void JEXUpNextContentViewController::configureTimer() {
    timeRemaining_ = videoCountdownTime + 5;
    auto weak = std::weak_ptr<JEXUpNextContentViewController>(self<JEXUpNextContentViewController>());
    // The controller owns the timer, so the tick refers back weakly and does nothing once the
    // controller has gone.
    countdownTimer_ = dispatch::Timer::scheduled(1.0, true, [weak](dispatch::Timer&) {
        if (auto s = weak.lock()) s->updateStartsInLabel(true);
    });
}

void JEXUpNextContentViewController::updateStartsInLabel(bool updateTime) {
    // The clamp makes the test against exactly 0 below reliable for fractions and negatives. A
    // media time of 12.6 starts at 17.6 and shows 17; after 17 ticks about 0.6 is left and shows
    // as 0, and the 18th tick clamps to 0 and accepts.
    if (updateTime) timeRemaining_ = std::max(0.0, timeRemaining_ - 1);
    // A value that is not a finite number shows as 0 rather than an undefined conversion.
    const double whole = std::isfinite(timeRemaining_) ? std::trunc(timeRemaining_) : 0.0;
    const std::string count = std::to_string(static_cast<long long>(whole));
    orvioText(*upNextInfo_->startsInLabel, TextStyleItem{"Next episode starts in " + count + " seconds",
                                                         design::VELTextStyleName::headlineMedium, orvioWhite()});
    // Comes after the text is set, so the line already reads 0 when the proposal is dismissed.
    if (timeRemaining_ == 0) didAccept();
}

void JEXUpNextContentViewController::updateInfo() {
    const auto& proposal = contentProposal();
    if (!proposal) return;
    // The pointer form of `any_cast` gives null for an empty or differently typed preview instead
    // of throwing, and the picture is then cleared.
    const auto* image = std::any_cast<ui::Image>(&proposal->previewImage());
    upNextInfo_->imageView->setImage(image ? std::optional<ui::Image>(*image) : std::nullopt);
    orvioText(*upNextInfo_->titleLabel,
              TextStyleItem{proposal->title(), design::VELTextStyleName::bodyBold, orvioWhite()});
    for (const auto& item : proposal->metadata()) {
        if (item.identifier != media::MetadataIdentifier::Description) continue;
        if (const auto* text = std::get_if<std::string>(&item.value))
            orvioText(*upNextInfo_->descriptionLabel,
                      TextStyleItem{*text, design::VELTextStyleName::body, orvioWhite()});
        // Only the first description item counts. If its value is not text the label is left as it
        // was, and later items are not tried.
        break;
    }
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXUpNextContentViewController::preferredFocusEnvironments() const {
    return {upNextInfo_->playNextButton};
}

bool JEXUpNextContentViewController::shouldUpdateFocus(const ui::FocusUpdateContext& context) {
    const auto& next = context.nextFocusedView;
    // Refusing every other target, including none, leaves focus where it is, so it can't move out
    // of the panel.
    return next && (next == upNextInfo_->playNextButton || next == upNextInfo_->returnToButton);
}

void JEXUpNextContentViewController::pressesBegan(const ui::Press& press) {
    if (press.type == ui::PressType::menu) {
        // Menu is handled here in full and not passed on, so the base class doesn't also act on
        // the same press.
        didReject();
        return;
    }
    media::ContentProposalViewController::pressesBegan(press);
}

void JEXUpNextContentViewController::didAccept() {
    // Stopping first means that no tick can answer again while the dismissal is under way.
    invalidateTimer();
    dismissContentProposal(media::ContentProposalAction::Accept, true, {});
}

void JEXUpNextContentViewController::didReject() {
    invalidateTimer();
    dismissContentProposal(media::ContentProposalAction::Reject, true, {});
}

void JEXUpNextContentViewController::invalidateTimer() {
    if (countdownTimer_) countdownTimer_->invalidate();
    // Emptying the optional makes `isCounting()` false and lets this run repeatedly, as when an
    // answer is followed by `viewWillDisappear` and the destructor.
    countdownTimer_.reset();
}

}  // namespace orvio
