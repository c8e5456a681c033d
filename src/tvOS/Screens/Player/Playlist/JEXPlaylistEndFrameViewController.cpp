/*
 * Builds the end-of-playlist proposal and turns a button press into a recorded choice, an accept
 * and an analytics event. The constructor creates the views, and viewDidLoad arranges them, starts
 * the picture loop and connects the buttons. The three buttons share one path through `choose`,
 * which stores the choice before it dismisses the proposal, so whoever handles the accept can
 * already read it. Menu takes a separate path that rejects and leaves the stored choice alone. The
 * layout is a vertical chain from backdrop to message to button row, so moving the backdrop moves
 * everything below it.
 */
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameViewController.h"

#include <cstdio>
#include <map>

#include "design-system/common/Assets/VELImageAsset.h"
#include "shared/Analytics/AppAnalyticsEmitterExtensions.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/SafeCollections.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

namespace {

constexpr double kEndFrameBackgroundSide = 410;
constexpr double kEndFrameAnimationSide = 379;
constexpr double kEndFrameAnimationOffset = 40;
constexpr double kEndFrameMessageTop = 57;
constexpr double kEndFrameButtonSpacing = 22;
// Equal to the pill's minimum width and fixed height, so the pill fills its button exactly. A
// smaller width here would conflict with the 380 minimum unless the button is also given an exact
// width.
constexpr ui::Size kEndFrameButtonSize{380, 72};

}  // namespace

// A null configuration is replaced by the shared one here because emitUnstructuredEvent
// dereferences `jexConfig_` without a check. The views are made now rather than in viewDidLoad, so
// the accessors return real objects even before the view is loaded.
JEXPlaylistEndFrameViewController::JEXPlaylistEndFrameViewController(std::shared_ptr<const JEXConfigProvider> jexConfig,
                                                                     analytics::AnalyticsEmitter emitter)
    : jexConfig_(jexConfig ? std::move(jexConfig) : std::shared_ptr<const JEXConfigProvider>(JEXConfig::shared())),
      emitter_(std::move(emitter)),
      animationImageView_(ui::make<ui::ImageView>()),
      animationBackground_(ui::make<ui::ImageView>()),
      homeButton_(ui::make<JEXPlaylistEndFrameButton>()),
      playAgainButton_(ui::make<JEXPlaylistEndFrameButton>()),
      playNextPlaylist_(ui::make<JEXPlaylistEndFrameButton>()),
      messageLabel_(ui::make<design::VELTextStyledLabel>()) {}

void JEXPlaylistEndFrameViewController::viewDidLoad() {
    media::ContentProposalViewController::viewDidLoad();
    // Black at 70 percent opacity, so the video behind stays faintly visible.
    view()->setBackgroundColor(ui::Color::grey(0.0, 0.7));
    setupUI();
    configureAccessibility();
}

// Each view joins the root before its constraints are made, because they refer to the root or to a
// sibling and need a common ancestor. The order of adding also sets the drawing order: the
// animation comes after the backdrop and so appears on top of it.
void JEXPlaylistEndFrameViewController::setupUI() {
    auto root = view();
    animationBackground_->setImage(ui::Image::named(kBackgroundImageName));
    root->addSubview(animationBackground_);
    ui::constraints::make(*animationBackground_, [&root](ui::constraints::ConstraintMaker& m) {
        m.width().equalTo(kEndFrameBackgroundSide);
        m.height().equalTo(kEndFrameBackgroundSide);
        m.centerX().equalToSuperview();
        // The backdrop's bottom edge lies 40 below the screen's middle. On a 1080-high view that
        // is 540 + 40 = 580, so its top is at 580 - 410 = 170 and the message starts at 580 + 57 =
        // 637.
        m.bottom().equalTo(root->centerYAnchor()).offset(kEndFrameAnimationOffset);
    });

    root->addSubview(animationImageView_);
    ui::constraints::make(*animationImageView_, [this](ui::constraints::ConstraintMaker& m) {
        m.width().equalTo(kEndFrameAnimationSide);
        m.height().equalTo(kEndFrameAnimationSide);
        m.center().equalTo(animationBackground_);
    });
    setupImageAnimation();

    root->addSubview(messageLabel_);
    messageLabel_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    orvioText(*messageLabel_, TextStyleItem{kMessage, design::VELTextStyleName::headlineLarge, ui::Color::white()});
    ui::constraints::make(*messageLabel_, [this](ui::constraints::ConstraintMaker& m) {
        m.centerX().equalToSuperview();
        m.top().equalTo(animationBackground_->bottomAnchor()).offset(kEndFrameMessageTop);
    });

    // This order is the left-to-right order on screen, and configureAccessibility repeats it for
    // VoiceOver, so change both together. The row has no width of its own: three 380-wide buttons
    // and two gaps of 22 make it 1184 wide.
    auto row = ui::make<ui::StackView>(
        std::vector<std::shared_ptr<ui::View>>{homeButton_, playAgainButton_, playNextPlaylist_});
    row->setAxis(ui::LayoutAxis::horizontal);
    row->setSpacing(kEndFrameButtonSpacing);
    row->setDistribution(ui::StackView::Distribution::equalSpacing);
    root->addSubview(row);
    ui::constraints::make(*row, [this](ui::constraints::ConstraintMaker& m) {
        m.centerX().equalToSuperview();
        m.top().equalTo(messageLabel_->bottomAnchor()).offset(68);
    });
    for (const auto& button : {homeButton_, playAgainButton_, playNextPlaylist_}) {
        ui::constraints::make(*button,
                              [](ui::constraints::ConstraintMaker& m) { m.size().equalTo(kEndFrameButtonSize); });
    }
    setupButtons();
}

