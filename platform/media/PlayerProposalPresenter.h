#pragma once
// The player's content proposals (the player view controller owns the presenter, through media/PlayerPartHost.h): a
// proposal reached during playback is offered to the delegate, presented over the video by the installed proposal
// controller, and dismissed through that controller, after which the delegate hears whether it was accepted. A
// proposal goes up only while its item's playhead is at or past its time: one whose crossing a seek back undid before
// it was offered is not offered, and one showing when the playhead goes back before its time is withdrawn (taken off
// unanswered, the delegate told so), to be offered again when playback reaches its time again. Main thread.
#include <functional>
#include <memory>

#include "media/ContentProposalController.h"
#include "media/PlayerItem.h"
#include "media/PlayerPartHost.h"
#include "ui/graphics/Geometry.h"

namespace media {

class PlayerProposalPresenter {
public:
    explicit PlayerProposalPresenter(PlayerPartHost& host) : host_(host) {}
    PlayerProposalPresenter(const PlayerProposalPresenter&) = delete;
    PlayerProposalPresenter& operator=(const PlayerProposalPresenter&) = delete;

    const std::shared_ptr<ContentProposalViewController>& controller() const { return controller_; }
    /// Installs the controller that presents proposals; one showing is rejected first.
    void setController(std::shared_ptr<ContentProposalViewController> controller);
    /// The proposal presented now (null when none).
    const ContentProposalPtr& presented() const { return presented_; }
    /// Whether a proposal shows over the video now.
    bool isShowing() const { return presented_ && controller_; }

    /// Playback reached `proposal`'s transition time: the delegate decides whether it is presented.
    void reached(const PlayerItemPtr& item, const ContentProposalPtr& proposal);
    void dismiss(ContentProposalViewController& controller, ContentProposalAction action,
                 std::function<void()> completion);
    /// Menu while a proposal shows rejects it.
    void reject();
    /// The player's time moved (playback or a seek): a showing proposal whose item's playhead went back before its
    /// time is withdrawn.
    void playheadMoved();

    /// The video's frame in `bounds`: the controller's preferred frame while a proposal shows.
    ui::Rect videoFrame(const ui::Rect& bounds) const;
    void layOut(const ui::Rect& bounds);
    /// A panel or menu opened while a proposal shows stays under it.
    void keepOnTop();

private:
    void present(const PlayerItemPtr& item, const ContentProposalPtr& proposal);
    void withdraw();

    PlayerPartHost& host_;
    std::shared_ptr<ContentProposalViewController> controller_;
    ContentProposalPtr presented_;
    std::weak_ptr<PlayerItem> presentedItem_;  // the item whose proposal shows (expired when none was given)
};

}  // namespace media
