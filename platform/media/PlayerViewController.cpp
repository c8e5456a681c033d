// The system player view controller's core: its player, its views and their layout, focus, the remote's presses
// and navigation. The transport bar, the info panel and the proposals have files of their own
// (PlayerViewControllerTransportBar.cpp, PlayerViewControllerInfoPanel.cpp, PlayerViewControllerProposals.cpp).
#include "media/PlayerViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

#include "media/Notifications.h"
#include "media/detail/PlayerViews.h"
#include "ui/ContentViews.h"
#include "ui/FocusEngine.h"
#include "ui/Label.h"
#include "ui/Render.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace media {

using detail::kBarBottom;
using detail::kBarHeight;
using detail::kButtonGap;
using detail::kEdge;
using detail::kPanelHeight;
using detail::kPanelTop;
using detail::metadataText;
using detail::positionText;

namespace {

/// "m:ss", or "h:mm:ss" from an hour on; whole seconds, truncated.
std::string clockText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto total = static_cast<long long>(seconds);
    char buffer[32];
    if (total >= 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", total / 60, total % 60);
    return buffer;
}

}  // namespace

const std::string* detail::metadataText(const PlayerItemPtr& item, MetadataIdentifier identifier) {
    if (!item) return nullptr;
    for (const auto& m : item->externalMetadata())
        if (m.identifier == identifier) return m.stringValue();
    return nullptr;
}

std::string detail::positionText(const PlayerPtr& player) {
    const PlayerItemPtr item = player ? player->currentItem() : nullptr;
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay) return "--:--";
    if (item->duration().isIndefinite()) {
        const auto ranges = item->seekableTimeRanges();
        const double end = ranges.empty() ? 0 : ranges.back().end().seconds();
        const double behind = end - player->currentTime().seconds();
        return behind < 1 ? std::string("LIVE") : "-" + clockText(behind);
    }
    return clockText(player->currentTime().seconds()) + " / " + clockText(item->duration().seconds());
}

// The views ---------------------------------------------------------------------------------------------------------

/// The root view: lays out the player's layers.
class PlayerRootView : public ui::View {
public:
    explicit PlayerRootView(std::weak_ptr<PlayerViewController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "PlayerView"; }
    void layoutSubviews() override {
        if (auto owner = owner_.lock()) owner->layoutPlayerView();
    }

private:
    std::weak_ptr<PlayerViewController> owner_;
};

/// The subtitle of the moment, centred near the bottom of the video on a dark band that fits the text.
class SubtitleView : public ui::View {
public:
    static constexpr double kFontSize = 44;
    static constexpr double kPadding = 16;
    static constexpr double kBottom = 110;  // from the bottom of the video

