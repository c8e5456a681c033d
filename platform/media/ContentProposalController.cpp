#include "media/ContentProposalController.h"

#include "ui/toolkit/Screen.h"

namespace media {

ui::Rect ContentProposalViewController::preferredPlayerViewFrame() const {
    return ui::Screen::main().bounds();
}

void ContentProposalViewController::dismissContentProposal(ContentProposalAction action, bool animated,
                                                           std::function<void()> completion) {
    if (auto presenter = presenter_.lock()) {
        presenter->dismissContentProposal(*this, action, animated, std::move(completion));
        return;
    }
    if (completion) completion();
}

void ContentProposalViewController::presented(std::weak_ptr<ContentProposalPresenter> presenter,
                                              ContentProposalPtr proposal) {
    presenter_ = std::move(presenter);
    proposal_ = std::move(proposal);
    ++presentations_;
}

void ContentProposalViewController::dismissed() {
    // The proposal stays readable (the accept handler reads it).
    presenter_.reset();
}

void ContentProposalViewController::withdrawn() {
    // Never answered: a later dismissal reaches no presenter, and the proposal reads as not presented.
    presenter_.reset();
    proposal_.reset();
}

}  // namespace media