// Collects the numbered frames in playing order and sets them up as a loop. A frame whose picture
// cannot be found is skipped, so the list may be shorter than kFrameCount or even empty. With all
// 51 frames, 3.0 seconds gives 17 frames a second.
void JEXPlaylistEndFrameViewController::setupImageAnimation() {
    std::vector<ui::Image> frames;
    for (int n = 0; n < kFrameCount; ++n) {
        char suffix[8];
        // Pads to two digits after a prefix that already ends in "000", so frame 7 is looked up as
        // "..._00007" and the last one as "..._00050".
        std::snprintf(suffix, sizeof suffix, "%02d", n);
        if (auto image = ui::Image::named(std::string(kFrameNamePrefix) + suffix)) frames.push_back(std::move(*image));
    }
    ui::setAnimationsEnabled(!isRunningTests());
    // The still picture is the last frame, or none if no frame was found. It must be taken before
    // the next line moves `frames` away.
    animationImageView_->setImage(frames.empty() ? std::nullopt : std::optional<ui::Image>(frames.back()));
    animationImageView_->setAnimationImages(std::move(frames));
    animationImageView_->setAnimationDuration(kAnimationDuration);
    animationImageView_->startAnimating();
}

// Keeps each button's caption, icon, recorded choice and event value in one table row, so they
// cannot drift apart. The row order here has no effect on the layout. It must run once per
// instance, since it adds an action to every button.
void JEXPlaylistEndFrameViewController::setupButtons() {
    struct Row {
        std::shared_ptr<JEXPlaylistEndFrameButton> button;
        const char* title;
        const design::VELImageAssetType& icon;
        LastAcceptedAction action;
        ButtonValue value;
    };
    const Row rows[] = {
        {playAgainButton_, "Play Again", design::VELImageAsset::PlayFromBeginning::_24(), LastAcceptedAction::playAgain,
         ButtonValue::PlayAgain},
        {homeButton_, "Home", design::VELImageAsset::Home::_24(), LastAcceptedAction::home, ButtonValue::HomeButton},
        {playNextPlaylist_, "Next Playlist", design::VELImageAsset::SkipNext::_24(),
         LastAcceptedAction::playNextPlaylist, ButtonValue::PlayNext},
    };
    // The controller owns the buttons and the buttons hold these actions, so a strong capture
    // would form a cycle and keep the controller alive.
    auto weak = std::weak_ptr<JEXPlaylistEndFrameViewController>(self<JEXPlaylistEndFrameViewController>());
    for (const auto& row : rows) {
        row.button->bindViewModel({row.title, row.icon.imageOrNil()});
        row.button->addAction(ui::ControlEvent::primaryActionTriggered, "endFrameChoice",
                              [weak, action = row.action, value = row.value](ui::Control&) {
                                  if (auto s = weak.lock()) s->choose(action, value);
                              });
    }
}

// Listing the elements fixes the reading order and leaves the two pictures out of it.
void JEXPlaylistEndFrameViewController::configureAccessibility() {
    view()->setAccessibilityElements(
        std::vector<std::shared_ptr<ui::View>>{messageLabel_, homeButton_, playAgainButton_, playNextPlaylist_});
}

void JEXPlaylistEndFrameViewController::viewDidAppear(bool animated) {
    media::ContentProposalViewController::viewDidAppear(animated);
    playlistEndframeVCDidAppear_.send();
}

// Names the rightmost button, so focus starts on continuing to the next playlist and not on Home
// at the row's left end.
std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXPlaylistEndFrameViewController::preferredFocusEnvironments()
    const {
    return {playNextPlaylist_};
}

// Menu is handled on press-down and returns without calling the base class, so the same press is
// not processed a second time. Other presses go on to the base class.
void JEXPlaylistEndFrameViewController::pressesBegan(const ui::Press& press) {
    if (press.type == ui::PressType::menu) {
        didReject();
        return;
    }
    media::ContentProposalViewController::pressesBegan(press);
}

void JEXPlaylistEndFrameViewController::choose(LastAcceptedAction action, ButtonValue button) {
    // Must come before didAccept, or a listener reacting to the accept would read the previous
    // choice.
    lastAcceptedAction_ = action;
    didAccept();
    emitUnstructuredEvent(button);
}

void JEXPlaylistEndFrameViewController::didAccept() {
    dismissContentProposal(media::ContentProposalAction::Accept, true, {});
}

// Leaves `lastAcceptedAction_` untouched, so after a reject it still holds an earlier choice or
// the initial playAgain. Its value describes the current presentation only after an accept.
void JEXPlaylistEndFrameViewController::didReject() {
    dismissContentProposal(media::ContentProposalAction::Reject, true, {});
}

// Sends one dimension, the name of the pressed button: Home, for example, gives "ue_button_name" =
// "ue_home". The configuration is passed along at each press, so a switch changed between two
// presentations takes effect.
void JEXPlaylistEndFrameViewController::emitUnstructuredEvent(ButtonValue button) {
    using namespace UnstructuredEventContextConstants;  // NOLINT(google-build-using-namespace): function scope
    const std::map<std::string, std::string> dimensions{
        {std::string(core::toRaw(ParametersKeys::ButtonName)), std::string(core::toRaw(button))}};
    emitUnstructuredEventIfEnabled(emitter_, *jexConfig_, std::string(core::toRaw(EventAction::EndframButtonTapped)),
                                   dimensions, false);
}

}  // namespace orvio
