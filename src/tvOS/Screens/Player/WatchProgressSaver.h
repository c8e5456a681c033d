#pragma once
// The watch progress of one playback, saved to the user-data service. The player's view model owns one
// (`JEXPlayerViewModel::watchProgress()`); the player screen tells it what happens, on the main queue:
//
//   an item starts              itemDidStart(type)        a playlist video is saved as done at 0; a live stream is
//                                                         favoured and saved as done at 0
//   one-second time observer    tick(position, playback)  saves on whole multiples of 60 seconds
//   rate changes                rateDidChange(...)        saves when playback leaves rate 1; a resume that starts the
//                                                         item over (after an idle session) counts as its start
//   item ends, proposal ends,   save(playback)
//   the screen goes
//
// Only the programme of a video played on its own saves its position, in whole seconds above the minimum and for
// a linked account; from the video's done cue point on it is saved as done. A save that fails is logged unless a
// later save of the same playback has been asked for since.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/orvio/Playlist/PlaylistItem.h"
#include "rx/Cancellable.h"

namespace orvio {

class JEXKolvoInteractable;

class WatchProgressSaver {
public:
    using ItemType = restkit::PlaylistItem::ItemType;

    /// The video whose progress is saved.
    struct Video {
        std::string houseNumber;
        /// Without a show nothing is saved.
        std::optional<std::uint64_t> showId;
        /// The catalogue's duration in seconds; 0 when it has none.
        int duration = 0;
        /// Where the video counts as watched, in seconds; none (or 0): 20 seconds before its end.
        std::optional<std::uint64_t> doneCuePoint;
        /// Played from a playlist collection: saved as done when it starts, never by position.
        bool inPlaylist = false;
    };
    /// The playback at the moment of a save.
    struct Playback {
        /// The playing item's type; none without a current item.
        std::optional<ItemType> type;
        /// Seconds into the playing item; none without a current item.
        std::optional<double> position;
        /// The playing item's duration once its asset has loaded; 0 before.
        double duration = 0;
    };

    /// Seconds of playback between two saves of the time observer.
    static constexpr long long kSaveInterval = 60;

    /// `linkedAccountUID` answers the linked account's uid; none when no account is linked.
    WatchProgressSaver(Video video, std::shared_ptr<JEXKolvoInteractable> kolvo,
                       std::function<std::optional<std::string>()> linkedAccountUID);

    /// The writes of an item's start: a playlist programme is done at 0; a live stream is favoured and done at 0.
    void itemDidStart(ItemType type);
    /// The one-second time observer's tick at `position` (seconds into the playing item): saves `playback` when
    /// the position is a whole multiple of `kSaveInterval` seconds.
    void tick(double position, const Playback& playback);
    /// The queue player's rate changed: any rate but 1 saves; a resume that starts the item over makes the item's
    /// start writes, then saves.
    void rateDidChange(double rate, bool startsItemOver, const Playback& playback);
    /// Saves the position of the programme (see above); anything else, or a position or duration of 0 or less,
    /// saves nothing.
    void save(const Playback& playback);

    const Video& video() const { return video_; }

private:
    void write(std::uint64_t progress, bool isDone);
    double doneCuePoint(double reportedDuration) const;

    Video video_;
    std::shared_ptr<JEXKolvoInteractable> kolvo_;
    std::function<std::optional<std::string>()> linkedAccountUID_;
    rx::CancellableSet cancellables_;
    /// The number of the last write asked for; shared with the writes' completions (any thread).
    std::shared_ptr<std::atomic<std::uint64_t>> latestWrite_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace orvio
