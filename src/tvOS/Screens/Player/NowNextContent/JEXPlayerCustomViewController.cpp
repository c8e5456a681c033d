/*
 * Builds the panel's views once, when its view loads, and afterwards only refills them. On load
 * the presentation is read from the model into layoutType_, the matching view tree is built, and
 * the current values are copied into it. A later update swaps the model and runs the same fill
 * step again. The model caches nothing and forwards its reads to the player view model, so a
 * refill shows what that object holds at that moment. Presses leave through two subjects, sent
 * from button actions that hold the panel weakly.
 */
#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomViewController.h"

#include "design-system/common/Assets/VELImageAsset.h"
#include "shared/Extensions/AppFonts.h"
#include "ui/graphics/Font.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/ContentViews.h"

namespace orvio {

namespace {
// Used for both the root's layer and the blur in front of it. The two must stay equal, or their
// outlines part at the corners.
constexpr double kPanelCornerRadius = 16;
}  // namespace

// MARK: The model

std::optional<std::string> JEXPlayerCustomViewModel::customInfoImagePath() const {
    // Like the forwards below, this dereferences playerViewModel unchecked, so the model has to be
    // created with a non-null pointer.
    return playerViewModel->customInfoImagePath();
}
std::optional<ui::AttributedString> JEXPlayerCustomViewModel::streamTitle() const {
    return playerViewModel->streamTitle();
}
std::optional<ui::AttributedString> JEXPlayerCustomViewModel::nowProgramTitle() const {
    return playerViewModel->nowProgramTitle();
}
std::optional<ui::AttributedString> JEXPlayerCustomViewModel::upNextText() const {
    return playerViewModel->upNextText();
}
std::optional<JEXStatusTheme> JEXPlayerCustomViewModel::statusItem() const {
    return playerViewModel->statusItem();
}
std::optional<std::string> JEXPlayerCustomViewModel::nextProgramTitle() const {
    return playerViewModel->nextProgramTitle();
}
std::optional<std::string> JEXPlayerCustomViewModel::nextProgramDescription() const {
    return playerViewModel->nextProgramDescription();
}
std::optional<std::string> JEXPlayerCustomViewModel::backToLiveTitle() const {
    return playerViewModel->backToLiveTitle();
}
std::optional<std::int64_t> JEXPlayerCustomViewModel::watchFromStartTime() const {
    return playerViewModel->watchFromStartTime();
}
std::optional<std::string> JEXPlayerCustomViewModel::watchFromStartTitle() const {
    return playerViewModel->watchFromStartTitle();
}
std::optional<std::string> JEXPlayerCustomViewModel::nowNextAccessibilityLabel() const {
    return playerViewModel->nowNextAccessibilityLabel();
}
// Only half of the condition for showing the watch-from-start button; fillButtons joins it with
// the watchFromStart flag.
bool JEXPlayerCustomViewModel::isLiveRewindAllow() const {
    return playerViewModel->isLiveRewindAllow();
}

// MARK: The panel

JEXPlayerCustomViewController::JEXPlayerCustomViewController(
    JEXPlayerCustomViewModel viewModel, std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader)
    : channelLogo_(ui::make<ui::ImageView>()),
      viewModel_(std::move(viewModel)),
      statusContainer_(ui::make<ui::View>()),
      statusIcon_(ui::make<ui::ImageView>()),
      statusLabel_(ui::make<design::VELTextStyledLabel>()),
      labelStack_(ui::make<ui::StackView>()),
      programTitle_(ui::make<ui::Label>()),
      channelTitle_(ui::make<ui::Label>()),
      upnextLabel_(ui::make<ui::Label>()),
      programDescription_(ui::make<ui::TextView>()),
      backToLiveButton_(ui::make<JEXPlayerCustomViewControllerButton>()),
      watchFromStartButton_(ui::make<JEXPlayerCustomViewControllerButton>()),
      imageLoader_(imageLoader ? std::move(imageLoader) : std::make_shared<JEXDefaultPlaylistImageLoader>()),
      layoutType_(viewModel_.type) {
    // Reads viewModel_, because the parameter has already been moved from. Neither loading nor
    // update sets the title again, so it keeps following the type given at construction.
    setTitle(viewModel_.type == Type::displayNextDataOnly ? std::string(kNextTabTitle) : std::string());
}

// The type is read again here, so an update that arrives between construction and loading still
// decides the layout. Building comes before filling because the fill step writes to constraints
// that the build step creates.
void JEXPlayerCustomViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    layoutType_ = viewModel_.type;
    buildView();
    fillView();
}

