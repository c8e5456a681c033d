#pragma once
// A playable item: an asset plus its playback state (status, time, keep-up, seekable ranges, selection,
// metadata, the next content proposal). An item loads when it becomes current in a player; main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/Queue.h"
#include "foundation/Error.h"
#include "foundation/URL.h"
#include "media/LegibleText.h"
#include "media/MediaSelection.h"
#include "media/Metadata.h"
#include "media/StreamScripts.h"
#include "media/Time.h"
#include "media/URLAsset.h"
#include "rx/Cancellable.h"
#include "rx/Observable.h"

namespace media {

namespace detail {
class StreamLoad;
class TextLoad;
}  // namespace detail

class Player;

enum class PlayerItemStatus { Unknown, ReadyToPlay, Failed };

class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    static std::shared_ptr<PlayerItem> make(const foundation::URL& url);
    static std::shared_ptr<PlayerItem> make(std::shared_ptr<URLAsset> asset);
    explicit PlayerItem(std::shared_ptr<URLAsset> asset);
    ~PlayerItem();
    PlayerItem(const PlayerItem&) = delete;
    PlayerItem& operator=(const PlayerItem&) = delete;

    const std::shared_ptr<URLAsset>& asset() const { return asset_; }
    /// The asset's duration: invalid until ready, indefinite for live.
    Time duration() const { return asset_->duration(); }

    PlayerItemStatus status() const { return statusValue_; }
    /// Set when the status is failed.
    const foundation::ErrorPtr& error() const { return error_; }
    [[nodiscard]] rx::Cancellable observeStatus(std::function<void(const PlayerItemStatus&)> callback,
                                                bool emitInitial) const {
        return status_.observe(std::move(callback), emitInitial);
    }

    bool isPlaybackLikelyToKeepUp() const { return keepUpValue_; }
    [[nodiscard]] rx::Cancellable observePlaybackLikelyToKeepUp(std::function<void(const bool&)> callback,
                                                                bool emitInitial) const {
        return keepUp_.observe(std::move(callback), emitInitial);
    }

    /// Always current: on demand [0, duration]; live [d, d + W] d seconds after readiness; empty before.
    std::vector<TimeRange> seekableTimeRanges() const;
    /// Observers get the value at subscription, at readiness and after each seek.
    [[nodiscard]] rx::Cancellable observeSeekableTimeRanges(std::function<void(const std::vector<TimeRange>&)> callback,
                                                            bool emitInitial) const {
        return seekable_.observe(std::move(callback), emitInitial);
    }

    Time currentTime() const;
    /// Seeks this item (as its player's seek does when it is current).
    void seek(Time to, std::function<void(bool finished)> completion = nullptr);

    const std::vector<MetadataItem>& externalMetadata() const { return externalMetadata_; }
    /// Replaces the metadata; its observers run at once, on the calling thread.
    void setExternalMetadata(std::vector<MetadataItem> metadata) {
        externalMetadata_ = std::move(metadata);
        metadataChanges_.set(externalMetadata_);
    }
    [[nodiscard]] rx::Cancellable observeExternalMetadata(
        std::function<void(const std::vector<MetadataItem>&)> callback, bool emitInitial) const {
        return metadataChanges_.observe(std::move(callback), emitInitial);
    }

    const ContentProposalPtr& nextContentProposal() const { return nextContentProposal_; }
    void setNextContentProposal(ContentProposalPtr proposal) { nextContentProposal_ = std::move(proposal); }

    /// A copy of the current selection.
    MediaSelection currentMediaSelection() const { return selection_; }
    /// Selects an option (none: nothing, for a legible group); posts the selection-change notification
    /// synchronously, only when the selection actually changes. Options outside the group are ignored.
    void select(MediaSelectionOptionPtr option, const MediaSelectionGroupPtr& group);

    /// The text the selected subtitles option shows at the current time: none while no legible option with a
    /// playlist is selected, while its text loads, or between cues.
    std::optional<std::string> currentLegibleText() const;

private:
    friend class Player;

    void startLoading();
    void becomeReady(bool live, double seconds, MediaSelectionGroups groups, const StreamScript* script);
    void fail(foundation::ErrorPtr error);
    /// Starts loading the text of the selected legible option when it is not the one loaded.
    void loadLegibleText();
    std::int64_t clockNanos() const;
    /// The range in nanoseconds at the clock reading `now`.
    std::pair<std::int64_t, std::int64_t> rangeNanos(std::int64_t now) const;
    /// Media time at the clock reading `now`, unclamped.
    std::int64_t rawTimeNanos(std::int64_t now) const;
    std::int64_t timeNanos(std::int64_t now) const;
    /// Folds the elapsed time into the base and restarts the time line at `now` with `rate`.
    void rebase(std::int64_t now, double rate);
    void publishSeekable();

    std::shared_ptr<URLAsset> asset_;
    std::weak_ptr<Player> player_;
    void setStatus(PlayerItemStatus status) {
        statusValue_ = status;
        status_.set(status);
    }
    void setKeepUp(bool keepUp) {
        keepUpValue_ = keepUp;
        keepUp_.set(keepUp);
    }

    // The observables, and plain copies of their values for the player's hot paths.
    rx::Observable<PlayerItemStatus> status_{PlayerItemStatus::Unknown};
    rx::Observable<bool> keepUp_{false};
    PlayerItemStatus statusValue_ = PlayerItemStatus::Unknown;
    bool keepUpValue_ = false;
    rx::Observable<std::vector<TimeRange>> seekable_{std::vector<TimeRange>{}};
    foundation::ErrorPtr error_;
    std::vector<MetadataItem> externalMetadata_;
    rx::Observable<std::vector<MetadataItem>> metadataChanges_{std::vector<MetadataItem>{}};
    ContentProposalPtr nextContentProposal_;
    MediaSelection selection_;

    // Loading.
    bool loading_ = false;
    std::shared_ptr<detail::StreamLoad> load_;
    dispatch::ScheduledWork scripted_;
    std::string source_;
    std::vector<dispatch::ScheduledWork> keepUpChanges_;
    // The selected legible option's text.
    MediaSelectionOptionPtr textOption_;
    std::shared_ptr<detail::TextLoad> textLoad_;
    std::vector<TextCue> cues_;

    // The time line: media time `baseNanos_` at clock `anchorNanos_`, moving at `rate_`.
    bool live_ = false;
    std::int64_t durationNanos_ = 0;  // on demand: the duration; live: the window
    std::int64_t readyAtNanos_ = 0;
    std::int64_t baseNanos_ = 0;
    std::int64_t anchorNanos_ = 0;
    double rate_ = 0;
    /// A live playhead the window start caught up with (it moves with the start until played ahead).
    bool pinnedToStart_ = false;

    // Seeks.
    struct PendingSeek {
        Time to;
        std::function<void(bool)> completion;
    };
    std::optional<PendingSeek> seekBeforeReady_;
    std::function<void(bool)> seekCompletion_;
    std::uint64_t seekGeneration_ = 0;
};

using PlayerItemPtr = std::shared_ptr<PlayerItem>;

}  // namespace media
