// The system player view controller: its player, its views and their layout, focus, the remote's presses and
// navigation; the transport bar, the info panel and the proposals are its parts (PlayerTransportBar.cpp,
// PlayerInfoPanel.cpp, PlayerProposalPresenter.cpp).
#include "media/PlayerViewController.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>

#include "media/Notifications.h"
#include "media/PlayerInfoPanel.h"
#include "media/PlayerProposalPresenter.h"
#include "media/detail/PlayerViews.h"
#include "ui/render/Render.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Screen.h"
#include "ui/toolkit/Window.h"

namespace media {

using detail::metadataText;
using detail::positionText;

// The views ---------------------------------------------------------------------------------------------------------

/// The root view: lays out the player's layers.
class PlayerRootView : public ui::View {
public:
    // Held weakly: the controller keeps its view tree alive, so a strong pointer back would keep
    // both from ever being freed.
    explicit PlayerRootView(std::weak_ptr<PlayerViewController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "PlayerView"; }
    void layoutSubviews() override {
        // The arrangement lives in the controller, which knows the parts; once the controller is
        // gone the layers keep the frames they last had.
        if (auto owner = owner_.lock()) owner->layoutPlayerView();
    }

private:
    std::weak_ptr<PlayerViewController> owner_;
};

/// The subtitle of the moment, centred near the bottom of the video on a dark band that fits the text; raised to
/// stand clear above the transport bar while it shows.
class SubtitleView : public ui::View {
public:
    static constexpr double kFontSize = 44;
    static constexpr double kPadding = 16;
    // A minimum rather than a fixed place: layoutSubviews takes the larger of this and the
    // clearance asked for by the controller.
    static constexpr double kBottom = 110;  // from the bottom of the video
    static constexpr double kGapAboveBar = 24;

    void setUp() override {
        ui::View::setUp();
        setUserInteractionEnabled(false);
        // Must agree with the label's empty start: setText returns early while the text is
        // unchanged, so a first call without text would not hide the view.
        setHidden(true);
        band_ = ui::make<ui::View>();
        band_->setBackgroundColor(ui::Color::black().withAlpha(0.6));
        label_ = ui::make<ui::Label>();
        label_->setFont(ui::Font::system(kFontSize));
        label_->setTextColor(ui::Color::white());
        label_->setTextAlignment(ui::TextAlignment::center);
        label_->setNumberOfLines(0);
        label_->setAccessibilityIdentifier("subtitle");
        band_->addSubview(label_);
        addSubview(band_);
    }
    std::string typeName() const override { return "Subtitle"; }
    // The band is placed at once for the new size. The controller sets the clearance right after
    // the frame, but setBottomClearance returns early when the value is the same, so it cannot be
    // relied on to do this.
    void setFrame(ui::Rect frame) override {
        ui::View::setFrame(frame);
        layoutSubviews();
    }

