#pragma once
// The player screen's time observers: the one-second observer of the queue player while the screen is shown, and
// an observer of each queued item's end.
//
// - Every second of playback of a programme, preroll or live stream (not of a rating card or viewer advice) gives
//   the item's position (for a live stream, seconds behind the end of its live window) to the reporting (the
//   progress event) and to the view model's watch-progress saver (a save on whole minutes).
// - An item that plays to its end hands over to the screen's proposals (`JEXPlayerProposals::playlistItemDidEnd`).
//
// The screen (`JEXPlayerViewController`) owns one and outlives it (reached through `JEXPlayerScreenHost`): it starts
// the observer when the screen appears, stops it when the playback is cleared, and registers each item it queues. Every
// callback holds the screen weakly. Main queue.
#include <memory>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "media/Player.h"
#include "tvOS/Screens/Player/JEXPlayerScreenHost.h"

namespace orvio {

class JEXPlayerTimeObservers {
public:
    JEXPlayerTimeObservers(JEXPlayerScreenHost& screen,
                           std::shared_ptr<foundation::NotificationCenter> notificationCenter);

    /// Adds the one-second observer unless it runs.
    void start();
    /// Removes it.
    void stop();
    bool isActive() const { return periodic_.isActive(); }
    /// Tells the screen when `item` plays to its end (posted on the main thread while the item is still current).
    void observeEnd(const media::PlayerItemPtr& item);
    /// One second of playback at `time` (the item's clock).
    void tick(media::Time time);

private:
    JEXPlayerScreenHost& screen_;
    std::shared_ptr<foundation::NotificationCenter> notificationCenter_;
    media::TimeObserverToken periodic_;
    std::vector<foundation::NotificationObserver> itemEndObservers_;
};

}  // namespace orvio
