// The system player view controller's content proposals: one reached, presented over the video, and dismissed.
#include "media/PlayerViewController.h"

#include <functional>
#include <memory>
#include <utility>

#include "dispatch/Queue.h"

namespace media {

void PlayerViewController::setContentProposalViewController(std::shared_ptr<ContentProposalViewController> controller) {
    ui::detail::requireMainThread("media::PlayerViewController::setContentProposalViewController");
    if (controller == proposalController_) return;
    // A proposal showing stays until it is dismissed through its own controller.
    if (presentedProposal_ && proposalController_)
        proposalController_->dismissContentProposal(ContentProposalAction::Reject, false, {});
    proposalController_ = std::move(controller);
}

ContentProposalPtr PlayerViewController::presentedContentProposal() const {
    return presentedProposal_;
}

void PlayerViewController::proposalReached(const PlayerItemPtr& item, const ContentProposalPtr& proposal) {
    (void)item;
    if (presentedProposal_ || !proposal) return;
    auto keep = self<PlayerViewController>();
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->shouldPresent(*this, proposal)) return;
    if (!proposalController_ || presentedProposal_) return;
    presentProposal(proposal);
}

void PlayerViewController::presentProposal(const ContentProposalPtr& proposal) {
    auto root = view();
    auto controller = proposalController_;
    closeTransportMenu();
    presentedProposal_ = proposal;
    controller->presented(std::weak_ptr<ContentProposalPresenter>(self<PlayerViewController>()), proposal);
    addChild(controller);
    auto proposalView = controller->view();
    proposalView->setFrame(root->bounds());
    root->addSubview(proposalView);  // will-appear now, did-appear in the next turn (when showing)
    controller->didMoveToParent(this);
    layoutPlayerView();
    focusPreferred();
}

void PlayerViewController::dismissContentProposal(ContentProposalViewController& controller,
                                                  ContentProposalAction action, bool animated,
                                                  std::function<void()> completion) {
    (void)animated;
    ui::detail::requireMainThread("media::PlayerViewController::dismissContentProposal");
    if (&controller != proposalController_.get() || !presentedProposal_) {
        controller.dismissed();
        if (completion) completion();
        return;
    }
    auto keep = self<PlayerViewController>();
    auto keepController = proposalController_;
    auto proposal = std::exchange(presentedProposal_, nullptr);
    controller.willMoveToParent(nullptr);
    if (auto* v = controller.viewIfLoaded()) v->removeFromSuperview();  // will-disappear now, did- next turn
    controller.removeFromParent();
    controller.dismissed();
    layoutPlayerView();
    focusPreferred();
    std::weak_ptr<PlayerViewController> weak = keep;
    dispatch::Queue::main().async([weak, proposal, action, completion = std::move(completion)] {
        if (auto self = weak.lock()) {
            if (auto delegate = self->delegate_.lock()) {
                if (action == ContentProposalAction::Accept)
                    delegate->didAccept(*self, proposal);
                else
                    delegate->didReject(*self, proposal);
            }
        }
        if (completion) completion();
    });
}

}  // namespace media