    void setText(const std::optional<std::string>& text) {
        // The controller calls this on each playback tick, about four times a second, mostly with
        // the text already shown; stopping here spares a measuring and layout each time.
        if (text == label_->text()) return;
        label_->setText(text);
        setHidden(!text);
        layoutSubviews();
    }
    /// The band's bottom stays at least this far above the view's bottom (the transport bar's top), or at kBottom.
    void setBottomClearance(double clearance) {
        // Called on every layout of the player, so an unchanged value must cost nothing.
        if (clearance == clearance_) return;
        clearance_ = clearance;
        layoutSubviews();
    }
    void layoutSubviews() override {
        const ui::Rect b = bounds();
        // The band takes at most 80% of the width, padding included. In a view 1920 wide, the text
        // gets up to 1536 - 32 = 1504. Below a width of 40 the difference would be negative, hence
        // the floor of 0.
        const double most = std::max(0.0, b.width() * 0.8 - 2 * kPadding);
        const ui::Size text = label_->sizeThatFits({most, b.height()});
        // For a text measured at 600 by 53 in a 1920 by 1080 view, the band is 632 by 85. Its x is
        // (1920 - 632) / 2 = 644 and, with the bottom at 110, its y is 1080 - 110 - 85 = 885.
        const double width = std::min(text.width, most) + 2 * kPadding;
        const double height = text.height + 2 * kPadding;
        // With the bar hidden the clearance is 0 and kBottom decides. A clearance of 244 lifts the
        // band to 244, and one that is negative or below 110 changes nothing.
        const double bottom = std::max(kBottom, clearance_);
        band_->setFrame({{(b.width() - width) / 2, b.height() - bottom - height}, {width, height}});
        // Relative to the band, not to the view: the label fills the band inside its padding.
        label_->setFrame({{kPadding, kPadding}, {width - 2 * kPadding, text.height}});
    }

private:
    std::shared_ptr<ui::View> band_;
    std::shared_ptr<ui::Label> label_;
    double clearance_ = 0;
};

/// Where the video would be drawn; with playback controls it is what focus rests on while nothing else shows.
class VideoSurfaceView : public ui::View {
public:
    explicit VideoSurfaceView(std::weak_ptr<PlayerViewController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "VideoSurface"; }
    bool canBecomeFocused() const override {
        auto owner = owner_.lock();
        // Asked anew each time, since the answer changes with the playback controls and with a
        // showing proposal; whoever changes those has to make the focus system validate again.
        return owner && owner->canFocusSurface();
    }
    void touchesBegan(ui::Point) override {
        // A touch counts as a sign of use and brings up the bar; the point touched does not
        // matter.
        if (auto owner = owner_.lock()) owner->remoteTouched();
    }
    /// For the terminal's status line: "Playing 0:12 / 1:30 · <title>", "Paused ...".
    void describeContent(ui::DescribeInfo& info) const override {
        auto owner = owner_.lock();
        const PlayerPtr player = owner ? owner->player() : nullptr;
        if (!player) return;
        const PlayerItemPtr item = player->currentItem();
        if (!item) {
            info.status = "Stopped";  // played to its end (the player then holds none) or taken away
            return;
        }
        std::string status = "Playing ";
        // The order of the tests matters: a failed or still loading item may also have a rate of
        // 0, and should read as Failed or Loading rather than Paused.
        if (item->status() == PlayerItemStatus::Failed)
            status = "Failed ";
        else if (item->status() != PlayerItemStatus::ReadyToPlay)
            status = "Loading ";
        else if (player->rate() == 0.0F)
            status = "Paused ";
        status += positionText(player);
        if (const std::string* title = metadataText(player->currentItem(), MetadataIdentifier::Title))
            status += " \u00b7 " + *title;
        info.status = std::move(status);
    }
    /// What a picture of the screen shows here: the current item's stream (its URL's path) at the player's time.
    std::optional<ui::VideoFrame> videoFrame() const {
        auto owner = owner_.lock();
        const PlayerPtr player = owner ? owner->player() : nullptr;
        const PlayerItemPtr item = player ? player->currentItem() : nullptr;
        // Without an item or its asset there is no stream to name, so no picture is offered. Past
        // this line the owner and the player are known to be non-null, because the item was
        // reached through them.
        if (!item || !item->asset()) return std::nullopt;
        ui::VideoFrame frame;
        frame.name = item->asset()->url().path();
        const double now = player->currentTime().seconds();
        // The time can be not a number or infinite, for instance before anything has loaded; the
        // picture then stands at 0.
        frame.position = std::isfinite(now) ? now : 0;
        // A live stream has no definite length; the frame's duration is then left at its default.
        if (const Time duration = item->duration(); !duration.isIndefinite() && std::isfinite(duration.seconds()))
            frame.duration = duration.seconds();
        frame.paused = player->rate() == 0.0F;
        frame.controlsShown = owner->isTransportBarVisible();
        return frame;
    }

private:
    std::weak_ptr<PlayerViewController> owner_;
};

// The parts get the controller as their host while it is still being built, so their constructors
// must not call back through it. The transport bar keeps the reference; being owned by the
// controller, it does not outlive it.
PlayerViewController::PlayerViewController()
    : transportBar_(std::make_unique<PlayerTransportBar>(static_cast<PlayerPartHost&>(*this))),
      infoPanel_(std::make_unique<PlayerInfoPanel>(static_cast<PlayerPartHost&>(*this))),
      proposals_(std::make_unique<PlayerProposalPresenter>(static_cast<PlayerPartHost&>(*this))) {}

// Defined here and not in the header because deleting the parts through unique_ptr needs their
// complete types.
PlayerViewController::~PlayerViewController() = default;

const std::vector<std::shared_ptr<ui::ViewController>>& PlayerViewController::customInfoViewControllers() const {
    return infoPanel_->customInfoViewControllers();
}

// As with the other forwarding setters, the thread is checked before the part is touched, because
// the parts keep plain state without locks; the string names the caller in the check.
void PlayerViewController::setCustomInfoViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers) {
    ui::detail::requireMainThread("media::PlayerViewController::setCustomInfoViewControllers");
    infoPanel_->setCustomInfoViewControllers(std::move(controllers));
}

