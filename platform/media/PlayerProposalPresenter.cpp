#include "media/PlayerProposalPresenter.h"

#include <utility>

#include "dispatch/Queue.h"
#include "ui/toolkit/View.h"

namespace media {

void PlayerProposalPresenter::setController(std::shared_ptr<ContentProposalViewController> controller) {
    if (controller == controller_) return;
    // A proposal showing stays until it is dismissed through its own controller.
    if (isShowing()) controller_->dismissContentProposal(ContentProposalAction::Reject, false, {});
    controller_ = std::move(controller);
}

namespace {

/// Whether `item`'s playhead is known to be before `proposal`'s time.
bool playheadIsBefore(const PlayerItem& item, const ContentProposal& proposal) {
    const Time at = item.currentTime();
    const Time transition = proposal.transitionTime();
    return at.isValid() && transition.isValid() && at < transition;
}

}  // namespace

void PlayerProposalPresenter::reached(const PlayerItemPtr& item, const ContentProposalPtr& proposal) {
    if (presented_ || !proposal) return;
    // A crossing is reported a turn after a seek made it: a seek back since then has undone it.
    if (item && playheadIsBefore(*item, *proposal)) return;
    auto keep = host_.keepAlive();
    if (!host_.shouldPresentProposal(proposal)) return;
    if (!controller_ || presented_) return;
    present(item, proposal);
}

void PlayerProposalPresenter::present(const PlayerItemPtr& item, const ContentProposalPtr& proposal) {
    ui::ViewController& owner = host_.hostController();
    auto root = owner.view();
    auto controller = controller_;
    host_.closeTransportMenu();
    presented_ = proposal;
    presentedItem_ = item;
    controller->presented(host_.proposalPresenter(), proposal);
    owner.addChild(controller);
    auto proposalView = controller->view();
    proposalView->setFrame(root->bounds());
    root->addSubview(proposalView);  // will-appear now, did-appear in the next turn (when showing)
    controller->didMoveToParent(&owner);
    host_.layoutPlayerView();
    host_.focusPreferred();
}

void PlayerProposalPresenter::dismiss(ContentProposalViewController& controller, ContentProposalAction action,
                                      std::function<void()> completion) {
    if (&controller != controller_.get() || !presented_) {
        controller.dismissed();
        if (completion) completion();
        return;
    }
    auto keep = host_.keepAlive();
    auto keepController = controller_;
    auto proposal = std::exchange(presented_, nullptr);
    presentedItem_.reset();
    controller.willMoveToParent(nullptr);
    if (auto* v = controller.viewIfLoaded()) v->removeFromSuperview();  // will-disappear now, did- next turn
    controller.removeFromParent();
    controller.dismissed();
    host_.layoutPlayerView();
    host_.focusPreferred();
    dispatch::Queue::main().async([weak = host_.weakPart(*this), proposal, action, completion = std::move(completion)] {
        if (auto self = weak.lock()) self->host_.proposalDismissed(proposal, action);
        if (completion) completion();
    });
}

void PlayerProposalPresenter::reject() {
    if (isShowing()) controller_->dismissContentProposal(ContentProposalAction::Reject, true, {});
}

void PlayerProposalPresenter::playheadMoved() {
    if (!isShowing()) return;
    const auto item = presentedItem_.lock();
    const PlayerPtr& player = host_.player();
    // Only the item whose proposal it is counts: the queue moving on past it leaves the proposal up.
    if (!item || !player || player->currentItem() != item) return;
    if (playheadIsBefore(*item, *presented_)) withdraw();
}

void PlayerProposalPresenter::withdraw() {
    auto keep = host_.keepAlive();
    auto controller = controller_;
    auto proposal = std::exchange(presented_, nullptr);
    presentedItem_.reset();
    controller->willMoveToParent(nullptr);
    if (auto* v = controller->viewIfLoaded()) v->removeFromSuperview();  // will-disappear now, did- next turn
    controller->removeFromParent();
    controller->withdrawn();  // unanswered: nothing it does later answers it, and it may be presented again
    host_.layoutPlayerView();
    host_.focusPreferred();
    dispatch::Queue::main().async([weak = host_.weakPart(*this), proposal] {
        if (auto self = weak.lock()) self->host_.proposalWithdrawn(proposal);
    });
}

ui::Rect PlayerProposalPresenter::videoFrame(const ui::Rect& bounds) const {
    return isShowing() ? controller_->preferredPlayerViewFrame() : bounds;
}

void PlayerProposalPresenter::layOut(const ui::Rect& bounds) {
    if (!isShowing()) return;
    if (auto* v = controller_->viewIfLoaded()) v->setFrame(bounds);
}

void PlayerProposalPresenter::keepOnTop() {
    if (!isShowing() || !controller_->isViewLoaded()) return;
    host_.hostController().view()->bringSubviewToFront(controller_->view());
}

}  // namespace media
