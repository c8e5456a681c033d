#pragma once
// What follows one playback's programme: the end-of-item content proposal (the next episode, the playlist's next
// video, the playlist end frame or a recommended show) with the loads behind it, the next playlist of the end
// frame's category, and the links the player opens at the end. Owned by the playback's `JEXPlayerViewModel`; it reads
// it reads the video, the playlist and the switches through `JEXPlayerPlayback`; main queue (completions may run on any
// thread).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/Metadata.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rx/Cancellable.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Screens/Player/JEXPlayerPlayback.h"
#include "tvOS/Screens/Player/JEXPlayerPlaylistModel.h"

namespace orvio {

/// Receives the end-of-item proposal; may run on any thread, and a second time with none when the request behind
/// an end-frame or recommendation proposal fails (the proposal is withdrawn).
using JEXPlayerProposalCompletion = std::function<void(media::ContentProposalPtr)>;

class JEXPlayerProposalModel {
public:
    /// `playback` owns this part and outlives it.
    explicit JEXPlayerProposalModel(JEXPlayerPlayback& playback) : playback_(playback) {}
    JEXPlayerProposalModel(const JEXPlayerProposalModel&) = delete;
    JEXPlayerProposalModel& operator=(const JEXPlayerProposalModel&) = delete;

    // ---- End-of-item proposals ----

    void nextEpisode(JEXPlayerProposalCompletion completion);
    void nextEpisodeInPlaylist(JEXPlayerProposalCompletion completion);
    void loadVideoForContentProposal(const std::string& houseNumber, const std::string& title, std::uint64_t cuePoint,
                                     JEXPlayerProposalCompletion completion);
    /// The show recommended at the end of the programme, once loaded.
    const std::optional<restkit::Show>& recommendedShow() const { return recommendedShow_; }
    /// The collection after the playing one in the end frame's category, once that is loaded.
    std::optional<JEXPlayerPlaylistModel> nextPlaylistCollection() const;

    // ---- Player links ----

    std::optional<JEXLink> episodeLinkForEndFrame() const;
    std::optional<JEXLink> nextEpisodeLink();
    std::optional<JEXLink> nextEpisodeLinkInPlaylist();
    std::optional<JEXLink> recommendedShowLink() const;
    bool isLastVideo() const;

private:
    std::optional<JEXLink> playlistLink(const std::optional<std::string>& path) const;
    void recommendationProposal(JEXPlayerProposalCompletion completion);
    void loadInPlayerRecContentProposal(std::uint64_t time, const std::string& showSlug, const std::string& channelId,
                                        JEXPlayerProposalCompletion completion);
    void getRecommendedShow(const std::string& showId);
    void loadPlaylistEndframeForContentProposal(std::uint64_t cuePoint, JEXPlayerProposalCompletion completion);

    JEXPlayerPlayback& playback_;
    std::optional<restkit::Show> recommendedShow_;
    std::optional<restkit::Category> playlistCategory_;
    rx::Cancellable categoryLoaderCancellable_;
    rx::Cancellable relatedLoaderCancellable_;
    rx::Cancellable showLoaderCancellable_;
};

}  // namespace orvio