const ui::Menu::Children& PlayerViewController::transportBarCustomMenuItems() const {
    return transportBar_->customMenuItems();
}

void PlayerViewController::setTransportBarCustomMenuItems(ui::Menu::Children items) {
    ui::detail::requireMainThread("media::PlayerViewController::setTransportBarCustomMenuItems");
    transportBar_->setCustomMenuItems(std::move(items));
}

const ui::Menu::Children& PlayerViewController::transportBarSystemMenuItems() const {
    return transportBar_->systemMenuItems();
}

const std::vector<std::shared_ptr<ui::Action>>& PlayerViewController::infoViewActions() const {
    return infoPanel_->infoViewActions();
}

void PlayerViewController::setInfoViewActions(std::vector<std::shared_ptr<ui::Action>> actions) {
    ui::detail::requireMainThread("media::PlayerViewController::setInfoViewActions");
    infoPanel_->setInfoViewActions(std::move(actions));
}

const std::shared_ptr<ui::ViewController>& PlayerViewController::customOverlayViewController() const {
    return infoPanel_->customOverlay();
}

void PlayerViewController::setCustomOverlayViewController(std::shared_ptr<ui::ViewController> controller) {
    ui::detail::requireMainThread("media::PlayerViewController::setCustomOverlayViewController");
    infoPanel_->setCustomOverlay(std::move(controller));
}

const std::shared_ptr<ContentProposalViewController>& PlayerViewController::contentProposalViewController() const {
    return proposals_->controller();
}

void PlayerViewController::setContentProposalViewController(std::shared_ptr<ContentProposalViewController> controller) {
    ui::detail::requireMainThread("media::PlayerViewController::setContentProposalViewController");
    proposals_->setController(std::move(controller));
}

// State -----------------------------------------------------------------------------------------------------------

bool PlayerViewController::isTransportBarVisible() const {
    return transportBar_->isVisible();
}

void PlayerViewController::setTransportBarVisible(bool visible) {
    ui::detail::requireMainThread("media::PlayerViewController::setTransportBarVisible");
    // A request to show is dropped while the controls are not active, but a request to hide goes
    // through in every state.
    if (visible && !controlsActive()) return;
    transportBar_->show(visible);
}

bool PlayerViewController::openInfoTab(std::size_t index) {
    ui::detail::requireMainThread("media::PlayerViewController::openInfoTab");
    return infoPanel_->openTab(index);
}

std::optional<std::size_t> PlayerViewController::openInfoTab() const {
    return infoPanel_->openTab();
}

bool PlayerViewController::isInfoPanelOpen() const {
    return infoPanel_->isOpen();
}

bool PlayerViewController::isCustomOverlayShown() const {
    return infoPanel_->isCustomOverlayShown();
}

bool PlayerViewController::closeInfoPanel() {
    return infoPanel_->close();
}

bool PlayerViewController::performInfoViewAction(std::size_t index) {
    ui::detail::requireMainThread("media::PlayerViewController::performInfoViewAction");
    return infoPanel_->performInfoViewAction(index);
}

