#pragma once
// What the player screen's parts (its end-of-item proposals `JEXPlayerProposals`, its time observers
// `JEXPlayerTimeObservers` and its presses `JEXPlayerPresses`) read and drive of the screen that owns them: its
// playback (the view model, the queue player, the system player's installed proposal), what it reports, and the few
// moves that follow an item's end or a press. `JEXPlayerViewController` implements it; a part builds and is tested
// with any other (a small fake). Main queue.
#include <memory>
#include <optional>

#include "media/ContentProposalController.h"
#include "media/Player.h"
#include "tvOS/Screens/Player/JEXPlayerAnalytics.h"
#include "tvOS/Screens/Player/JEXPlayerViewControllerDelegate.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"
#include "tvOS/Screens/Player/WatchProgressSaver.h"

namespace orvio {

class JEXPlayerScreenHost {
public:
    virtual ~JEXPlayerScreenHost() = default;

    virtual const std::shared_ptr<JEXPlayerViewModel>& viewModel() const = 0;
    virtual const std::shared_ptr<media::QueuePlayer>& avPlayer() const = 0;
    /// The current item's time, in seconds.
    virtual double currentPlaybackTime() const = 0;
    /// The type of the queue entry playing now (none without one).
    virtual std::optional<restkit::PlaylistItem::ItemType> currentPlaylistType() const = 0;
    /// What the watch-progress saver is told of the playback now.
    virtual WatchProgressSaver::Playback watchedPlayback() const = 0;
    /// The proposal controller installed in the system player now (null when none).
    virtual std::shared_ptr<media::ContentProposalViewController> installedProposalController() const = 0;
    virtual const std::shared_ptr<JEXPlayerAnalytics>& analytics() const = 0;
    /// Who hears the screen's choices (the coordinator); null once it has gone.
    virtual std::shared_ptr<JEXPlayerViewControllerDelegate> screenDelegate() const = 0;
    /// Whether the screen has begun to go, or its playback was cleared: an answer now counts for nothing.
    virtual bool isLeaving() const = 0;

    /// Hides the classification card (an item ended).
    virtual void hideClassification() = 0;
    /// Saves the watch progress of the item playing.
    virtual void updatePlayProgress() = 0;
    /// Stops and clears the player, leaving the screen where it is.
    virtual void stopAndClearPlayer() = 0;
    /// Closes the player screen (its playback removed first).
    virtual void closePlayer() = 0;
    /// Closes the screen as Menu does.
    virtual void dismissScreen() = 0;
    /// `item` played to its end (the proposals decide what follows).
    virtual void itemDidPlayToEnd(const media::PlayerItemPtr& item) = 0;

    /// Keeps the screen alive through a call that may release it (null once it is going).
    virtual std::shared_ptr<void> keepAlive() = 0;
    /// One of the screen's parts, held weakly: it expires with the screen (the pointer shares its count).
    template <class Part>
    std::weak_ptr<Part> weakPart(Part& part) {
        auto owner = keepAlive();
        if (!owner) return {};
        return std::shared_ptr<Part>(owner, &part);
    }
};

}  // namespace orvio
