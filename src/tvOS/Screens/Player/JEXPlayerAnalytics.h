#pragma once
// The player screen's reporting: media events on the analytics emitter and to the playback's own audience-measurement
// (OzTAM) reporter through one gate, the player's unstructured events, the video-quality analytics controller, and
// the three timers (inaction, OzTAM inaction, OzTAM idle session). (Watch progress is the view model's
// `WatchProgressSaver`'s.) The screen owns one,
// gives it its view model and the few readings and actions below, and calls it from its handlers on the main
// queue:
//
//   play(viewModel)           setViewModel(vm); startVideoQualityAnalytics(player); loadOzTamReporter()
//   commencePlayback          startInactionTimer(); startOzTAMInactionTimer()
//   presses and touches       userInteraction()  (before passing the event on)
//   current item changes      playlistItemDidStartAnalytics(type)  (after the screen's own per-item work; not while
//                             the resume prompt shows)
//   one-second time observer  timeObserverTick(position)
//   rate changes              rateDidChange(rate, currentItemReadyToPlay)
//   item becomes ready        itemBecameReadyToPlay()
//   keep-up state changes     playbackLikelyToKeepUpChanged()
//   live scrubbing            emitSeekBeginEventsAndSetTheSeekStates() / emitSeekEndEventsAndSetTheSeekStates()
//   on-demand scrubbing       emitSeek(Begin, from) / emitSeek(End, reached)
//   watch from start, live    liveSeekBegan(); emitUnstructuredEvent(WatchFromStartButtonClick / ReturnToLive...)
//   item ends                 playlistItemDidEndAnalytics()
//   stopAndClearPlayer        emitFinishedEvent(); invalidateActionTimer(); invalidateOzTAMInactionTimer()
//   resume prompt prepared    loadOzTamReporter()
#include <functional>
#include <memory>
#include <optional>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Events/Event.h"
#include "audience-measurement/OZTamReporter.h"
#include "dispatch/Timer.h"
#include "media/Player.h"
#include "shared/Analytics/UnstructuredEventContextConstants.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Youbora/JEXYouboraController.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"

namespace orvio {

/// The inaction alert's message and actions.
inline constexpr const char* kPlayerInactionMessage =
    "This video was paused due to inactivity.\n Are you still watching?";
inline constexpr const char* kPlayerInactionContinue = "Continue watching";
inline constexpr const char* kPlayerInactionStop = "Stop watching";

class JEXPlayerAnalytics : public std::enable_shared_from_this<JEXPlayerAnalytics> {
public:
    using ItemType = restkit::PlaylistItem::ItemType;
    using Media = analytics::Event::Media;
    using SeekAction = analytics::Event::MediaSeekActionAttribute;
    using EventAction = UnstructuredEventContextConstants::EventAction;

    /// What the screen reads and does for its reporting. Every member may be left empty (read as absent, 0 or a
    /// no-op).
    struct Screen {
        std::function<double()> rate;                                  ///< the queue player's rate
        std::function<std::optional<ItemType>()> currentPlaylistType;  ///< type of the playing item
        std::function<std::optional<double>()> currentPlaybackTime;    ///< seconds into the item
        std::function<double()> videoDuration;                         ///< seconds
        std::function<std::optional<double>()> currentSeekedTime;      ///< live: wall-clock seconds since 1970
        /// Waits for the current item's seekable range, seeks to the live edge and then calls the completion,
        /// whatever the seek's outcome (also when it cannot be made). Held weakly by the caller.
        std::function<void(std::function<void()> completion)> backToLive;
        std::function<void()> pause;
        std::function<void()> play;
        /// Shows the inaction alert (no title, `kPlayerInactionMessage`, the two actions in this order).
        std::function<void(std::function<void()> continueWatching, std::function<void()> stopWatching)>
            showInactionAlert;
        /// Removes the player and dismisses the screen ("Stop watching").
        std::function<void()> removePlayerAndDismiss;
    };

    /// The emitter defaults to the environment's; the configuration to the shared one.
    static std::shared_ptr<JEXPlayerAnalytics> make(
        Screen screen, analytics::AnalyticsEmitter emitter = AppEnvironment::currentEmitter(),
        std::shared_ptr<JEXConfig> config = nullptr);

    void setViewModel(std::shared_ptr<JEXPlayerViewModel> viewModel) { viewModel_ = std::move(viewModel); }
    const std::shared_ptr<JEXPlayerViewModel>& viewModel() const { return viewModel_; }

    // ---- Media events ----

