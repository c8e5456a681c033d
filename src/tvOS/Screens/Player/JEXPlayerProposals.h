#pragma once
// What follows the end of an item on the player screen: the proposals the system player offers near an item's end
// and what the screen does when an item ends.
//
// - A programme queued while autoplay is on asks the view model for its proposal (the next episode, the playlist's
//   next video, the playlist end frame or the recommended show) and carries it.
// - When playback reaches a proposal, the system player asks which screen to present: the playlist end frame at the
//   end of a playlist's last video; the recommended show after the last video outside a playlist (nothing without
//   one); otherwise the up-next countdown.
// - Its answer (accepted, or rejected: "Exit Video", Menu) ends the item: the recommended show opens over the
//   stopped player, the end frame's last choice goes home, plays again or plays the next playlist, the countdown
//   plays the next video; a rejection closes the player. An answer after the screen began to go counts for nothing.
// - A proposal the system player withdraws (playback went back before its time) is no answer: the programme plays
//   on, heard again if the end frame had muted it for its sound, and the proposal is offered anew when playback
//   reaches it again (a fresh countdown).
// - An item that ends without a proposal lets the queue move on, or closes the player after the last item; so does
//   one whose proposal playback never reached. One whose proposal was refused stays on its end.
//
// The screen (`JEXPlayerViewController`) owns one and outlives it, and is reached through `JEXPlayerScreenHost`; it
// forwards the system player's proposal
// questions and its items' ends here. Main queue.
#include <memory>
#include <optional>

#include "media/AudioSession.h"
#include "media/ContentProposalController.h"
#include "media/Player.h"
#include "media/PlayerViewController.h"
#include "rest-kit/orvio/Playlist/PlaylistItem.h"
#include "rx/Cancellable.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Screens/Player/JEXPlayerScreenHost.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameViewController.h"

namespace orvio {

class JEXPlayerProposals {
public:
    using ItemType = restkit::PlaylistItem::ItemType;
    static constexpr const char* kPlaylistEndingSound = "crocSeeYaLaterAlligator.wav";

    JEXPlayerProposals(JEXPlayerScreenHost& screen, std::shared_ptr<JEXLocalStorage> localStorage);

    /// A queued programme: with autoplay on, it is given its proposal when the view model has loaded it.
    void offerNextEpisode(const media::PlayerItemPtr& item);
    /// Plays the playlist-ending sound (and mutes the video) each time the end frame appears.
    void subscribeToPlaylistEndframe();

    // The system player's questions.
    bool shouldPresent(media::PlayerViewController& controller, const media::ContentProposalPtr& proposal);
    void didAccept();
    void didReject();
    /// The proposal showing was taken off unanswered.
    void didWithdraw();

    /// An item played to its end.
    void playlistItemDidEnd(const media::PlayerItemPtr& item);
    /// Hands the next video's link (the next episode, else the playlist's first video) to the coordinator.
    void playNextVideo();
    /// The type of the queue entry after the current item (matched by its stream address); none without one.
    std::optional<ItemType> nextPlaylistType() const;

    /// The viewer declined the up-next proposal; reset when an item is about to start.
    bool userCancelledAutoPlay = false;
    /// The screen's one playlist end frame, offered at the end of every playlist; it keeps the last choice.
    const std::shared_ptr<JEXPlaylistEndFrameViewController>& endframeViewController() const {
        return endframeViewController_;
    }
    const std::shared_ptr<media::AudioPlayer>& playlistEndingSoundEffect() const { return playlistEndingSoundEffect_; }

private:
    void contentProposalDidEnd();

    JEXPlayerScreenHost& screen_;
    std::shared_ptr<JEXLocalStorage> localStorage_;
    std::shared_ptr<JEXPlaylistEndFrameViewController> endframeViewController_;
    rx::Cancellable endframeViewControllerSubscription_;
    std::shared_ptr<media::AudioPlayer> playlistEndingSoundEffect_;
    /// The end frame's sound muted the programme (undone when the end frame is withdrawn).
    bool mutedForEndFrame_ = false;
    /// The last proposal the system player reached (whether this screen offered it or refused it).
    std::weak_ptr<media::ContentProposal> reachedProposal_;
};

}  // namespace orvio
