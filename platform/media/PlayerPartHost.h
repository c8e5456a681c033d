#pragma once
// What the player view controller's parts (the transport bar, the info panel and the proposals' presenter) may ask
// of the controller that owns them: the player, the controller whose root view their views join and whose children
// their controllers become, the few controls they drive and what the delegate hears through them. The player view
// controller implements it; a part builds and is tested with any other (a small fake). Main thread.
#include <memory>

#include "media/ContentProposalController.h"
#include "media/Player.h"
#include "ui/toolkit/ViewController.h"

namespace media {

class PlayerPartHost {
public:
    virtual ~PlayerPartHost() = default;

    virtual const PlayerPtr& player() const = 0;
    /// The controller the parts show in: their views go into its root view, their controllers become its children.
    virtual ui::ViewController& hostController() = 0;
    /// Whether the playback controls are shown (and the view loaded).
    virtual bool controlsActive() const = 0;
    virtual bool playbackControlsIncludeInfoViews() const = 0;

    /// Lays the player's views out again (after a part's view came, went or changed size).
    virtual void layoutPlayerView() = 0;
    /// Moves focus to where the controller prefers it now.
    virtual void focusPreferred() = 0;
    /// A panel or menu opened while a proposal shows stays under the proposal.
    virtual void keepProposalOnTop() = 0;
    virtual void closeTransportMenu() = 0;

    // What the delegate hears.
    virtual void transportBarWillChangeVisibility(bool visible) = 0;
    virtual bool shouldPresentProposal(const ContentProposalPtr& proposal) = 0;
    virtual void proposalDismissed(const ContentProposalPtr& proposal, ContentProposalAction action) = 0;
    /// A presented proposal was taken off unanswered: playback went back before its time.
    virtual void proposalWithdrawn(const ContentProposalPtr& proposal) = 0;
    /// Where a presented proposal's controller sends its dismissal.
    virtual std::weak_ptr<ContentProposalPresenter> proposalPresenter() = 0;

    /// Keeps the host alive through a call that may release it (null while it is being destroyed).
    std::shared_ptr<void> keepAlive() { return hostController().weak_from_this().lock(); }
    /// One of the host's parts, held weakly: it expires with the host (the pointer shares the host's count).
    template <class Part>
    std::weak_ptr<Part> weakPart(Part& part) {
        auto host = keepAlive();
        if (!host) return {};
        return std::shared_ptr<Part>(host, &part);
    }
};

}  // namespace media
