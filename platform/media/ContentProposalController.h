#pragma once
// The proposal side of the system player: the controller that shows a content proposal over the video, and the
// interface of whatever presents it (the system player view controller). The presenter installs a proposal
// before presenting, asks `preferredPlayerViewFrame()` for the video frame, and takes the controller off when
// `dismissContentProposal` is called: disappearance, then its delegate's accept or reject, then the completion.
// The presenter may also withdraw a proposal unanswered (playback went back before its time): disappearance, and the
// controller no longer holds it. One controller may be presented many times, with its appearance callbacks each time.
#include <functional>
#include <memory>

#include "media/Metadata.h"
#include "ui/graphics/Geometry.h"
#include "ui/toolkit/ViewController.h"

namespace media {

enum class ContentProposalAction { Accept, Reject };

class ContentProposalViewController;

class ContentProposalPresenter {
public:
    virtual ~ContentProposalPresenter() = default;
    /// Takes the presented controller off, then reports the action, then runs the completion.
    virtual void dismissContentProposal(ContentProposalViewController& controller, ContentProposalAction action,
                                        bool animated, std::function<void()> completion) = 0;
};

/// A view controller shown over the video while its proposal is offered (app subclasses build its view).
class ContentProposalViewController : public ui::ViewController {
public:
    std::string typeName() const override { return "ContentProposalViewController"; }

    /// The proposal last presented (null before the first presentation, and once the presenter withdrew it).
    const ContentProposalPtr& contentProposal() const { return proposal_; }
    /// The frame the video shrinks to while the proposal shows; default: the whole screen.
    virtual ui::Rect preferredPlayerViewFrame() const;
    /// Asks the presenter to take the proposal off; without one the completion runs at once.
    void dismissContentProposal(ContentProposalAction action, bool animated, std::function<void()> completion);

    bool isPresented() const { return presenter_.lock() != nullptr; }
    int presentationCount() const { return presentations_; }

    // For the presenter.
    void presented(std::weak_ptr<ContentProposalPresenter> presenter, ContentProposalPtr proposal);
    void dismissed();
    void withdrawn();

private:
    std::weak_ptr<ContentProposalPresenter> presenter_;
    ContentProposalPtr proposal_;
    int presentations_ = 0;
};

}  // namespace media