// Before the view has loaded this only stores the model, and viewDidLoad fills from it later.
// layoutType_ is left alone on purpose: the views in the tree belong to the layout already built.
void JEXPlayerCustomViewController::update(JEXPlayerCustomViewModel viewModel) {
    viewModel_ = std::move(viewModel);
    if (isViewLoaded()) fillView();
}

// Meant to run once per panel, since a second run would add another blur and a second set of
// constraints. The order matters: the blur goes in first so that it lies behind the rest, and the
// logo goes in before the label stack, which is anchored to the logo's edges.
void JEXPlayerCustomViewController::buildView() {
    auto root = view();
    root->layer().setCornerRadius(kPanelCornerRadius);
    auto blur = ui::make<ui::VisualEffectView>(ui::BlurEffectStyle::dark);
    // The root does not clip: the blur behind everything rounds its own corners with the root's radius.
    blur->layer().setCornerRadius(kPanelCornerRadius);
    blur->setClipsToBounds(true);
    blur->setFrame(root->bounds());
    // The frame is a copy of the root's bounds at load time; the flexible width and height make
    // the blur follow when the root is resized later.
    blur->setAutoresizingMask(ui::Autoresizing::flexibleWidth | ui::Autoresizing::flexibleHeight);
    root->addSubview(blur);

    // One value gives the image its width, height and radius. A side of 160 gives a radius of 80
    // and a side of 206 gives 103, so the clipped square becomes a circle in both presentations.
    const double side = layoutType_ == Type::displayNowNextData ? viewModel_.customOverlayImageWidth()
                                                                : viewModel_.customInfoImageWidth();
    channelLogo_->setClipsToBounds(true);
    channelLogo_->layer().setCornerRadius(side / 2);
    root->addSubview(channelLogo_);
    ui::constraints::make(*channelLogo_, [side](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(19);
        m.width().equalTo(side);
        m.height().equalTo(side);
        m.centerY().equalToSuperview();
    });

    labelStack_->setAxis(ui::LayoutAxis::vertical);
    // Stays in force only for the next-only layout; buildNowNextLayout lowers it to 4.
    labelStack_->setSpacing(8);
    labelStack_->setDistribution(ui::StackView::Distribution::equalSpacing);
    // Only the chosen layout's views enter the tree. The others exist as members but keep no
    // superview, so reading them through the accessors is still valid.
    if (layoutType_ == Type::displayNowNextData) {
        buildNowNextLayout();
    } else {
        buildNextOnlyLayout();
    }

    // The buttons are added in both presentations, and fillButtons alone decides whether they
    // show. Their order in this list is their order on screen, top to bottom.
    auto buttons =
        ui::make<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{backToLiveButton_, watchFromStartButton_});
    buttons->setAxis(ui::LayoutAxis::vertical);
    buttons->setDistribution(ui::StackView::Distribution::equalSpacing);
    buttons->setSpacing(16);
    root->addSubview(buttons);
    // Each button is larger than its 360 by 66 pill: 385 leaves 12.5 points on either side of it,
    // and 70 leaves 4 above it.
    for (const auto& button : {backToLiveButton_, watchFromStartButton_}) {
        ui::constraints::make(*button, [](ui::constraints::ConstraintMaker& m) {
            m.width().equalTo(385.0);
            m.height().equalTo(70.0);
        });
    }
    ui::constraints::make(*buttons, [](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        m.trailing().equalToSuperview().offset(-40);
    });
}