    /// The gate: the bus gets the typed context, OzTAM (unless muted or without a reporter) the dictionary
    /// (`oztamAnalyticsData`'s when given). A progress event is dropped while the rate is 0.
    void emitEvent(Media event, std::optional<MediaAnalyticsData> preferredAnalyticsData,
                   std::optional<MediaAnalyticsData> oztamAnalyticsData);
    /// The analytics data of the playing item now; none without a view model.
    std::optional<MediaAnalyticsData> analyticData() const;
    void emitSeek(SeekAction action, double time);
    void emitSeekBeginEventsAndSetTheSeekStates();
    void emitSeekEndEventsAndSetTheSeekStates();
    /// Watch from start and back to live: a seek begin at the live position whose end is owed.
    void liveSeekBegan();
    void handlePlayerResumed(std::optional<MediaAnalyticsData> oztamAnalyticsData);
    void updateAnalyticsPlayProgress(double time);
    void emitFinishedEvent(std::optional<MediaAnalyticsData> preferredAnalytics = std::nullopt);
    void playlistItemDidEndAnalytics();
    void loadOzTamReporter();
    const std::shared_ptr<oztam::OZTamReporter>& oztam() const { return oztam_; }

    // ---- Screen hooks ----

    /// The analytics half of the item start: (not for rating and viewer-advice items) the two video-played
    /// unstructured events and `played`.
    void playlistItemDidStartAnalytics(ItemType type);
    /// The one-second observer: the progress event.
    void timeObserverTick(double position);
    void rateDidChange(double rate, bool currentItemReadyToPlay);
    void itemBecameReadyToPlay();
    /// Schedules the owed live seek end one second later while the rate is 1.
    void playbackLikelyToKeepUpChanged();
    void userInteraction();

    // ---- Unstructured events ----

    void emitUnstructuredEvent(EventAction event);
    void emitVidPlayedUnstructuredEvent();
    void emitNewsVidPlayUnstructuredEventIfCapable();

    // ---- Video-quality analytics ----

    /// A new controller for the view model, started on the player (the previous one stops).
    void startVideoQualityAnalytics(media::PlayerPtr player);
    JEXYouboraController* youboraController() const { return youbora_.get(); }

    // ---- Timers ----

    void startInactionTimer(bool forceRestart = false);
    void refreshInactionTimer();
    void invalidateActionTimer();
    void handleInactionTimer();
    void startOzTAMInactionTimer(bool forceRestart = false);
    void refreshOzTAMInactionTimer();
    void invalidateOzTAMInactionTimer();
    void startozTAMIdleSessionRefreshCancellableTimer();
    void invalidateozTAMIdleSessionRefreshTimer();

    bool isOztamInactive() const { return isOztamInactive_; }
    bool isOztamSessionIdleInactive() const { return isOztamSessionIdleInactive_; }
    bool hasInactionTimer() const { return inactionTimer_.has_value(); }
    bool hasOzTAMInactionTimer() const { return oztamInactionTimer_.has_value(); }

private:
    JEXPlayerAnalytics(Screen screen, analytics::AnalyticsEmitter emitter, std::shared_ptr<JEXConfig> config);
    void handleJEXAnalyticsEvent(Media event, const MediaAnalyticsData& data);
    std::optional<MediaAnalyticsData> liveOztamData() const;
    double rate() const;
    std::optional<ItemType> currentPlaylistType() const;
    std::optional<double> currentPlaybackTime() const;
    double videoDuration() const;
    /// The duration media events carry: the current item's once its asset has loaded; until then, for the programme
    /// of an on-demand video (and before the queue is filled, when a session starts) the catalogue's duration.
    double analyticsDuration() const;
    double currentSeekedTime() const;

    Screen screen_;
    analytics::AnalyticsEmitter emitter_;
    std::shared_ptr<JEXConfig> config_;
    std::shared_ptr<JEXPlayerViewModel> viewModel_;
    std::shared_ptr<oztam::OZTamReporter> oztam_;
    std::unique_ptr<JEXYouboraController> youbora_;
    bool isLiveStreamSeeking_ = false;
    bool shouldEmitSeekEndUEEvent_ = false;
    std::optional<double> pausedTime_;
    bool isOztamInactive_ = false;
    bool isOztamSessionIdleInactive_ = false;
    std::optional<dispatch::Timer> inactionTimer_;
    std::optional<dispatch::Timer> oztamInactionTimer_;
    std::optional<dispatch::Timer> oztamIdleSessionTimer_;
};

}  // namespace orvio
