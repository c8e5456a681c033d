#include "tvOS/Screens/Player/WatchProgressSaver.h"

#include <cmath>
#include <utility>

#include "foundation/Console.h"
#include "shared/Config/JEXConfig.h"
#include "tvOS/Application/JEXKolvoInteractable.h"

namespace orvio {

WatchProgressSaver::WatchProgressSaver(Video video, std::shared_ptr<JEXKolvoInteractable> kolvo,
                                       std::function<std::optional<std::string>()> linkedAccountUID)
    : video_(std::move(video)), kolvo_(std::move(kolvo)), linkedAccountUID_(std::move(linkedAccountUID)) {}

void WatchProgressSaver::itemDidStart(ItemType type) {
    if (!video_.showId) return;
    switch (type) {
        case ItemType::Program:
            if (video_.inPlaylist) write(0, true);
            return;
        case ItemType::Livestream:
            kolvo_->addLivestream(video_.houseNumber)
                .replaceError({})
                .sink([](const std::vector<restkit::SavedData>&) {})
                .store(cancellables_);
            write(0, true);
            return;
        case ItemType::Preroll:
        case ItemType::Rating:
        case ItemType::ViewerAdvice:
        case ItemType::Trailer:
            return;
    }
}

void WatchProgressSaver::tick(double position, const Playback& playback) {
    // Positions beyond what a whole number of seconds can hold are not minutes of anything.
    if (!std::isfinite(position) || std::fabs(position) > 9.0e18) return;
    if (static_cast<long long>(std::trunc(position)) % kSaveInterval == 0) save(playback);
}

void WatchProgressSaver::rateDidChange(double rate, bool startsItemOver, const Playback& playback) {
    if (rate != 1.0) {
        save(playback);
        return;
    }
    if (!startsItemOver) return;
    if (playback.type) itemDidStart(*playback.type);
    save(playback);
}

void WatchProgressSaver::save(const Playback& playback) {
    if (!playback.position || playback.duration <= 0) return;
    const double progress = *playback.position;
    if (playback.type != ItemType::Program || video_.inPlaylist || !video_.showId) return;
    if (!std::isfinite(progress) || progress <= 0) return;
    const auto whole = static_cast<std::uint64_t>(std::trunc(std::min(progress, 1.8e19)));
    if (whole <= static_cast<std::uint64_t>(JEXConfig::playerMinProgressAmount)) return;
    if (!linkedAccountUID_ || !linkedAccountUID_()) return;
    write(whole, progress >= doneCuePoint(playback.duration));
}

void WatchProgressSaver::write(std::uint64_t progress, bool isDone) {
    const std::uint64_t number = ++*latestWrite_;
    kolvo_->updateVideoProgress(video_.houseNumber, static_cast<std::int64_t>(*video_.showId), progress, isDone,
                                [houseNumber = video_.houseNumber, progress, number,
                                 latest = latestWrite_](const core::Result<bool, JEXKolvoInteractError>& result) {
                                    // A save that a later one replaced loses nothing (a burst of seeks replaces
                                    // hundreds, which then complete with the outcome of the one that replaced them):
                                    // only the place last asked for is worth a line.
                                    if (result || number != latest->load()) return;
                                    foundation::console::print("Watch progress of " + houseNumber + " at " +
                                                               std::to_string(progress) +
                                                               " s not saved: " + result.error().describe());
                                });
}

double WatchProgressSaver::doneCuePoint(double reportedDuration) const {
    if (video_.doneCuePoint && *video_.doneCuePoint != 0) return static_cast<double>(*video_.doneCuePoint);
    // Without a catalogue duration the duration the player reports stands in for it, so that such a video is not
    // marked done at its first save.
    const double duration = video_.duration > 0 ? static_cast<double>(video_.duration) : reportedDuration;
    return duration - JEXConfig::playerTimeCloseToEndThreshold;
}

}  // namespace orvio