// Builds a row of status pill, channel title and spacer, with the programme title and the up-next
// line below it. The pill's two size constraints are created here and given their real values by
// fillStatus.
void JEXPlayerCustomViewController::buildNowNextLayout() {
    auto root = view();
    statusContainer_->layer().setCornerRadius(3);
    statusContainer_->addSubview(statusIcon_);
    ui::constraints::make(*statusIcon_, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(14);
        m.width().equalTo(20.0);
        m.height().equalTo(20.0);
        m.centerY().equalToSuperview();
    });
    statusContainer_->addSubview(statusLabel_);
    ui::constraints::make(*statusLabel_, [this](ui::constraints::ConstraintMaker& m) {
        // Tied to the icon's trailing edge, so the text starts at 14 + 20 + 10 = 44 points. Hiding
        // the icon does not move it.
        m.leading().equalTo(statusIcon_->trailingAnchor()).offset(10);
        m.top().equalToSuperview().offset(7);
        m.bottom().equalToSuperview().offset(-7);
        m.centerY().equalToSuperview();
        m.trailing().equalToSuperview().offset(-12);
    });
    // Zero is a placeholder until fillStatus measures the text. Both constraints are kept as
    // members because every fill with a status rewrites their constants.
    statusWidth_ = statusContainer_->widthAnchor().constraintEqualToConstant(0);
    statusHeight_ = statusContainer_->heightAnchor().constraintEqualToConstant(0);
    ui::Constraint::activate({statusWidth_, statusHeight_});
    // The spacer hugs and resists least (the fitting-size level), so it takes the row's spare width and gives
    // way first when the row is short.
    auto spacer = ui::make<ui::View>();
    spacer->setUserInteractionEnabled(false);
    spacer->contentHuggingPriority[0] = ui::LayoutPriority::fittingSizeLevel;
    spacer->contentCompressionResistancePriority[0] = ui::LayoutPriority::fittingSizeLevel;
    auto header =
        ui::make<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{statusContainer_, channelTitle_, spacer});
    header->setAxis(ui::LayoutAxis::horizontal);
    header->setSpacing(17);
    header->setAlignment(ui::StackView::Alignment::leading);
    header->setDistribution(ui::StackView::Distribution::fill);

    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{header, programTitle_, upnextLabel_})
        labelStack_->addArrangedSubview(v);
    labelStack_->setSpacing(4);
    root->addSubview(labelStack_);
    ui::constraints::make(*labelStack_, [this](ui::constraints::ConstraintMaker& m) {
        m.leading().equalTo(channelLogo_->trailingAnchor()).offset(40);
        m.centerY().equalToSuperview();
        // The buttons take up the last 40 + 385 = 425 points of the panel, so ending the labels
        // 500 points from the edge leaves a gap of 75 between the two.
        m.trailing().equalToSuperview().offset(-500);
    });
}

// Uses just the programme title and the description. Unlike the now/next stack, which is centred
// vertically, this one starts level with the top of the image and grows downwards.
void JEXPlayerCustomViewController::buildNextOnlyLayout() {
    auto root = view();
    programTitle_->setFont(ui::Font::boldSystem(31));
    programDescription_->setFont(ui::Font::system(25));
    programDescription_->setTextColor(ui::Color::grey(1.0, 0.5));
    programDescription_->setScrollEnabled(false);
    programDescription_->setMaximumNumberOfLines(6);
    programDescription_->setTextContainerInset({0, -5, 0, 0});
    labelStack_->addArrangedSubview(programTitle_);
    labelStack_->addArrangedSubview(programDescription_);
    // Made after the description has joined the stack, because its edges refer to the superview.
    // It spans the stack's full width, and the minimum height holds even when there is no
    // description.
    ui::constraints::make(*programDescription_, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview();
        m.trailing().equalToSuperview();
        m.height().greaterThanOrEqualTo(100.0);
    });
    root->addSubview(labelStack_);
    ui::constraints::make(*labelStack_, [this](ui::constraints::ConstraintMaker& m) {
        m.leading().equalTo(channelLogo_->trailingAnchor()).offset(40);
        m.top().equalTo(channelLogo_->topAnchor());
        // An upper limit and not an equality: a short text leaves the stack short, while a long
        // one may not push it past the panel's bottom edge.
        m.bottom().lessThanOrEqualToSuperview();
        m.trailing().equalToSuperview().offset(-500);
    });
}

// Chooses the fields by layoutType_ and not by the model's type, because an update may bring a
// model of the other type while the built views stay the same.
void JEXPlayerCustomViewController::fillView() {
    // Each fill with a path asks the loader again, even for an unchanged path. Without a path the
    // image view is not touched.
    if (auto path = viewModel_.customInfoImagePath()) imageLoader_->loadImage(*channelLogo_, *path, {});
    if (layoutType_ == Type::displayNextDataOnly) {
        programTitle_->setText(viewModel_.nextProgramTitle());
        // The empty string replaces the description of the previous fill when the next programme
        // has none.
        programDescription_->setText(viewModel_.nextProgramDescription().value_or(""));
    } else {
        // These texts bring their own attributes, which is why the now/next layout sets no fonts
        // or colours on the three labels.
        channelTitle_->setAttributedText(viewModel_.streamTitle());
        programTitle_->setAttributedText(viewModel_.nowProgramTitle());
        upnextLabel_->setAttributedText(viewModel_.upNextText());
        fillStatus();
    }
    labelStack_->setAccessibilityLabel(viewModel_.nowNextAccessibilityLabel());
    fillButtons();
    // Applies the new texts and pill size before returning, so callers can read final frames
    // straight after update.
    view()->layoutIfNeeded();
}

