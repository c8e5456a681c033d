#include "tvOS/Screens/Player/JEXPlayerProposals.h"

#include <string>
#include <utility>

#include "core/RawTable.h"
#include "dispatch/Queue.h"
#include "foundation/Bundle.h"
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXInPlayerRecommendationViewController.h"
#include "tvOS/Screens/Player/UpNextContent/JEXUpNextContentViewController.h"
#include "ui/graphics/Color.h"

namespace orvio {

JEXPlayerProposals::JEXPlayerProposals(JEXPlayerScreenHost& screen, std::shared_ptr<JEXLocalStorage> localStorage)
    : screen_(screen),
      localStorage_(std::move(localStorage)),
      endframeViewController_(ui::make<JEXPlaylistEndFrameViewController>()) {}

void JEXPlayerProposals::offerNextEpisode(const media::PlayerItemPtr& item) {
    const auto& viewModel = screen_.viewModel();
    if (!viewModel || !localStorage_->isAutoPlayEnabled()) return;
    std::weak_ptr<media::PlayerItem> weakItem = item;
    viewModel->nextEpisode([weakItem](media::ContentProposalPtr proposal) {
        dispatch::Queue::main().async(weakItem, &media::PlayerItem::setNextContentProposal, std::move(proposal));
    });
}

void JEXPlayerProposals::subscribeToPlaylistEndframe() {
    std::weak_ptr<JEXPlayerProposals> weak = screen_.weakPart(*this);
    endframeViewControllerSubscription_ =
        endframeViewController_->playlistEndframeVCDidAppear()
            .receiveOn(dispatch::Queue::main())
            .sink([weak](const core::Void&) {
                auto self = weak.lock();
                if (!self) return;
                auto& proposals = *self;
                const auto bundle = foundation::Bundle::main();
                const auto path = bundle ? bundle->url(kPlaylistEndingSound) : std::nullopt;
                if (!path) return;
                proposals.screen_.avPlayer()->setMuted(true);
                proposals.mutedForEndFrame_ = true;
                proposals.playlistEndingSoundEffect_ = media::AudioPlayer::make(foundation::URL::file(path->string()));
                if (proposals.playlistEndingSoundEffect_) proposals.playlistEndingSoundEffect_->play();
            });
}

bool JEXPlayerProposals::shouldPresent(media::PlayerViewController& controller,
                                       const media::ContentProposalPtr& proposal) {
    reachedProposal_ = proposal;
    // The same proposal is never presented twice.
    if (const auto& installed = controller.contentProposalViewController();
        installed && installed->contentProposal() == proposal) {
        return false;
    }
    const auto& viewModel = screen_.viewModel();
    std::shared_ptr<media::ContentProposalViewController> next;
    if (viewModel && viewModel->isLastPlaylistVideo()) {
        next = endframeViewController_;
    } else if (viewModel && !viewModel->isPlaylistVideo() && viewModel->isLastVideo()) {
        // Inside a playlist the next video is always offered; elsewhere the last video offers the recommended show,
        // when one was found.
        const auto& show = viewModel->recommendedShow();
        if (!show) return false;
        next = ui::make<JEXInPlayerRecommendationViewController>(JEXInPlayerRecViewModel(*show));
    } else {
        auto upNext = ui::make<JEXUpNextContentViewController>();
        double countdown = 0;
        const auto& player = screen_.avPlayer();
        if (auto item = player->currentItem()) {
            const auto duration = item->duration();
            if (duration.isValid() && !duration.isIndefinite() && player->currentTime().isValid())
                countdown = duration.seconds() - screen_.currentPlaybackTime();
        }
        upNext->videoCountdownTime = countdown;
        next = upNext;
    }
    controller.setContentProposalViewController(std::move(next));
    return true;
}

void JEXPlayerProposals::didAccept() {
    if (screen_.isLeaving()) return;  // the answer comes a turn after it was given
    userCancelledAutoPlay = false;
    contentProposalDidEnd();
}

void JEXPlayerProposals::didReject() {
    if (screen_.isLeaving()) return;  // the answer comes a turn after it was given
    userCancelledAutoPlay = true;
    contentProposalDidEnd();
}

void JEXPlayerProposals::didWithdraw() {
    if (screen_.isLeaving()) return;
    // The programme plays on: the end frame's sound stops and the programme is heard again.
    if (playlistEndingSoundEffect_) playlistEndingSoundEffect_->stop();
    if (std::exchange(mutedForEndFrame_, false)) screen_.avPlayer()->setMuted(false);
}

void JEXPlayerProposals::contentProposalDidEnd() {
    screen_.hideClassification();
    if (const auto& analytics = screen_.analytics()) analytics->playlistItemDidEndAnalytics();
    screen_.updatePlayProgress();
    if (userCancelledAutoPlay) {
        screen_.closePlayer();
        return;
    }
    const auto& viewModel = screen_.viewModel();
    if (std::dynamic_pointer_cast<JEXInPlayerRecommendationViewController>(screen_.installedProposalController())) {
        auto link = viewModel ? viewModel->recommendedShowLink() : std::nullopt;
        if (!link) {
            screen_.closePlayer();
            return;
        }
        screen_.stopAndClearPlayer();
        if (auto d = screen_.screenDelegate()) d->didSelectRecommendedShow(*link);
        return;
    }
    if (viewModel && viewModel->isLastPlaylistVideo()) {
        switch (endframeViewController_->lastAcceptedAction()) {
            case JEXPlaylistEndFrameViewController::LastAcceptedAction::home:
                if (auto d = screen_.screenDelegate()) d->didSelectHomeOnPlaylistEndframe();
                break;
            case JEXPlaylistEndFrameViewController::LastAcceptedAction::playAgain:
                playNextVideo();
                break;
            case JEXPlaylistEndFrameViewController::LastAcceptedAction::playNextPlaylist:
                viewModel->updateNextPlayListCollection();
                playNextVideo();
                break;
        }
        return;
    }
    playNextVideo();
}

void JEXPlayerProposals::playlistItemDidEnd(const media::PlayerItemPtr& item) {
    screen_.hideClassification();
    const auto& analytics = screen_.analytics();
    if (analytics) analytics->playlistItemDidEndAnalytics();
    screen_.updatePlayProgress();
    // The countdown runs on past the end of the programme: behind it, the ended picture gives way to black.
    if (auto upNext =
            std::dynamic_pointer_cast<JEXUpNextContentViewController>(screen_.installedProposalController())) {
        upNext->view()->setBackgroundColor(ui::Color::black());
    }
    // An item whose proposal playback reached: the proposal, offered or refused then, decides what follows (a
    // refused one, the last video without a recommended show, leaves the viewer on the ended item, which Menu
    // leaves). One never reached (playback resumed past its time, or nothing was ready to offer then) ends as an
    // item without one: else the player would stay on the ended picture with nothing to act on.
    if (const auto proposal = item->nextContentProposal(); proposal && proposal == reachedProposal_.lock()) return;
    const auto items = screen_.avPlayer()->items();
    if (items.empty() || items.back() == item) {
        screen_.closePlayer();
        return;
    }
    // The queue moves on by itself: the video-quality session follows the next item's content type.
    if (const auto next = nextPlaylistType(); next && analytics && analytics->youboraController()) {
        analytics->youboraController()->updateContentType(std::string(core::toRaw(*next)));
    }
    userCancelledAutoPlay = false;  // the next queue item is about to start
}

std::optional<JEXPlayerProposals::ItemType> JEXPlayerProposals::nextPlaylistType() const {
    const auto& viewModel = screen_.viewModel();
    if (!viewModel) return std::nullopt;
    const auto item = screen_.avPlayer()->currentItem();
    if (!item || !item->asset()) return std::nullopt;
    const auto address = item->asset()->url().absoluteString();
    // The queue holds one item per playable entry, in order: the entry after the playing one is the next item. (The
    // active playlist also counts classification cards, which are never queued, so its positions differ.)
    const auto entries = viewModel->authVideos();
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i].path == address) return entries[i + 1].type;
    }
    return std::nullopt;
}

void JEXPlayerProposals::playNextVideo() {
    const auto& viewModel = screen_.viewModel();
    if (!viewModel) return;
    auto link = viewModel->nextEpisodeLink();
    if (!link) link = viewModel->episodeLinkForEndFrame();
    if (!link) return;
    if (auto d = screen_.screenDelegate()) d->didSelectAutoPlayNextLink(*link);
}

}  // namespace orvio
