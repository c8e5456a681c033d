#pragma once
// The system player view controller: the video surface, a content overlay view between the video and the controls,
// the transport bar with its custom menus and the system's Subtitles and Audio menus, the info panel (custom tabs on
// version 15 or later, the custom overlay before), and the content proposal protocol. Presented, embedded as a child,
// or a bare video surface (without playback controls).
//
// Remote presses, with playback controls shown and focus on the video surface:
//   - left / right skip -10 s / +10 s from the current time o, within the last seekable range (not when linear
//     playback is required): the delegate's `timeToSeekAfterUserNavigated(o, t)` answers the time sought (t
//     without a delegate; answering o refuses the skip), the player seeks, then
//     `willResumePlaybackAfterUserNavigated(o, answer)`;
//   - play/pause toggles the rate between 0 and 1 and shows the transport bar (as select does);
//   - select (or a touch on the remote) shows the transport bar; it hides 5 s after the last press, or on menu;
//     the delegate hears `willTransitionToVisibilityOfTransportBar` before each change;
//   - up, with the bar showing, reaches the bar's menu buttons (select opens a menu, down comes back);
//   - down, with a current item, opens the info panel: the custom info controllers as tabs (the first custom tab
//     selected; a system "Info" tab with the title, the description and the info-view actions comes first when
//     there is something to show) on version 15 or later, the custom overlay controller before; its view loads,
//     it appears, focus goes to its preferred focus. Up at the top of the panel closes it. The row of tabs is a
//     segmented control: left and right move along it and stop at its ends, down enters the tab's content;
//   - menu: a presented proposal gets it first (it is rejected when its controller did not take the press), then
//     an open panel closes, then an open transport menu closes, then a visible transport bar hides; otherwise the
//     press goes up the chain.
// Without playback controls none of this exists and presses pass through.
//
// A press is handled whole: the phase that ends it goes where its beginning went, and the end of a press whose
// beginning a responder below took (a proposal's controller rejecting on menu, say) stops here.
//
// The bar's menus: the custom menu items, then the system menus of the current item's asset: "Subtitles" when it
// has a legible group ("Off", then each option by its display name), "Audio" when its audible group has two or
// more options. Each is a single-selection menu whose selected option (or "Off") is on; picking one calls the
// item's `select(option, group)`, which posts the selection-change notification. The system menus follow the
// current item, its readiness (the groups are known once it has loaded) and its selection, however it changes.
//
// Proposals: when the current item has a `nextContentProposal` and its time moves from before to at or after the
// transition time (playback or seek), the delegate's `shouldPresent(proposal)` is asked once for that crossing,
// unless the playhead is back before the transition time by then (a seek past it and back in one turn asks nothing).
// On true the installed `contentProposalViewController` is presented over the video (view loads, will-appear,
// did-appear; the video frame becomes its preferred frame; focus goes to its preferred focus). Its
// `dismissContentProposal(action)` takes it off (disappearance), then, in the next turn, the delegate hears
// `didAccept` or `didReject`, then the completion runs. The controller stays installed after dismissal. While it
// shows, a seek of its item back before the transition time withdraws it: it is taken off (disappearance; the
// controller no longer holds the proposal), the delegate hears `didWithdraw` in the next turn, the item plays on, and
// the next crossing offers the proposal again.
//
// The controller owns the video, its subtitle and the overlay, lays out and routes presses; its parts have types
// of their own: the transport bar (media/PlayerTransportBar.h), the info panel (media/PlayerInfoPanel.h) and the
// proposals' presenter (media/PlayerProposalPresenter.h), each driving the controller through the narrow face it
// implements for them (media/PlayerPartHost.h) and none including this header.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "media/ContentProposalController.h"
#include "media/Player.h"
#include "media/PlayerPartHost.h"
#include "media/PlayerTransportBar.h"
#include "rx/Cancellable.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ViewController.h"