    void setUp() override {
        ui::View::setUp();
        setUserInteractionEnabled(false);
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
    void setFrame(ui::Rect frame) override {
        ui::View::setFrame(frame);
        layoutSubviews();
    }

    void setText(const std::optional<std::string>& text) {
        if (text == label_->text()) return;
        label_->setText(text);
        setHidden(!text);
        layoutSubviews();
    }
    void layoutSubviews() override {
        const ui::Rect b = bounds();
        const double most = std::max(0.0, b.width() * 0.8 - 2 * kPadding);
        const ui::Size text = label_->sizeThatFits({most, b.height()});
        const double width = std::min(text.width, most) + 2 * kPadding;
        const double height = text.height + 2 * kPadding;
        band_->setFrame({{(b.width() - width) / 2, b.height() - kBottom - height}, {width, height}});
        label_->setFrame({{kPadding, kPadding}, {width - 2 * kPadding, text.height}});
    }

private:
    std::shared_ptr<ui::View> band_;
    std::shared_ptr<ui::Label> label_;
};

/// Where the video would be drawn; with playback controls it is what focus rests on while nothing else shows.
class VideoSurfaceView : public ui::View {
public:
    explicit VideoSurfaceView(std::weak_ptr<PlayerViewController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "VideoSurface"; }
    bool canBecomeFocused() const override {
        auto owner = owner_.lock();
        return owner && owner->canFocusSurface();
    }
    void touchesBegan(ui::Point) override {
        if (auto owner = owner_.lock()) owner->remoteTouched();
    }
    /// For the terminal's status line: "Playing 0:12 / 1:30 · <title>", "Paused ...".
    void describeContent(ui::DescribeInfo& info) const override {
        auto owner = owner_.lock();
        const PlayerPtr player = owner ? owner->player() : nullptr;
        if (!player) return;
        std::string status = player->rate() == 0.0F ? "Paused " : "Playing ";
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
        if (!item || !item->asset()) return std::nullopt;
        ui::VideoFrame frame;
        frame.name = item->asset()->url().path();
        const double now = player->currentTime().seconds();
        frame.position = std::isfinite(now) ? now : 0;
        if (const Time duration = item->duration(); !duration.isIndefinite() && std::isfinite(duration.seconds()))
            frame.duration = duration.seconds();
        frame.paused = player->rate() == 0.0F;
        return frame;
    }

private:
    std::weak_ptr<PlayerViewController> owner_;
};

// Configuration -------------------------------------------------------------------------------------------------------

PlayerViewController::~PlayerViewController() = default;

void PlayerViewController::setPlayer(PlayerPtr player) {
    ui::detail::requireMainThread("media::PlayerViewController::setPlayer");
    proposalToken_.remove();
    subtitleTicks_.remove();
    currentItemObservation_ = rx::Cancellable();
    metadataObservation_ = rx::Cancellable();
    itemStatusObservation_ = rx::Cancellable();
    selectionObserver_.remove();
    player_ = std::move(player);
    if (!player_) {
        refreshSystemMenuItems();
        return;
    }
    std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
    proposalToken_ =
        player_->addContentProposalObserver([weak](const PlayerItemPtr& item, const ContentProposalPtr& p) {
            if (auto self = weak.lock()) self->proposalReached(item, p);
        });
    currentItemObservation_ = player_->observeCurrentItem(
        [weak](const PlayerItemPtr& item) {
            if (auto self = weak.lock()) self->currentItemChanged(item);
        },
        true);
    subtitleTicks_ = player_->addPeriodicTimeObserver(Time::seconds(0.25), [weak](Time) {
        if (auto self = weak.lock()) self->refreshSubtitle();
    });
}

void PlayerViewController::currentItemChanged(const PlayerItemPtr& item) {
    metadataObservation_ = rx::Cancellable();
    itemStatusObservation_ = rx::Cancellable();
    selectionObserver_.remove();
    if (item) {
        std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
        metadataObservation_ = item->observeExternalMetadata(
            [weak](const std::vector<MetadataItem>&) {
                if (auto self = weak.lock()) self->refreshBarTitle();
            },
            false);
        // The groups are known once the item has loaded; the selection changes by the menus or by the app.
        itemStatusObservation_ = item->observeStatus(
            [weak](const PlayerItemStatus&) {
                if (auto self = weak.lock()) self->refreshSystemMenuItems();
            },
            false);
        selectionObserver_ = foundation::NotificationCenter::defaultCenter()->addObserver(
            std::string(kPlayerItemMediaSelectionDidChangeNotification), item.get(), std::nullopt,
            [weak](const foundation::Notification&) {
                if (auto self = weak.lock()) {
                    self->refreshSystemMenuItems();
                    self->refreshSubtitle();
                }
            });
    }
    refreshBarTitle();
    refreshSystemMenuItems();
    refreshSubtitle();
}

void PlayerViewController::refreshSubtitle() {
    if (!subtitle_) return;
    const PlayerItemPtr item = player_ ? player_->currentItem() : nullptr;
    subtitle_->setText(item ? item->currentLegibleText() : std::nullopt);
}

void PlayerViewController::setShowsPlaybackControls(bool shows) {
    ui::detail::requireMainThread("media::PlayerViewController::setShowsPlaybackControls");
    if (shows == showsPlaybackControls_) return;
    if (!shows) {
        closeInfoPanel();
        closeTransportMenu();
        if (barVisible_) showBar(false);
    }
    showsPlaybackControls_ = shows;
    if (auto w = focusWindow()) w->focusSystem().setNeedsValidation();
}

void PlayerViewController::setPlaybackControlsIncludeInfoViews(bool includes) {
    includesInfoViews_ = includes;
    if (!includes) closeInfoPanel();
}

std::shared_ptr<ui::View> PlayerViewController::contentOverlayView() {
    view();
    return contentOverlay_;
}

// The view ------------------------------------------------------------------------------------------------------------

void PlayerViewController::loadView() {
    static std::once_flag pictureSource;
    std::call_once(pictureSource, [] {
        ui::setVideoFrameSource("VideoSurface", [](const ui::View& view) -> std::optional<ui::VideoFrame> {
            const auto* surface = dynamic_cast<const VideoSurfaceView*>(&view);
            return surface ? surface->videoFrame() : std::nullopt;
        });
        ui::setPlatformPanel("InfoPanel", ui::BlurEffectStyle::regular, 28);
        ui::setPlatformSegment("InfoTab");
    });
    std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
    auto root = ui::make<PlayerRootView>(weak);
    root->setFrame(ui::Screen::main().bounds());
    root->setBackgroundColor(ui::Color::black());
    surface_ = ui::make<VideoSurfaceView>(weak);
    subtitle_ = ui::make<SubtitleView>();
    contentOverlay_ = ui::make<ui::View>();
    contentOverlay_->setAccessibilityIdentifier("contentOverlay");
    bar_ = ui::make<TransportBarView>(weak);
    bar_->setHidden(true);
    bar_->setMenuItems(barMenuItems());
    root->addSubview(surface_);
    root->addSubview(subtitle_);
    root->addSubview(contentOverlay_);
    root->addSubview(bar_);
    setView(root);
}

void PlayerViewController::layoutPlayerView() {
    auto* root = viewIfLoaded();
    if (!root) return;
    const ui::Rect b = root->bounds();
    surface_->setFrame(presentedProposal_ && proposalController_ ? proposalController_->preferredPlayerViewFrame() : b);
    subtitle_->setFrame(surface_->frame());
    contentOverlay_->setFrame(b);
    bar_->setFrame({{kEdge, b.height() - kBarBottom - kBarHeight}, {b.width() - 2 * kEdge, kBarHeight}});
    bar_->layout();
    if (menuView_ && menuItemIndex_ && *menuItemIndex_ < bar_->buttons().size()) {
        const ui::Rect button = bar_->buttons()[*menuItemIndex_]->frame();
        const double height = menuView_->frame().height();
        const double x = std::min(bar_->frame().minX() + button.minX(), b.width() - kEdge - ui::MenuView::kWidth);
        menuView_->setFrame({{x, bar_->frame().minY() - kButtonGap - height}, {ui::MenuView::kWidth, height}});
    }
    if (panel_) {
        panel_->setFrame({{kEdge, kPanelTop}, {b.width() - 2 * kEdge, kPanelHeight}});
        panel_->layout();
    }
    if (presentedProposal_ && proposalController_)
        if (auto* v = proposalController_->viewIfLoaded()) v->setFrame(b);
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> PlayerViewController::preferredFocusEnvironments() const {
    if (presentedProposal_ && proposalController_) return {proposalController_};
    if (menuView_) return {menuView_};
    if (panel_) {
        std::vector<std::shared_ptr<ui::FocusEnvironment>> out;
        if (panelContent_) out.push_back(panelContent_);
        out.push_back(panel_);
        return out;
    }
    if (surface_) return {surface_};
    return ViewController::preferredFocusEnvironments();
}

bool PlayerViewController::canFocusSurface() const {
    return showsPlaybackControls_ && !(presentedProposal_ && proposalController_);
}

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
    return !focused || focused == surface_;
}

bool PlayerViewController::focusIsInTransportBar() const {
    auto w = focusWindow();
    auto focused = w ? w->focusedView() : nullptr;
    return focused && bar_ && focused->isDescendant(*bar_);
}

bool PlayerViewController::takesPress(const ui::Press& press) const {
    const bool proposalShown = presentedProposal_ && proposalController_;
    if (press.type == ui::PressType::menu && proposalShown) return true;
    if (proposalShown || !controlsActive()) return false;
    if (press.type == ui::PressType::menu) return panel_ || menuView_ || barVisible_;
    if (panel_) return press.type == ui::PressType::upArrow;
    if (menuView_) return false;
    if (focusIsInTransportBar()) return press.type == ui::PressType::downArrow;
    if (!focusIsOnSurface()) return false;
    switch (press.type) {
        case ui::PressType::leftArrow:
        case ui::PressType::rightArrow:
            return !requiresLinearPlayback_ && player_ && player_->currentItem();
        case ui::PressType::playPause:
            return player_ != nullptr;
        case ui::PressType::select:
            return true;
        case ui::PressType::downArrow:
            return hasInfoPanel();
        case ui::PressType::upArrow:
            return barVisible_ && !bar_->buttons().empty();
        case ui::PressType::menu:
            break;
    }
    return false;
}

void PlayerViewController::pressesBegan(const ui::Press& press) {
    auto keep = self<PlayerViewController>();
    if (barVisible_) restartBarTimer();
    const bool takes = takesPress(press);
    pressRoutes_[press.type] = takes ? PressRoute::consumed : PressRoute::passed;
    if (!takes) ViewController::pressesBegan(press);
}

void PlayerViewController::pressesEnded(const ui::Press& press) {
    auto keep = self<PlayerViewController>();
    auto it = pressRoutes_.find(press.type);
    if (it == pressRoutes_.end()) return;  // a responder below took its beginning
    const PressRoute route = it->second;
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
    if (route == PressRoute::passed) ViewController::pressesCancelled(press);
}

void PlayerViewController::handlePress(const ui::Press& press) {
    switch (press.type) {
        case ui::PressType::menu:
            if (presentedProposal_ && proposalController_) {
                proposalController_->dismissContentProposal(ContentProposalAction::Reject, true, {});
            } else if (panel_) {
                closeInfoPanel();
            } else if (menuView_) {
                closeTransportMenu();
            } else if (barVisible_) {
                showBar(false);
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
            showBar(true);  // the bar says what happened: paused, or playing on
            return;
        case ui::PressType::select:
            if (barVisible_)
                restartBarTimer();
            else
                showBar(true);
            return;
        case ui::PressType::downArrow:
            if (focusIsInTransportBar()) {
                if (auto w = focusWindow()) w->focusSystem().updateFocus(surface_, ui::FocusHeading::down);
            } else if (!panel_) {
                openPanel(std::nullopt);
            }
            return;
        case ui::PressType::upArrow:
            if (panel_) {
                auto w = focusWindow();
                if (!w || !w->focusSystem().moveFocus(ui::FocusHeading::up)) closeInfoPanel();
            } else if (barVisible_ && !bar_->buttons().empty()) {
                if (auto w = focusWindow()) w->focusSystem().updateFocus(bar_->buttons().front(), ui::FocusHeading::up);
            }
            return;
    }
}

void PlayerViewController::remoteTouched() {
    if (!controlsActive() || (presentedProposal_ && proposalController_)) return;
    if (barVisible_)
        restartBarTimer();
    else
        showBar(true);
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
    const double target = std::clamp(from.seconds() + seconds, start, end);
    if (std::abs(target - from.seconds()) < 1e-9) return;  // already at the edge
    navigate(from, Time::seconds(target));
}

bool PlayerViewController::navigate(Time from, Time to) {
    auto keep = self<PlayerViewController>();
    auto delegate = delegate_.lock();
    const Time answer = delegate ? delegate->timeToSeekAfterUserNavigated(*this, from, to) : to;
    if (!answer.isValid() || std::abs(answer.seconds() - from.seconds()) < 1e-9) return false;  // refused
    if (!player_) return false;
    player_->seek(answer);
    if (delegate) delegate->willResumePlaybackAfterUserNavigated(*this, from, answer);
    return true;
}

bool PlayerViewController::simulateUserSeek(Time from, Time to) {
    ui::detail::requireMainThread("media::PlayerViewController::simulateUserSeek");
    if (!showsPlaybackControls_ || requiresLinearPlayback_ || !player_ || !player_->currentItem()) return false;
    return navigate(from, to);
}

void PlayerViewController::togglePlayback() {
    if (!player_) return;
    if (player_->rate() != 0.0F)
        player_->pause();
    else
        player_->play();
}

}  // namespace media
