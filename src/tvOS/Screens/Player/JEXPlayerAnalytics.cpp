/*
 * Turns what happens on the player screen into analytics: media events for the bus and the OzTAM
 * reporter, and unstructured events for the emitter. The hooks for rate changes, time ticks, item
 * starts and seeks read the player through the Screen callbacks, have viewModel_ build the event
 * data, and end in emitEvent(), which feeds the bus first and then OzTAM. Seek flags pair each end
 * with its begin, and timers watch for inactivity. OzTAM receives nothing until
 * loadOzTamReporter() has made a reporter, and media events need a view model.
 */
#include "tvOS/Screens/Player/JEXPlayerAnalytics.h"

#include <cmath>
#include <map>
#include <string>

#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "analytics/Core/MediaEvents/MediaEventContextProtocol.h"
#include "core/RawTable.h"
#include "dispatch/Queue.h"
#include "shared/Analytics/AppAnalyticsEmitterExtensions.h"

namespace orvio {

std::shared_ptr<JEXPlayerAnalytics> JEXPlayerAnalytics::make(Screen screen, analytics::AnalyticsEmitter emitter,
                                                             std::shared_ptr<JEXConfig> config) {
    // A null config falls back to the shared one. The object has to be owned by a shared_ptr,
    // because the timers and delayed calls rely on weak_from_this().
    return std::shared_ptr<JEXPlayerAnalytics>(new JEXPlayerAnalytics(
        std::move(screen), std::move(emitter), config ? std::move(config) : JEXConfig::shared()));
}

JEXPlayerAnalytics::JEXPlayerAnalytics(Screen screen, analytics::AnalyticsEmitter emitter,
                                       std::shared_ptr<JEXConfig> config)
    : screen_(std::move(screen)), emitter_(std::move(emitter)), config_(std::move(config)) {}

double JEXPlayerAnalytics::rate() const {
    // Without a callback the player counts as paused, so no progress events are sent.
    return screen_.rate ? screen_.rate() : 0.0;
}

std::optional<JEXPlayerAnalytics::ItemType> JEXPlayerAnalytics::currentPlaylistType() const {
    return screen_.currentPlaylistType ? screen_.currentPlaylistType() : std::nullopt;
}

std::optional<double> JEXPlayerAnalytics::currentPlaybackTime() const {
    return screen_.currentPlaybackTime ? screen_.currentPlaybackTime() : std::nullopt;
}

double JEXPlayerAnalytics::videoDuration() const {
    return screen_.videoDuration ? screen_.videoDuration() : 0.0;
}

// The player's own duration wins once it is above zero. Until then an on-demand programme, or an
// item of unknown type, uses the view model's figure: loaded 0 and mediaDuration 1500 give 1500. A
// preroll with loaded 0 stays at 0, since the programme's length would be wrong for it.
double JEXPlayerAnalytics::analyticsDuration() const {
    const double loaded = videoDuration();
    if (loaded > 0 || !viewModel_ || viewModel_->isLiveStream()) return loaded;
    const auto type = currentPlaylistType();
    if (type && *type != ItemType::Program) return loaded;
    return static_cast<double>(viewModel_->mediaDuration());
}

double JEXPlayerAnalytics::currentSeekedTime() const {
    if (!screen_.currentSeekedTime) return 0.0;
    return screen_.currentSeekedTime().value_or(0.0);
}

// ---- Media events ----

void JEXPlayerAnalytics::emitEvent(Media event, std::optional<MediaAnalyticsData> preferredAnalyticsData,
                                   std::optional<MediaAnalyticsData> oztamAnalyticsData) {
    // Every media event passes through here. Data handed in by the caller is used as it is;
    // otherwise it is built from the current state.
    if (!viewModel_) return;
    const std::string houseNumber = viewModel_->videoHouseNumber();
    auto data = preferredAnalyticsData ? std::move(preferredAnalyticsData) : analyticData();
    // Progress is dropped for both destinations while paused; other events, such as Paused itself,
    // go on at rate 0.
    if (event == Media::Progress && rate() == 0.0) return;
    // The bus reads the data by reference and must come first, because the dictionary is moved out
    // of it below.
    if (data) handleJEXAnalyticsEvent(event, *data);
    // Viewer inactivity silences only the OzTAM report; the bus has already had the event.
    if (isOztamInactive_) return;
    // OzTAM takes its own dictionary if the caller gave one, then the one used for the bus, then
    // an empty one, so an event without data is still reported.
    analytics::ContextDict dictionary = oztamAnalyticsData
                                            ? std::move(oztamAnalyticsData->dictionary)
                                            : (data ? std::move(data->dictionary) : analytics::ContextDict{});
    analytics::MediaEventContext context(houseNumber, analytics::MediaType::Video, analytics::ContentSource::Orvio,
                                         std::move(dictionary), std::nullopt, std::nullopt, 0.0);
    if (oztam_) oztam_->report(core::toRaw(event), context.contextInfo());
}

void JEXPlayerAnalytics::handleJEXAnalyticsEvent(Media event, const MediaAnalyticsData& data) {
    // The cast also gives null for a null context, which is what an empty MediaAnalyticsData from
    // emitFinishedEvent() carries.
    const auto* context = dynamic_cast<const analytics::MediaEventContextProtocol*>(data.jexAnalyticsContext.get());
    // Contexts the player builds are always media contexts; anything else has nothing to put on the bus.
    if (!context) return;
    analytics::emitMediaEvent(emitter_, event, *context);
}

std::optional<MediaAnalyticsData> JEXPlayerAnalytics::analyticData() const {
    if (!viewModel_) return std::nullopt;
    auto type = currentPlaylistType();
    // Before a playlist item is known, the stream itself decides between Livestream and Program. A
    // type with no playback event type of its own is then sent as Feature.
    if (!type) type = viewModel_->isLiveStream() ? ItemType::Livestream : ItemType::Program;
    auto playback =
        JEXPlayerViewModel::mediaPlaybackEventType(type).value_or(analytics::Event::MediaPlaybackTypeItem::Feature);
    return viewModel_->analyticsContext(playback, currentPlaybackTime(), analyticsDuration(),
                                        analytics::MediaEventContext::MediaPlaybackRoute::known(
                                            analytics::MediaEventContext::PlayBackRoute::MainScreen),
                                        viewModel_->linkReferrer());
}

void JEXPlayerAnalytics::emitSeek(SeekAction action, double time) {
    if (!viewModel_) return;
    // The action and the position are both added to the same data, so a seek event says whether it
    // begins or ends and where.
    auto data = JEXPlayerViewModel::add(action, analyticData());
    data = JEXPlayerViewModel::addProgress(time, std::move(data));
    emitEvent(Media::Seeked, std::move(data), std::nullopt);
}

void JEXPlayerAnalytics::emitSeekBeginEventsAndSetTheSeekStates() {
    emitSeek(SeekAction::Begin, currentSeekedTime());
    // Two flags are armed because the two kinds of end event can be sent at different moments; see
    // emitSeekEndEventsAndSetTheSeekStates().
    isLiveStreamSeeking_ = true;
    emitUnstructuredEvent(EventAction::SeekStart);
    shouldEmitSeekEndUEEvent_ = true;
}

// Each half is sent only if its flag is set and then clears it, so a repeated call sends nothing.
// The halves are independent: liveSeekBegan() arms just the media one, and itemBecameReadyToPlay()
// may already have used up the other.
void JEXPlayerAnalytics::emitSeekEndEventsAndSetTheSeekStates() {
    if (isLiveStreamSeeking_) {
        emitSeek(SeekAction::End, currentSeekedTime());
        isLiveStreamSeeking_ = false;
    }
    if (shouldEmitSeekEndUEEvent_) {
        emitUnstructuredEvent(EventAction::SeekEnd);
        shouldEmitSeekEndUEEvent_ = false;
    }
}

void JEXPlayerAnalytics::liveSeekBegan() {
    emitSeek(SeekAction::Begin, currentSeekedTime());
    isLiveStreamSeeking_ = true;
}

std::optional<MediaAnalyticsData> JEXPlayerAnalytics::liveOztamData() const {
    // For on-demand video there is no separate OzTAM data, and emitEvent() then falls back on the
    // data of the bus.
    if (!viewModel_ || !viewModel_->isLiveStream()) return std::nullopt;
    return JEXPlayerViewModel::addProgress(currentSeekedTime(), analyticData());
}

void JEXPlayerAnalytics::handlePlayerResumed(std::optional<MediaAnalyticsData> oztamAnalyticsData) {
    // This also clears the idle flag, so rateDidChange() has to test that flag before it calls
    // this method.
    invalidateozTAMIdleSessionRefreshTimer();
    // A live stream without rewind cannot go on from where it was paused. The resume is reported
    // as a seek from the paused position to the live point, followed by PlaybackResumed.
    if (viewModel_ && pausedTime_ && viewModel_->isLiveStream() && !viewModel_->isLiveRewindAllow()) {
        emitSeek(SeekAction::Begin, *pausedTime_);
        pausedTime_.reset();
        std::weak_ptr<JEXPlayerAnalytics> weak = weak_from_this();
        auto resumed = [weak, oztamAnalyticsData] {
            auto self = weak.lock();
            if (!self) return;
            // The position is read when the callback runs, after the jump to live, and not when
            // playback was resumed.
            self->emitSeek(SeekAction::End, self->currentSeekedTime());
            self->emitEvent(Media::PlaybackResumed, std::nullopt, oztamAnalyticsData);
        };
        if (screen_.backToLive) {
            screen_.backToLive(resumed);
        } else {
            // Without a backToLive callback the end is sent at once, so the Begin above is not
            // left open.
            resumed();
        }
        return;
    }
    emitEvent(Media::PlaybackResumed, std::nullopt, std::move(oztamAnalyticsData));
}

void JEXPlayerAnalytics::updateAnalyticsPlayProgress(double time) {
    if (!viewModel_ || !JEXPlayerViewModel::isProgressAllowed(currentPlaylistType())) return;
    if (rate() == 0.0) return;  // no progress while paused (emitEvent drops it): build no context for it
    auto data = analyticData();
    std::optional<MediaAnalyticsData> oztamData;
    // The data is copied here because the next line moves it. OzTAM gets the seeked time as its
    // progress, while the bus gets the time of the tick.
    if (viewModel_->isLiveStream()) oztamData = JEXPlayerViewModel::addProgress(currentSeekedTime(), data);
    emitEvent(Media::Progress, JEXPlayerViewModel::addProgress(time, std::move(data)), std::move(oztamData));
}

void JEXPlayerAnalytics::emitFinishedEvent(std::optional<MediaAnalyticsData> preferredAnalytics) {
    auto data = preferredAnalytics ? std::move(preferredAnalytics) : analyticData();
    // Empty data in place of none stops emitEvent() from building it again for each of the two
    // events. The bus then gets nothing, and OzTAM gets an empty dictionary.
    if (!data) data = MediaAnalyticsData{};
    emitEvent(Media::Complete, data, std::nullopt);
    emitEvent(Media::Stopped, data, std::nullopt);
}

void JEXPlayerAnalytics::playlistItemDidEndAnalytics() {
    // An unknown type is not equal to Program either, so it also returns here.
    if (currentPlaylistType() != ItemType::Program) return;
    emitEvent(Media::Complete, std::nullopt, std::nullopt);
    // The reporter goes only after Complete has been sent through it; later events reach the bus
    // alone until a new one is loaded.
    oztam_.reset();
}

void JEXPlayerAnalytics::loadOzTamReporter() {
    if (!viewModel_) return;
    // Stopped has to go out while the old reporter is still in place, so that it closes the old
    // session; PlayerLoaded below then opens the new one.
    if (oztam_) emitEvent(Media::Stopped, std::nullopt, std::nullopt);
    oztam_ = oztam::OZTamReporter::make(viewModel_->publisherId(), config_->oztamAppVersion(), config_->isProduction(),
                                        false, "", false);
    emitEvent(Media::PlayerLoaded, std::nullopt, std::nullopt);
}

// ---- Screen hooks ----

void JEXPlayerAnalytics::playlistItemDidStartAnalytics(ItemType type) {
    auto data = analyticData();
    std::optional<MediaAnalyticsData> oztamData;
    switch (type) {
        case ItemType::Program:
            break;
        case ItemType::Rating:
        case ItemType::ViewerAdvice:
            // Rating and advice cards are not content: they send neither Played nor the
            // unstructured play events.
            return;
        case ItemType::Preroll:
            if (viewModel_) data = viewModel_->addPrerollTitle(std::move(data));
            break;
        case ItemType::Livestream:
            if (viewModel_) {
                data = JEXPlayerViewModel::addProgress(currentPlaybackTime(), std::move(data));
                // Built on a copy of the data that already has the playback time, so the bus and
                // OzTAM can carry different positions for a live stream.
                oztamData = JEXPlayerViewModel::addProgress(currentSeekedTime(), data);
            }
            break;
        case ItemType::Trailer:
            break;
    }
    emitVidPlayedUnstructuredEvent();
    emitNewsVidPlayUnstructuredEventIfCapable();
    emitEvent(Media::Played, std::move(data), std::move(oztamData));
}

void JEXPlayerAnalytics::timeObserverTick(double position) {
    if (!viewModel_ || !JEXPlayerViewModel::isProgressAllowed(currentPlaylistType())) return;
    // NaN or an infinite position has no meaning as progress and is dropped before any data is
    // built.
    if (!std::isfinite(position)) return;
    updateAnalyticsPlayProgress(position);
}

void JEXPlayerAnalytics::rateDidChange(double newRate, bool currentItemReadyToPlay) {
    auto oztamData = liveOztamData();
    // A rate of 0 counts as a pause only when the item is ready to play, so the standstill while
    // an item loads is not reported.
    if (newRate == 0.0 && currentItemReadyToPlay) {
        // Kept for handlePlayerResumed(), which uses it as the starting point of the jump back to
        // live.
        pausedTime_ = currentSeekedTime();
        emitEvent(Media::Paused, std::nullopt, oztamData);
        startozTAMIdleSessionRefreshCancellableTimer();
    }
    // After a long pause the OzTAM session is taken as over: playing again loads a new reporter
    // and reports Played, not PlaybackResumed. Rates other than 0 and 1, such as 2.0, send nothing
    // from this method.
    if (newRate == 1.0 && isOztamSessionIdleInactive_) {
        loadOzTamReporter();
        if (auto type = currentPlaylistType()) playlistItemDidStartAnalytics(*type);
        invalidateozTAMIdleSessionRefreshTimer();
    } else if (newRate == 1.0) {
        handlePlayerResumed(std::move(oztamData));
    }
}

void JEXPlayerAnalytics::itemBecameReadyToPlay() {
    if (!shouldEmitSeekEndUEEvent_) return;
    emitUnstructuredEvent(EventAction::SeekEnd);
    // Cleared so that the delayed seek end does not send SeekEnd a second time.
    shouldEmitSeekEndUEEvent_ = false;
}

void JEXPlayerAnalytics::playbackLikelyToKeepUpChanged() {
    if (!isLiveStreamSeeking_ || rate() != 1.0) return;
    // The flags are read again when the call runs a second later. Several changes within that
    // second may queue several calls, but only the first finds the flags set. The weak pointer
    // lets the object go away in the meantime.
    dispatch::Queue::main().asyncAfter(1.0, weak_from_this(),
                                       [](JEXPlayerAnalytics& self) { self.emitSeekEndEventsAndSetTheSeekStates(); });
}

void JEXPlayerAnalytics::userInteraction() {
    refreshInactionTimer();
    refreshOzTAMInactionTimer();
}

// ---- Unstructured events ----

void JEXPlayerAnalytics::emitUnstructuredEvent(EventAction event) {
    using Keys = UnstructuredEventContextConstants::ParametersKeys;
    // The same raw value serves as the event's name and as its Action parameter, while the Label
    // parameter holds the video title, empty if there is none.
    const std::string label(core::toRaw(event));
    std::string title;
    if (viewModel_) title = viewModel_->videoTitle().value_or("");
    std::map<std::string, std::string> parameters{
        {std::string(core::toRaw(Keys::Label)), title},
        {std::string(core::toRaw(Keys::Action)), label},
        {std::string(core::toRaw(Keys::Category)),
         std::string(core::toRaw(UnstructuredEventContextConstants::ParametersValues::Category))},
    };
    emitUnstructuredEventIfEnabled(emitter_, *config_, label, parameters, false);
}

void JEXPlayerAnalytics::emitVidPlayedUnstructuredEvent() {
    if (!viewModel_) return;
    auto parameters = viewModel_->vidPlayUnstructuredEventContext();
    // The view model returns no parameters when the event does not apply, and then nothing is
    // sent.
    if (!parameters) return;
    emitUnstructuredEventIfEnabled(emitter_, *config_, std::string(core::toRaw(EventAction::VidPlayed)), parameters,
                                   false);
}

void JEXPlayerAnalytics::emitNewsVidPlayUnstructuredEventIfCapable() {
    if (!viewModel_) return;
    auto parameters = viewModel_->vidPlayNewsInNavUnstructuredEventContext();
    if (!parameters) return;
    emitUnstructuredEventIfEnabled(emitter_, *config_, std::string(core::toRaw(EventAction::NewsVidPlayed)), parameters,
                                   false);
}

// ---- Video-quality analytics ----

void JEXPlayerAnalytics::startVideoQualityAnalytics(media::PlayerPtr player) {
    if (!viewModel_) return;
    // Destroys the old controller before the new one is made; assignment alone would construct the
    // new one while the old was still there.
    youbora_.reset();
    youbora_ = std::make_unique<JEXYouboraController>(*viewModel_);
    youbora_->startYoubora(std::move(player));
}

// ---- Timers ----

void JEXPlayerAnalytics::startInactionTimer(bool forceRestart) {
    if (!forceRestart) {
        // An on-demand video longer than the default limit gets no timer unless forced; with a
        // limit of 100, a length of 100 still gets one and 101 does not. Live streams skip this
        // test.
        if (viewModel_ && !viewModel_->isLiveStream() &&
            JEXConfig::playerDefaultInactionDuration < viewModel_->mediaDuration()) {
            return;
        }
        // An unforced call leaves a running timer with the time it has left.
        if (inactionTimer_) return;
    }
    invalidateActionTimer();
    // The object owns its timer, so a strong capture in the callback would keep both alive in a
    // cycle.
    std::weak_ptr<JEXPlayerAnalytics> weak = weak_from_this();
    inactionTimer_ = dispatch::Timer::scheduled(static_cast<double>(config_->playerInactionPeriod()), false,
                                                [weak](dispatch::Timer&) {
                                                    if (auto self = weak.lock()) self->handleInactionTimer();
                                                });
}

void JEXPlayerAnalytics::refreshInactionTimer() {
    // User activity restarts the countdown but never starts one that the length test had ruled
    // out.
    if (inactionTimer_) startInactionTimer(true);
}

void JEXPlayerAnalytics::invalidateActionTimer() {
    if (inactionTimer_) inactionTimer_->invalidate();
    inactionTimer_.reset();
}

void JEXPlayerAnalytics::handleInactionTimer() {
    std::weak_ptr<JEXPlayerAnalytics> weak = weak_from_this();
    // Both callbacks hold the object weakly, since the alert may call them after the player screen
    // has gone.
    auto continueWatching = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->screen_.play) self->screen_.play();
        self->startInactionTimer(true);
        // Besides restarting the countdown, this clears isOztamInactive_, so OzTAM reports resume.
        self->startOzTAMInactionTimer(true);
    };
    auto stopWatching = [weak] {
        auto self = weak.lock();
        if (self && self->screen_.removePlayerAndDismiss) self->screen_.removePlayerAndDismiss();
    };
    // Playback stops before the question is shown and goes on only if the viewer chooses to
    // continue.
    if (screen_.pause) screen_.pause();
    if (screen_.showInactionAlert) screen_.showInactionAlert(continueWatching, stopWatching);
}