bool PlayerViewController::performMenuAction(const std::vector<std::string>& path) {
    ui::detail::requireMainThread("media::PlayerViewController::performMenuAction");
    return transportBar_->performMenuAction(path);
}

std::optional<std::string> PlayerViewController::openTransportMenu() const {
    return transportBar_->openMenuTitle();
}

void PlayerViewController::closeTransportMenu() {
    transportBar_->closeMenu();
}

ContentProposalPtr PlayerViewController::presentedContentProposal() const {
    return proposals_->presented();
}

void PlayerViewController::dismissContentProposal(ContentProposalViewController& controller,
                                                  ContentProposalAction action, bool animated,
                                                  std::function<void()> completion) {
    (void)animated;
    ui::detail::requireMainThread("media::PlayerViewController::dismissContentProposal");
    proposals_->dismiss(controller, action, std::move(completion));
}

void PlayerViewController::keepProposalOnTop() {
    proposals_->keepOnTop();
}

// What the delegate hears from the parts -----------------------------------------------------------------------------

void PlayerViewController::transportBarWillChangeVisibility(bool visible) {
    // The delegate is held weakly; locking it keeps it alive for the length of the call, and
    // without one nobody is told.
    if (auto delegate = delegate_.lock()) delegate->willTransitionToVisibilityOfTransportBar(*this, visible);
}

bool PlayerViewController::shouldPresentProposal(const ContentProposalPtr& proposal) {
    auto delegate = delegate_.lock();
    // The answer is no without a delegate: a proposal needs an explicit yes from the app.
    return delegate && delegate->shouldPresent(*this, proposal);
}

void PlayerViewController::proposalDismissed(const ContentProposalPtr& proposal, ContentProposalAction action) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    // Two outcomes reach the delegate: whatever is not Accept is reported as a rejection.
    if (action == ContentProposalAction::Accept)
        delegate->didAccept(*this, proposal);
    else
        delegate->didReject(*this, proposal);
}

void PlayerViewController::proposalWithdrawn(const ContentProposalPtr& proposal) {
    if (auto delegate = delegate_.lock()) delegate->didWithdraw(*this, proposal);
}

// Configuration -----------------------------------------------------------------------------------------------------

void PlayerViewController::setPlayer(PlayerPtr player) {
    ui::detail::requireMainThread("media::PlayerViewController::setPlayer");
    // Everything registered with the old player and its item goes before player_ changes;
    // otherwise a late call from the old player would refresh the views with the new player's
    // state.
    proposalToken_.remove();
    subtitleTicks_.remove();
    currentItemObservation_ = rx::Cancellable();
    metadataObservation_ = rx::Cancellable();
    itemStatusObservation_ = rx::Cancellable();
    selectionObserver_.remove();
    player_ = std::move(player);
    if (!player_) {
        transportBar_->refreshSystemMenuItems();
        return;
    }
    // The player keeps these closures and the controller keeps the player, so capturing a strong
    // pointer would make a cycle. Each closure locks the weak one and does nothing when the
    // controller is gone.
    std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
    proposalToken_ =
        player_->addContentProposalObserver([weak](const PlayerItemPtr& item, const ContentProposalPtr& p) {
            if (auto self = weak.lock()) self->proposals_->reached(item, p);
        });
    currentItemObservation_ = player_->observeCurrentItem(
        [weak](const PlayerItemPtr& item) {
            if (auto self = weak.lock()) self->currentItemChanged(item);
        },
        true);
    // One ticker of a quarter of a second serves the subtitle, the bar and the proposals, so
    // during playback a subtitle can appear up to about that much late.
    subtitleTicks_ = player_->addPeriodicTimeObserver(Time::seconds(0.25), [weak](Time) {
        if (auto self = weak.lock()) {
            self->refreshSubtitle();
            self->transportBar_->refresh();     // a showing bar's times and scrubber follow playback
            self->proposals_->playheadMoved();  // a seek back before a showing proposal's time withdraws it
        }
    });
}

