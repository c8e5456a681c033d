/*
 * Turns the queue player's clock and each queued item's end notification into calls on the screen
 * and its view model. While started, the periodic observer feeds `tick`, which drops items without
 * progress and times it can't use, then reports to the analytics before the watch-progress saver.
 * End observers are separate: `stop` leaves them in place, and they live as long as this object.
 * Callbacks go through weak pointers taken from the screen.
 */
#include "tvOS/Screens/Player/JEXPlayerTimeObservers.h"

#include <cmath>
#include <string>

#include "media/Notifications.h"

namespace orvio {

JEXPlayerTimeObservers::JEXPlayerTimeObservers(JEXPlayerScreenHost& screen,
                                               std::shared_ptr<foundation::NotificationCenter> notificationCenter)
    : screen_(screen), notificationCenter_(std::move(notificationCenter)) {}

void JEXPlayerTimeObservers::start() {
    if (periodic_.isActive()) return;
    std::weak_ptr<JEXPlayerTimeObservers> weak = screen_.weakPart(*this);
    periodic_ = screen_.avPlayer()->addPeriodicTimeObserver(media::Time::seconds(1.0), [weak](media::Time time) {
        if (auto self = weak.lock()) self->tick(time);
    });
}

void JEXPlayerTimeObservers::stop() {
    // The token is given back to the player that issued it, so the screen must keep the same queue
    // player between `start` and `stop`. The fresh token below lets `start` add an observer again.
    if (periodic_.isActive()) screen_.avPlayer()->removeTimeObserver(periodic_);
    periodic_ = media::TimeObserverToken();
}

void JEXPlayerTimeObservers::tick(media::Time time) {
    const auto& viewModel = screen_.viewModel();
    if (!viewModel) return;
    const auto type = screen_.currentPlaylistType();
    if (!JEXPlayerViewModel::isProgressAllowed(type)) return;
    if (!time.isValid() || time.isIndefinite()) return;
    double position = time.seconds();
    if (type == JEXPlayerViewModel::ItemType::Livestream) {
        if (auto item = screen_.avPlayer()->currentItem()) {
            // Only the last range counts. A clock at 3570 s with a range 3600 s long gives -30;
            // with no range the raw clock is reported.
            const auto ranges = item->seekableTimeRanges();
            if (!ranges.empty() && ranges.back().duration().isValid()) position -= ranges.back().duration().seconds();
        }
    }
    // Positions beyond what a whole number of seconds can hold are not minutes of anything.
    if (!std::isfinite(position) || std::fabs(position) > 9.0e18) return;
    if (const auto& analytics = screen_.analytics()) analytics->timeObserverTick(position);
    viewModel->watchProgress().tick(position, screen_.watchedPlayback());
}

void JEXPlayerTimeObservers::observeEnd(const media::PlayerItemPtr& item) {
    std::weak_ptr<JEXPlayerTimeObservers> weak = screen_.weakPart(*this);
    // Held weakly so that the stored observer does not keep a finished item in memory.
    std::weak_ptr<media::PlayerItem> weakItem = item;
    itemEndObservers_.push_back(
        notificationCenter_->addObserver(std::string(media::kPlayerItemDidPlayToEndTimeNotification), item.get(),
                                         std::nullopt, [weak, weakItem](const foundation::Notification&) {
                                             // Posted on the main thread while the item is still current.
                                             auto self = weak.lock();
                                             auto ended = weakItem.lock();
                                             if (self && ended) self->screen_.itemDidPlayToEnd(ended);
                                         }));
}

}  // namespace orvio
