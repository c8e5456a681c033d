#pragma once
// What the parts of one playback's model (`JEXPlayerNowNextModel`, `JEXPlayerProposalModel`,
// `JEXPlayerAnalyticsModel`) read of the playback: the video, its playlist, its stream entries and the switches.
// `JEXPlayerViewModel` answers it and owns the parts; a part builds and is tested with any other answer (a small
// fake). Every value is read at the time of asking. Main queue.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Content/LinkReferrer.h"
#include "rest-kit/orvio/Playlist/PlaylistItem.h"
#include "rest-kit/orvio/Video/Video.h"
#include "shared/Config/JEXConfigProvider.h"
#include "tvOS/Screens/Player/JEXPlayerPlaylistModel.h"

namespace orvio {

/// A playable queue entry: the item's type, its token-bearing stream URL and the playlist item it plays.
struct JEXPlayerAuthVideo {
    restkit::PlaylistItem::ItemType type;
    std::string path;
    restkit::PlaylistItem item;
};

class JEXPlayerPlayback {
public:
    using ItemType = restkit::PlaylistItem::ItemType;

    virtual ~JEXPlayerPlayback() = default;

    virtual const restkit::Video& model() const = 0;
    virtual const JEXConfigProvider& config() const = 0;
    virtual const std::optional<analytics::LinkReferrer>& linkReferrer() const = 0;
    virtual const std::optional<JEXPlayerPlaylistModel>& playlistCollection() const = 0;
    virtual const std::optional<std::string>& playlistChannelID() const = 0;
    /// Whether the playback was started by autoplay.
    virtual bool autoPlays() const = 0;
    virtual bool captionsEnabled() const = 0;

    virtual std::string videoHouseNumber() const = 0;
    /// The displayed title: display title and display subtitle joined by " " (absent parts left out).
    virtual std::string title() const = 0;
    virtual std::string mediaTitle() const = 0;
    virtual bool isLiveStream() const = 0;
    virtual bool isPlaylistVideo() const = 0;
    /// The video's first playlist entry of this type.
    virtual std::optional<restkit::PlaylistItem> findPlaylist(ItemType type) const = 0;
    virtual std::vector<JEXPlayerAuthVideo> authVideos() const = 0;
    virtual std::vector<restkit::Video> playlistItems() const = 0;
    /// The playlist video after this one; after a playlist switch, the new playlist's first (read once).
    virtual std::optional<restkit::Video> nextEpisodeInPlaylistVideo() = 0;

    /// Keeps the playback alive through a call that may release it (null once it is going).
    virtual std::shared_ptr<const void> keepAlive() const = 0;
    /// One of the playback's parts, held weakly: it expires with the playback (the pointer shares its count).
    template <class Part>
    std::weak_ptr<Part> weakPart(Part& part) const {
        auto owner = keepAlive();
        if (!owner) return {};
        return std::shared_ptr<Part>(owner, &part);
    }
};

}  // namespace orvio