// Moves the item's observers from the old item to the new one, then reads everything afresh. With
// a null item the observers are just dropped, and the refreshes below find nothing to show.
void PlayerViewController::currentItemChanged(const PlayerItemPtr& item) {
    metadataObservation_ = rx::Cancellable();
    itemStatusObservation_ = rx::Cancellable();
    selectionObserver_.remove();
    if (item) {
        std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
        metadataObservation_ = item->observeExternalMetadata(
            [weak](const std::vector<MetadataItem>&) {
                if (auto self = weak.lock()) self->transportBar_->refresh();
            },
            false);
        // The groups are known once the item has loaded; the selection changes by the menus or by the app.
        itemStatusObservation_ = item->observeStatus(
            [weak](const PlayerItemStatus&) {
                if (auto self = weak.lock()) self->transportBar_->refreshSystemMenuItems();
            },
            false);
        // The item's address limits the observer to notifications about this item; another
        // player's selection changes do not arrive here. It is removed at the next change of item
        // or player.
        selectionObserver_ = foundation::NotificationCenter::defaultCenter()->addObserver(
            std::string(kPlayerItemMediaSelectionDidChangeNotification), item.get(), std::nullopt,
            [weak](const foundation::Notification&) {
                if (auto self = weak.lock()) {
                    self->transportBar_->refreshSystemMenuItems();
                    self->refreshSubtitle();
                }
            });
    }
    // The observers above report later changes, so the new item's present state has to be read
    // once here.
    transportBar_->refresh();
    transportBar_->refreshSystemMenuItems();
    refreshSubtitle();
}

void PlayerViewController::refreshSubtitle() {
    // The player may be set before the view loads; there is no label yet then, and a later tick
    // fills it in.
    if (!subtitle_) return;
    const PlayerItemPtr item = player_ ? player_->currentItem() : nullptr;
    subtitle_->setText(item ? item->currentLegibleText() : std::nullopt);
}

void PlayerViewController::setShowsPlaybackControls(bool shows) {
    ui::detail::requireMainThread("media::PlayerViewController::setShowsPlaybackControls");
    if (shows == showsPlaybackControls_) return;
    // What belongs to the controls is put away while the flag still says they are on, so the
    // delegate hears of the bar hiding before showsPlaybackControls_ changes. The menu closes
    // ahead of the bar it stands over.
    if (!shows) {
        closeInfoPanel();
        closeTransportMenu();
        if (transportBar_->isVisible()) transportBar_->show(false);
    }
    showsPlaybackControls_ = shows;
    // canFocusSurface depends on the flag just changed, so the video may have gained or lost the
    // right to hold focus.
    if (auto w = focusWindow()) w->focusSystem().setNeedsValidation();
}

void PlayerViewController::setPlaybackControlsIncludeInfoViews(bool includes) {
    includesInfoViews_ = includes;
    // Turning the info views off closes an open panel at once; turning them on opens nothing.
    if (!includes) closeInfoPanel();
}

std::shared_ptr<ui::View> PlayerViewController::contentOverlayView() {
    // Asking for the view loads it if need be, and loadView is what makes the overlay; without
    // this call an early caller would get null.
    view();
    return contentOverlay_;
}

// The view ------------------------------------------------------------------------------------------------------------