namespace media {

class PlayerViewController;

class PlayerViewControllerDelegate {
public:
    virtual ~PlayerViewControllerDelegate() = default;
    /// Whether to present the proposal whose transition time playback just reached (install the controller here).
    virtual bool shouldPresent(PlayerViewController& controller, const ContentProposalPtr& proposal) {
        (void)controller;
        (void)proposal;
        return false;
    }
    virtual void didAccept(PlayerViewController& controller, const ContentProposalPtr& proposal) {
        (void)controller;
        (void)proposal;
    }
    virtual void didReject(PlayerViewController& controller, const ContentProposalPtr& proposal) {
        (void)controller;
        (void)proposal;
    }
    /// The presented proposal was taken off unanswered: playback went back before its transition time.
    virtual void didWithdraw(PlayerViewController& controller, const ContentProposalPtr& proposal) {
        (void)controller;
        (void)proposal;
    }
    /// The time to seek to after the viewer skipped from `from` towards `to`; answering `from` refuses the skip.
    virtual Time timeToSeekAfterUserNavigated(PlayerViewController& controller, Time from, Time to) {
        (void)controller;
        (void)from;
        return to;
    }
    virtual void willResumePlaybackAfterUserNavigated(PlayerViewController& controller, Time from, Time to) {
        (void)controller;
        (void)from;
        (void)to;
    }
    virtual void willTransitionToVisibilityOfTransportBar(PlayerViewController& controller, bool visible) {
        (void)controller;
        (void)visible;
    }
};

enum class VideoGravity { resizeAspect, resizeAspectFill, resize };

class VideoSurfaceView;
class SubtitleView;
class PlayerInfoPanel;
class PlayerProposalPresenter;

class PlayerViewController : public ui::ViewController, public ContentProposalPresenter, private PlayerPartHost {
public:
    PlayerViewController();
    ~PlayerViewController() override;
    std::string typeName() const override { return "PlayerViewController"; }

    static constexpr double kSkipSeconds = 10;
    static constexpr double kTransportBarTimeout = PlayerTransportBar::kTimeout;

    // Configuration ----------------------------------------------------------------------------------------
    const PlayerPtr& player() const override { return player_; }
    void setPlayer(PlayerPtr player);
    std::shared_ptr<PlayerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlayerViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    bool showsPlaybackControls() const { return showsPlaybackControls_; }
    void setShowsPlaybackControls(bool shows);
    bool playbackControlsIncludeInfoViews() const override { return includesInfoViews_; }
    void setPlaybackControlsIncludeInfoViews(bool includes);
    bool requiresLinearPlayback() const { return requiresLinearPlayback_; }
    void setRequiresLinearPlayback(bool required) { requiresLinearPlayback_ = required; }
    VideoGravity videoGravity() const { return videoGravity_; }
    void setVideoGravity(VideoGravity gravity) { videoGravity_ = gravity; }

    /// The info panel's tabs (version 15 or later); their titles name the tabs.
    const std::vector<std::shared_ptr<ui::ViewController>>& customInfoViewControllers() const;
    void setCustomInfoViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers);
    const ui::Menu::Children& transportBarCustomMenuItems() const;
    void setTransportBarCustomMenuItems(ui::Menu::Children items);
    /// The system menus the bar offers after the custom items now ("Subtitles", "Audio"; see above).
    const ui::Menu::Children& transportBarSystemMenuItems() const;
    const std::vector<std::shared_ptr<ui::Action>>& infoViewActions() const;
    void setInfoViewActions(std::vector<std::shared_ptr<ui::Action>> actions);
    /// The panel shown on down before version 15.
    const std::shared_ptr<ui::ViewController>& customOverlayViewController() const;
    void setCustomOverlayViewController(std::shared_ptr<ui::ViewController> controller);
    /// A real view between the video and the controls (loads the view).
    std::shared_ptr<ui::View> contentOverlayView();
    const std::shared_ptr<ContentProposalViewController>& contentProposalViewController() const;
    void setContentProposalViewController(std::shared_ptr<ContentProposalViewController> controller);

