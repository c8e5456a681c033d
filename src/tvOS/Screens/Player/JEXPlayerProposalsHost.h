#pragma once
// What the end-of-item proposals of the player screen (`JEXPlayerProposals`) read and drive of the screen that owns
// them: its playback (the view model, the queue player, the system player's installed proposal), what it reports,
// and the few moves that follow an item's end. `JEXPlayerViewController` implements it; the proposals build and are
// tested with any other (a small fake). Main queue.
#include <memory>

#include "media/ContentProposalController.h"
#include "media/Player.h"
#include "tvOS/Screens/Player/JEXPlayerAnalytics.h"
#include "tvOS/Screens/Player/JEXPlayerViewControllerDelegate.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"

namespace orvio {

class JEXPlayerProposalsHost {
public:
    virtual ~JEXPlayerProposalsHost() = default;

    virtual const std::shared_ptr<JEXPlayerViewModel>& viewModel() const = 0;
    virtual const std::shared_ptr<media::QueuePlayer>& avPlayer() const = 0;
    /// The current item's time, in seconds.
    virtual double currentPlaybackTime() const = 0;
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
    /// Closes the player screen.
    virtual void closePlayer() = 0;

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