void PlayerViewController::loadView() {
    // These registrations are global and keyed by type name, not tied to one controller, so the
    // first controller to load its view makes them for the whole process. The names have to match
    // what the views return from typeName().
    static std::once_flag pictureSource;
    std::call_once(pictureSource, [] {
        ui::setVideoFrameSource("VideoSurface", [](const ui::View& view) -> std::optional<ui::VideoFrame> {
            const auto* surface = dynamic_cast<const VideoSurfaceView*>(&view);
            return surface ? surface->videoFrame() : std::nullopt;
        });
        ui::setPlatformPanel("InfoPanel", ui::BlurEffectStyle::regular, 28);
        ui::setPlatformSegment("InfoTab");
        // The transport bar's menus show only their focus; an open one is a panel whose focused entry is marked.
        ui::setPlatformFocusPlatter("MenuButton", detail::kButtonHeight / 2);
        ui::setPlatformPanel("MenuView", ui::BlurEffectStyle::prominent, 28, detail::kMenuPanelPadding);
        ui::setPlatformFocusPlatter("MenuItem", 14);
    });
    std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
    auto root = ui::make<PlayerRootView>(weak);
    // A starting size; layoutPlayerView works from the root's bounds, so a later size replaces it.
    root->setFrame(ui::Screen::main().bounds());
    root->setBackgroundColor(ui::Color::black());
    surface_ = ui::make<VideoSurfaceView>(weak);
    subtitle_ = ui::make<SubtitleView>();
    contentOverlay_ = ui::make<ui::View>();
    contentOverlay_->setAccessibilityIdentifier("contentOverlay");
    // The order of adding is the order of stacking: the subtitle lies over the video, the app's
    // overlay over both, and the transport bar on top of them.
    root->addSubview(surface_);
    root->addSubview(subtitle_);
    root->addSubview(contentOverlay_);
    root->addSubview(transportBar_->makeView());
    // Comes last because layoutPlayerView takes a loaded view as proof that the surface, subtitle
    // and overlay exist, and uses them without checking.
    setView(root);
}

void PlayerViewController::layoutPlayerView() {
    auto* root = viewIfLoaded();
    if (!root) return;
    const ui::Rect b = root->bounds();
    // The steps depend on each other: the proposals decide the video's frame, the subtitle follows
    // that frame, and the bar must be laid out before its frame is read for the subtitle's
    // clearance.
    surface_->setFrame(proposals_->videoFrame(b));
    subtitle_->setFrame(surface_->frame());
    contentOverlay_->setFrame(b);
    transportBar_->layOut(b);
    // While the bar shows, the subtitle is raised above it rather than drawn over the scrubber.
    const std::optional<ui::Rect> bar = transportBar_->shownFrame();
    // Converts the bar's top into a distance from the video's own bottom. With the video ending at
    // 1080 and the bar starting at 860, it is 1080 - 860 + 24 = 244. If a proposal shrinks the
    // video to end at 600, the result is -236 and the subtitle keeps its usual place.
    subtitle_->setBottomClearance(bar ? surface_->frame().maxY() - bar->minY() + SubtitleView::kGapAboveBar : 0);
    infoPanel_->layOut(b);
    proposals_->layOut(b);
}

// The topmost thing showing gets the focus: a proposal, then an open menu, then the info panel,
// then the video. The base class answers when the surface has not been made yet.
std::vector<std::shared_ptr<ui::FocusEnvironment>> PlayerViewController::preferredFocusEnvironments() const {
    if (proposals_->isShowing()) return {proposals_->controller()};
    if (auto menu = transportBar_->menuFocus()) return {menu};
    if (infoPanel_->isOpen()) return infoPanel_->focusEnvironments();
    if (surface_) return {surface_};
    return ViewController::preferredFocusEnvironments();
}

bool PlayerViewController::canFocusSurface() const {
    return showsPlaybackControls_ && !proposals_->isShowing();
}

// Moves focus to where preferredFocusEnvironments points now. Pending focus work runs first, so
// that the comparison below sees the settled focus; when the target is already focused or none is
// found, nothing moves.
void PlayerViewController::focusPreferred() {
    auto w = focusWindow();
    if (!w) return;
    auto& focus = w->focusSystem();
    focus.runPending();
    auto target = focus.resolve(*this);
    if (target && target != focus.focusedView()) focus.updateFocus(target);
}

// Presses -------------------------------------------------------------------------------------------------------------

bool PlayerViewController::focusIsOnSurface() const {
    auto w = focusWindow();
    auto focused = w ? w->focusedView() : nullptr;
    // No window or no focused view counts as being on the video, so the remote's presses keep
    // working when focus rests nowhere.
    return !focused || focused == surface_;
}