    // State and test entries ------------------------------------------------------------------------------
    bool isTransportBarVisible() const;
    /// Shows or hides the bar as a press would (the delegate hears the change; showing starts the time-out).
    void setTransportBarVisible(bool visible);
    /// The viewer scrubbed from `from` to `to`: the navigation flow above. False when navigation is not possible
    /// (no controls, linear playback, no current item) or the delegate refused.
    bool simulateUserSeek(Time from, Time to);
    /// Opens the info panel on custom tab `index` (version 15 or later); false when it cannot.
    bool openInfoTab(std::size_t index);
    /// The custom tab showing in the open panel (none when closed or on the system tab).
    std::optional<std::size_t> openInfoTab() const;
    bool isInfoPanelOpen() const;
    /// Whether the custom overlay (before version 15) is showing.
    bool isCustomOverlayShown() const;
    /// Closes the info panel or the custom overlay; false when none was open.
    bool closeInfoPanel();
    /// Chooses the transport-bar menu action at `path` (titles from the bar's items, custom then system; inline
    /// menus are seen through); an open transport menu closes. False when there is no enabled action there.
    bool performMenuAction(const std::vector<std::string>& path);
    /// Chooses info-view action `index` (an open panel closes first); false when out of range or disabled.
    bool performInfoViewAction(std::size_t index);
    /// The title of the transport-bar menu open now.
    std::optional<std::string> openTransportMenu() const;
    /// The proposal presented now (null when none).
    ContentProposalPtr presentedContentProposal() const;

    // ContentProposalPresenter ----------------------------------------------------------------------------
    void dismissContentProposal(ContentProposalViewController& controller, ContentProposalAction action, bool animated,
                                std::function<void()> completion) override;

    // ViewController --------------------------------------------------------------------------------------
    void loadView() override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;
    void pressesBegan(const ui::Press& press) override;
    void pressesEnded(const ui::Press& press) override;
    void pressesCancelled(const ui::Press& press) override;

    // For the views -----------------------------------------------------------------------------------------
    void layoutPlayerView() override;
    void remoteTouched();
    bool canFocusSurface() const;

private:
    enum class PressRoute { consumed, passed };

    // PlayerPartHost ----------------------------------------------------------------------------------------
    ui::ViewController& hostController() override { return *this; }
    void transportBarWillChangeVisibility(bool visible) override;
    bool shouldPresentProposal(const ContentProposalPtr& proposal) override;
    void proposalDismissed(const ContentProposalPtr& proposal, ContentProposalAction action) override;
    void proposalWithdrawn(const ContentProposalPtr& proposal) override;
    std::weak_ptr<ContentProposalPresenter> proposalPresenter() override { return weakSelf(); }

    std::weak_ptr<PlayerViewController> weakSelf() { return self<PlayerViewController>(); }
    bool controlsActive() const override { return showsPlaybackControls_ && isViewLoaded(); }
    bool takesPress(const ui::Press& press) const;
    void handlePress(const ui::Press& press);
    bool focusIsOnSurface() const;

    void skip(double seconds);
    bool navigate(Time from, Time to);
    void togglePlayback();

    void closeTransportMenu() override;
    void focusPreferred() override;
    /// A panel or menu opened while a proposal shows stays under the proposal.
    void keepProposalOnTop() override;
    /// The shown bar's title follows the current item and its metadata.
    void currentItemChanged(const PlayerItemPtr& item);
    /// Shows the current item's subtitle text of the moment (none: hidden).
    void refreshSubtitle();

    PlayerPtr player_;
    TimeObserverToken proposalToken_;
    TimeObserverToken subtitleTicks_;
    rx::Cancellable currentItemObservation_;
    rx::Cancellable metadataObservation_;
    rx::Cancellable itemStatusObservation_;
    foundation::NotificationObserver selectionObserver_;
    std::weak_ptr<PlayerViewControllerDelegate> delegate_;
    bool showsPlaybackControls_ = true;
    bool includesInfoViews_ = true;
    bool requiresLinearPlayback_ = false;
    VideoGravity videoGravity_ = VideoGravity::resizeAspect;

    std::shared_ptr<VideoSurfaceView> surface_;
    std::shared_ptr<SubtitleView> subtitle_;  // over the video, under the overlay
    std::shared_ptr<ui::View> contentOverlay_;
    std::unique_ptr<PlayerTransportBar> transportBar_;
    std::unique_ptr<PlayerInfoPanel> infoPanel_;
    std::unique_ptr<PlayerProposalPresenter> proposals_;
    std::map<ui::PressType, PressRoute> pressRoutes_;
};

using PlayerViewControllerPtr = std::shared_ptr<PlayerViewController>;

}  // namespace media