void JEXPlayerAnalytics::startOzTAMInactionTimer(bool forceRestart) {
    if (!forceRestart) {
        if (viewModel_ && !viewModel_->isLiveStream() &&
            config_->playerDefaultOztamInactionDuration() < viewModel_->mediaDuration()) {
            return;
        }
        if (oztamInactionTimer_) return;
    }
    // Reached only when a timer is about to start, so an early return above leaves the muted state
    // as it was.
    isOztamInactive_ = false;
    invalidateOzTAMInactionTimer();
    std::weak_ptr<JEXPlayerAnalytics> weak = weak_from_this();
    oztamInactionTimer_ = dispatch::Timer::scheduled(static_cast<double>(config_->playerDefaultOztamInactionDuration()),
                                                     true, [weak](dispatch::Timer&) {
                                                         // Playback goes on; the flag just makes emitEvent()
                                                         // skip the OzTAM report until the timer is started
                                                         // again.
                                                         if (auto self = weak.lock()) self->isOztamInactive_ = true;
                                                     });
}

void JEXPlayerAnalytics::refreshOzTAMInactionTimer() {
    if (oztamInactionTimer_) startOzTAMInactionTimer(true);
}

void JEXPlayerAnalytics::invalidateOzTAMInactionTimer() {
    if (oztamInactionTimer_) oztamInactionTimer_->invalidate();
    oztamInactionTimer_.reset();
}

void JEXPlayerAnalytics::startozTAMIdleSessionRefreshCancellableTimer() {
    // Each pause starts counting from zero, with the flag cleared, however many pauses came
    // before.
    invalidateozTAMIdleSessionRefreshTimer();
    std::weak_ptr<JEXPlayerAnalytics> weak = weak_from_this();
    oztamIdleSessionTimer_ =
        dispatch::Timer::scheduled(JEXConfig::playerDefaultOztamIdlSessionDuration, true, [weak](dispatch::Timer&) {
            if (auto self = weak.lock()) {
                // Nothing is sent at this point; rateDidChange() reads the flag the next time
                // playback starts.
                self->isOztamSessionIdleInactive_ = true;
            }
        });
}

void JEXPlayerAnalytics::invalidateozTAMIdleSessionRefreshTimer() {
    // The flag is cleared even when no timer is running, so every resume begins with a clean idle
    // state.
    isOztamSessionIdleInactive_ = false;
    if (oztamIdleSessionTimer_) oztamIdleSessionTimer_->invalidate();
    oztamIdleSessionTimer_.reset();
}

}  // namespace orvio