// Decides at the start of a press whether the player will act on it; handlePress does the acting
// at its end. The two must agree: a press taken here without a branch there is swallowed, and one
// refused here goes on to the base class.
bool PlayerViewController::takesPress(const ui::Press& press) const {
    const bool proposalShown = proposals_->isShowing();
    // Stands before the test of the controls, so a proposal can be turned down with Menu even when
    // playback controls are off.
    if (press.type == ui::PressType::menu && proposalShown) return true;
    if (proposalShown || !controlsActive()) return false;
    if (press.type == ui::PressType::menu)
        return infoPanel_->isOpen() || transportBar_->isMenuOpen() || transportBar_->isVisible();
    // Play/pause toggles playback wherever the focus is in the player (what lies under it had the press first).
    if (press.type == ui::PressType::playPause) return player_ != nullptr;
    // The rest of this method goes from the innermost layer outwards. In an open panel just Up is
    // taken, to move within it or close it; an open menu gets no arrows or Select through here.
    if (infoPanel_->isOpen()) return press.type == ui::PressType::upArrow;
    if (transportBar_->isMenuOpen()) return false;
    // Down leads from the menu buttons back to the video; other presses on a button are not the
    // player's.
    if (transportBar_->focusIsInside()) return press.type == ui::PressType::downArrow;
    if (!focusIsOnSurface()) return false;
    switch (press.type) {
        case ui::PressType::leftArrow:
        case ui::PressType::rightArrow:
            // Linear playback blocks skipping here, so the arrows are passed on instead of being
            // taken and ignored.
            return !requiresLinearPlayback_ && player_ && player_->currentItem();
        case ui::PressType::select:
            return true;
        case ui::PressType::downArrow:
            return infoPanel_->isAvailable();
        case ui::PressType::upArrow:
            // Without a visible bar that has buttons there is nothing above the video to focus.
            return transportBar_->isVisible() && transportBar_->hasButtons();
        case ui::PressType::playPause:
        // Both kinds returned earlier; they are listed so that the switch names every press type
        // it knows.
        case ui::PressType::menu:
            break;
    }
    return false;
}

void PlayerViewController::pressesBegan(const ui::Press& press) {
    // The calls below can run app code that lets go of this controller; the extra reference keeps
    // it alive until the method returns.
    auto keep = self<PlayerViewController>();
    if (transportBar_->isVisible()) transportBar_->restartTimer();
    const bool takes = takesPress(press);
    // The decision is kept for the end of the press, since the state can change in between. If
    // Menu is held until the bar times out, its release is still consumed and does nothing, rather
    // than reaching a responder that never saw it begin.
    pressRoutes_[press.type] = takes ? PressRoute::consumed : PressRoute::passed;
    if (!takes) ViewController::pressesBegan(press);
}

void PlayerViewController::pressesEnded(const ui::Press& press) {
    auto keep = self<PlayerViewController>();
    auto it = pressRoutes_.find(press.type);
    if (it == pressRoutes_.end()) return;  // a responder below took its beginning
    const PressRoute route = it->second;
    // Forgotten before acting, so a second end without a new beginning is ignored and code run by
    // the action finds no stale route.
    pressRoutes_.erase(it);
    if (route == PressRoute::passed) {
        ViewController::pressesEnded(press);
        return;
    }
    handlePress(press);
}

void PlayerViewController::pressesCancelled(const ui::Press& press) {
    auto it = pressRoutes_.find(press.type);
    if (it == pressRoutes_.end()) return;
    const PressRoute route = it->second;
    pressRoutes_.erase(it);
    // A consumed press needs no undoing: its action waits for the end, which does not come after a
    // cancel.
    if (route == PressRoute::passed) ViewController::pressesCancelled(press);
}