// Resets the text first and assumes there is no status. Without one the pill is hidden and its
// constraints keep their last constants, which the next visible status overwrites.
void JEXPlayerCustomViewController::fillStatus() {
    statusLabel_->setText(std::nullopt);
    bool hidden = true;
    if (auto status = viewModel_.statusItem()) {
        // Has to come before the measurement at the end, which depends on the styled text.
        orvioText(*statusLabel_, status->textStyle());
        statusContainer_->setBackgroundColor(status->backgroundColor());
        auto icon = status->icon();
        // A status without an icon and an icon whose image cannot be resolved both end up in the
        // branch that clears and hides the icon, so no image from an earlier status remains.
        auto image = icon ? icon->imageOrNil() : std::nullopt;
        if (image) {
            statusIcon_->setImage(image);
            statusIcon_->setTintColor(ui::Color::black());
            statusIcon_->setHidden(false);
        } else {
            statusIcon_->setImage(std::nullopt);
            statusIcon_->setHidden(true);
        }
        hidden = false;
    }
    statusContainer_->setHidden(hidden);
    if (statusWidth_ && !hidden) {
        // 14 before the 20-point icon, 10 after it, the text, 12 after it; 7 above and below the text.
        const ui::Size text = statusLabel_->intrinsicContentSize();
        // The icon's room is counted even when the icon is hidden, matching the label's fixed
        // start. A text of 60 by 30 gives 14 + 20 + 10 + 60 + 12 = 116 wide and 7 + 30 + 7 = 44
        // high. A negative measure counts as zero.
        statusWidth_->setConstant(14 + 20 + 10 + std::max(0.0, text.width) + 12);
        statusHeight_->setConstant(7 + std::max(0.0, text.height) + 7);
    }
}

void JEXPlayerCustomViewController::fillButtons() {
    // The panel owns the buttons and the buttons own these actions, so a strong capture would form
    // a cycle and keep the panel alive.
    auto weak = std::weak_ptr<JEXPlayerCustomViewController>(self<JEXPlayerCustomViewController>());
    backToLiveButton_->setIsAccessibilityElement(true);
    backToLiveButton_->setAccessibilityLabel(viewModel_.backToLiveTitle());
    // A missing title clears the caption but leaves the icon, and does not hide the button.
    backToLiveButton_->bindViewModel({viewModel_.backToLiveTitle(), design::VELImageAsset::Radio::_32().imageOrNil()});
    // Keyed: filling again replaces the registration, so a press sends one value however often the panel filled.
    backToLiveButton_->addAction(ui::ControlEvent::primaryActionTriggered, "handleWatchLiveButtonTapped",
                                 [weak](ui::Control&) {
                                     if (auto s = weak.lock()) s->watchLiveButtonSubject_.send();
                                 });
    // The presentation plays no part in visibility. The info tab shows no buttons only because its
    // model is created with isLive true and watchFromStart false.
    backToLiveButton_->setHidden(viewModel_.isLive);

    watchFromStartButton_->setIsAccessibilityElement(true);
    watchFromStartButton_->setAccessibilityLabel(viewModel_.watchFromStartTitle());
    watchFromStartButton_->bindViewModel(
        {viewModel_.watchFromStartTitle(), design::VELImageAsset::PlayFromBeginning::_32().imageOrNil()});
    watchFromStartButton_->addAction(ui::ControlEvent::primaryActionTriggered, "handleWatchFromStartButtonTapped",
                                     [weak](ui::Control&) {
                                         if (auto s = weak.lock()) s->watchFromStartButtonSubject_.send();
                                     });
    // Needs both conditions: a programme flagged as watchable from its start still gets no button
    // while live rewind is not allowed.
    watchFromStartButton_->setHidden(!(viewModel_.watchFromStart && viewModel_.isLiveRewindAllow()));
}

}  // namespace orvio