// Runs at the release and reads the state again, so it acts on what shows now and not on what
// showed when the press began.
void PlayerViewController::handlePress(const ui::Press& press) {
    switch (press.type) {
        case ui::PressType::menu:
            // Menu peels off one layer per press. With a menu open over the bar, the first press
            // closes the menu and the second hides the bar.
            if (proposals_->isShowing()) {
                proposals_->reject();
            } else if (infoPanel_->isOpen()) {
                infoPanel_->close();
            } else if (transportBar_->isMenuOpen()) {
                transportBar_->closeMenu();
            } else if (transportBar_->isVisible()) {
                transportBar_->show(false);
            }
            return;
        case ui::PressType::leftArrow:
            skip(-kSkipSeconds);
            return;
        case ui::PressType::rightArrow:
            skip(kSkipSeconds);
            return;
        case ui::PressType::playPause:
            togglePlayback();
            transportBar_->show(true);  // the bar says what happened: paused, or playing on (an open menu stays)
            return;
        case ui::PressType::select:
            transportBar_->show(true);  // or, showing, stays for another time-out
            return;
        case ui::PressType::downArrow:
            if (transportBar_->focusIsInside()) {
                // Focus is sent straight to the video instead of searching downwards from the
                // button.
                if (auto w = focusWindow()) w->focusSystem().updateFocus(surface_, ui::FocusHeading::down);
            } else if (!infoPanel_->isOpen()) {
                infoPanel_->open(std::nullopt);
            }
            return;
        case ui::PressType::upArrow:
            if (infoPanel_->isOpen()) {
                auto w = focusWindow();
                // Up first tries to move within the panel; when nothing lies above, or there is no
                // window, it closes the panel.
                if (!w || !w->focusSystem().moveFocus(ui::FocusHeading::up)) infoPanel_->close();
            } else if (transportBar_->isVisible()) {
                transportBar_->focusFirstButton();
            }
            return;
    }
}

void PlayerViewController::remoteTouched() {
    // A proposal covers the player, so touches must not bring up the bar behind it.
    if (!controlsActive() || proposals_->isShowing()) return;
    transportBar_->show(true);  // or, showing, stays for another time-out
}

// Navigation and playback ---------------------------------------------------------------------------------------------

void PlayerViewController::skip(double seconds) {
    if (!player_) return;
    auto item = player_->currentItem();
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay) return;
    const auto ranges = item->seekableTimeRanges();
    if (ranges.empty() || !ranges.back().isValid()) return;
    const Time from = player_->currentTime();
    const double start = ranges.back().start().seconds();
    const double end = ranges.back().end().seconds();
    // In a range from 0 to 90, a skip of 10 from 85 lands on 90. In a live range from 100 to 160,
    // a skip of -10 from 105 lands on 100, the oldest moment still available.
    const double target = std::clamp(from.seconds() + seconds, start, end);
    if (std::abs(target - from.seconds()) < 1e-9) return;  // already at the edge
    navigate(from, Time::seconds(target));
}

// The one path for seeks made by the user, real or simulated: the delegate may move the target or
// refuse it, then the player seeks. Returns whether a seek was asked for.
bool PlayerViewController::navigate(Time from, Time to) {
    auto keep = self<PlayerViewController>();
    auto delegate = delegate_.lock();
    const Time answer = delegate ? delegate->timeToSeekAfterUserNavigated(*this, from, to) : to;
    // The delegate refuses by answering with the starting time or an invalid one. A target equal
    // to the start ends here too, even without a delegate.
    if (!answer.isValid() || std::abs(answer.seconds() - from.seconds()) < 1e-9) return false;  // refused
    // Checked after the delegate has been asked, because its code may have taken the player away.
    if (!player_) return false;
    player_->seek(answer);
    // The delegate hears the time really sought, which can differ from the one the user aimed at.
    if (delegate) delegate->willResumePlaybackAfterUserNavigated(*this, from, answer);
    return true;
}

bool PlayerViewController::simulateUserSeek(Time from, Time to) {
    ui::detail::requireMainThread("media::PlayerViewController::simulateUserSeek");
    // The same conditions as for the arrow keys, save for focus and what is open. The target is
    // not clamped to the seekable range as in skip, so the caller chooses it.
    if (!showsPlaybackControls_ || requiresLinearPlayback_ || !player_ || !player_->currentItem()) return false;
    return navigate(from, to);
}

void PlayerViewController::togglePlayback() {
    if (!player_) return;
    // Any rate other than 0 counts as playing, so fast or backward playback is paused too.
    if (player_->rate() != 0.0F)
        player_->pause();
    else
        player_->play();
}

}  // namespace media
