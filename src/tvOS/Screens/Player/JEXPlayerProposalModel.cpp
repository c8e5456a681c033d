/*
 * Chooses what is offered when a programme ends, hands it to the caller's completion, and builds
 * the links opened afterwards. A next video is loaded before its proposal goes out, while a
 * playlist end frame or a recommendation is proposed first and requested afterwards. Those later
 * answers land in playlistCategory_ and recommendedShow_, which nextPlaylistCollection() and
 * recommendedShowLink() read, so both give nothing until a proposal was asked for and its request
 * has come back. Loader callbacks hold the part weakly and write these two fields on the main
 * queue.
 */
#include "tvOS/Screens/Player/JEXPlayerProposalModel.h"

#include <cstdint>
#include <string>

#include "dispatch/Queue.h"
#include "foundation/Console.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/orvio/Show/ShowLists.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Routing/LinkQuery.h"
#include "tvOS/Screens/Player/JEXPlayerNowNextModel.h"

namespace orvio {

namespace {

// The time counts in whole seconds from the start of the programme (timescale 1). Without an image
// the proposal gets an empty any.
media::ContentProposalPtr playerProposal(std::int64_t seconds, std::string title, std::any image = {}) {
    return media::ContentProposal::make(media::Time::seconds(static_cast<double>(seconds), 1), std::move(title),
                                        std::move(image));
}

/// The collection after the one with this id; a collection without an id never matches.
const restkit::MixedCollection* playerNextCollection(const std::vector<restkit::MixedCollection>& collections,
                                                     const std::string& collectionId) {
    // The first match decides: with ids A, B, C, asking for A gives B, and asking for C gives null
    // because nothing follows it. The result points into the caller's vector and is good only
    // while that vector is unchanged.
    for (std::size_t i = 0; i < collections.size(); ++i) {
        if (collections[i].collectionId && *collections[i].collectionId == collectionId) {
            return i + 1 < collections.size() ? &collections[i + 1] : nullptr;
        }
    }
    return nullptr;
}

/// A link the player opens, carrying where the viewer came from.
JEXLink playerLink(const std::string& path, const std::optional<analytics::LinkReferrer>& referrer) {
    // Without a referrer the user info stays an empty any, so a reader must check that it holds a
    // LinkReferrer.
    std::any userInfo;
    if (referrer) userInfo = *referrer;
    return JEXLink::withUserInfo(path, std::move(userInfo));
}

}  // namespace

// Looks at the href alone, whereas nextEpisode() also needs a title, a duration and a cue point
// before it proposes that episode.
bool JEXPlayerProposalModel::isLastVideo() const {
    return !playback_.model().fields().nextEpisodeHref.has_value();
}

// Inside a playlist the playlist's order decides and the video's own next-episode fields are not
// read. Elsewhere the next episode is proposed when all its fields are there, and a recommended
// show is tried when one is missing.
void JEXPlayerProposalModel::nextEpisode(JEXPlayerProposalCompletion completion) {
    if (playback_.isPlaylistVideo()) {
        nextEpisodeInPlaylist(std::move(completion));
        return;
    }
    const auto& f = playback_.model().fields();
    if (f.nextEpisodeHref && f.nextEpisodeTitle) {
        const auto& href = *f.nextEpisodeHref;
        // The house number is the last path segment: "/show/s1/1234" gives "1234", and an href
        // without a slash is taken whole. One that ends in a slash gives an empty string, which
        // sends the call on to the recommendation.
        const auto slash = href.rfind('/');
        const std::string houseNumber = slash == std::string::npos ? href : href.substr(slash + 1);
        if (!houseNumber.empty() && f.duration && *f.duration != 0 && f.nextVideoCuePoint) {
            loadVideoForContentProposal(houseNumber, *f.nextEpisodeTitle, *f.nextVideoCuePoint, std::move(completion));
            return;
        }
    }
    recommendationProposal(std::move(completion));
}

// Proposes the playlist's next video at the cue point, or 2 seconds before the end without one.
// When there is no usable next video, the end frame is proposed at the fallback time and the cue
// points are ignored.
void JEXPlayerProposalModel::nextEpisodeInPlaylist(JEXPlayerProposalCompletion completion) {
    const auto& f = playback_.model().fields();
    if (!f.duration || *f.duration == 0) {
        completion(nullptr);
        return;
    }
    // Signed: a programme of 2 seconds or less has no valid fallback time and gets no proposal.
    const std::int64_t fallback = static_cast<std::int64_t>(*f.duration) - 2;
    // The next-video cue point wins over the done cue point. Kept optional so that a real cue
    // point of 0 differs from having none.
    std::optional<std::int64_t> cuePoint;
    if (f.nextVideoCuePoint) {
        cuePoint = static_cast<std::int64_t>(*f.nextVideoCuePoint);
    } else if (f.doneCuePoint) {
        cuePoint = static_cast<std::int64_t>(*f.doneCuePoint);
    }
    // Asked once and kept, because the playback hands out the first video of a newly switched
    // playlist for one read only.
    auto next = playback_.nextEpisodeInPlaylistVideo();
    if (next && next->fields().title && next->fields().houseNumber && !next->fields().houseNumber->empty()) {
        const std::int64_t at = cuePoint.value_or(fallback);
        // Only the computed fallback can be refused here. A 90-second video without a cue point is
        // offered at 88; a 2-second one gives 0 and no proposal, but with a cue point of 1 it is
        // offered at 1.
        if (at <= 0 && !cuePoint) {
            completion(nullptr);
            return;
        }
        // The clamp comes before the unsigned cast, where a negative time would wrap to a huge
        // one.
        loadVideoForContentProposal(*next->fields().houseNumber, *next->fields().title,
                                    static_cast<std::uint64_t>(std::max<std::int64_t>(at, 0)), std::move(completion));
        return;
    }
    if (fallback <= 0) {
        completion(nullptr);
        return;
    }
    loadPlaylistEndframeForContentProposal(static_cast<std::uint64_t>(fallback), std::move(completion));
}

// Completes once, after the video and then its picture have been asked for. The title and the cue
// point come from the caller; the loaded video supplies the thumbnail, the description and the
// rating.
void JEXPlayerProposalModel::loadVideoForContentProposal(const std::string& houseNumber, const std::string& title,
                                                         std::uint64_t cuePoint,
                                                         JEXPlayerProposalCompletion completion) {
    auto resource = restkit::Endpoint::video(houseNumber, OrvioAPIContext(std::nullopt));
    if (!resource) {
        completion(nullptr);
        return;
    }
    // Used only to see whether the playback is still there. The callbacks below capture copies and
    // never touch this part, so they need no lock on it.
    auto weak = playback_.weakPart(*this);
    resource->load([weak, houseNumber, title, cuePoint,
                    completion](const core::Result<restkit::Video, restkit::LoaderError>& result) {
        if (!result) {
            foundation::console::print("unable to retrieve video with house number: " + houseNumber);
            completion(nullptr);
            return;
        }
        if (weak.expired()) {
            completion(nullptr);
            return;
        }
        const restkit::Video video = result.value();
        std::optional<std::string> path;
        if (video.fields().thumbnail) {
            path = resizedImagePath(*video.fields().thumbnail,
                                    static_cast<std::int64_t>(JEXConfig::defaultResizedImageWidth), false);
        }
        // Image loads start on the main queue.
        dispatch::Queue::main().async([path, video, title, cuePoint, completion] {
            loadImagePath(path, [video, title, cuePoint, completion](const ImageResult& image) {
                // A failed image load leaves this empty and the proposal still goes out, just
                // without a picture.
                std::any preview;
                if (image) preview = image.value();
                auto proposal = playerProposal(static_cast<std::int64_t>(cuePoint), title, std::move(preview));
                proposal->setMetadata(
                    {JEXPlayerNowNextModel::makeMetadataItem(media::MetadataIdentifier::Description,
                                                             video.fields().videoDescription.value_or("")),
                     JEXPlayerNowNextModel::makeMetadataItem(media::MetadataIdentifier::ContentRating,
                                                             video.fields().classification.value_or(""))});
                completion(proposal);
            });
        });
    });
}

// Needs a duration, a show slug and a channel; if one is missing the completion gets null. The
// done cue point is used as it stands, otherwise the time is 5 seconds before the end, so 1800
// gives 1795.
void JEXPlayerProposalModel::recommendationProposal(JEXPlayerProposalCompletion completion) {
    const auto& f = playback_.model().fields();
    if (!f.duration || *f.duration == 0) {
        completion(nullptr);
        return;
    }
    // The slug derived from the video comes first; the one cut from the show's href is only a
    // fallback.
    auto slug = playback_.model().derivedShowSlug();
    if (!slug) slug = restkit::CollectionItem::slugFromHref(f.showHref);
    if (!slug || !f.channel) {
        completion(nullptr);
        return;
    }
    std::int64_t time = 0;
    if (f.doneCuePoint) {
        time = static_cast<std::int64_t>(*f.doneCuePoint);
    } else {
        // Signed: a programme of 5 seconds or less has no valid fallback time and gets no proposal.
        time = static_cast<std::int64_t>(*f.duration) - 5;
        if (time <= 0) {
            completion(nullptr);
            return;
        }
    }
    loadInPlayerRecContentProposal(static_cast<std::uint64_t>(time), *slug, *f.channel, std::move(completion));
}

// Runs two requests in a row: the related shows give an id, then getRecommendedShow() loads that
// show. The completion has its proposal before either has answered.
void JEXPlayerProposalModel::loadInPlayerRecContentProposal(std::uint64_t time, const std::string& showSlug,
                                                            const std::string& channelId,
                                                            JEXPlayerProposalCompletion completion) {
    auto resource = restkit::Endpoint::relatedShows(showSlug, channelId, OrvioAPIContext(std::nullopt));
    if (!resource) {
        completion(nullptr);
        return;
    }
    // The proposal goes out at once; a failing request withdraws it afterwards.
    completion(playerProposal(static_cast<std::int64_t>(time), playback_.title()));
    auto weak = playback_.weakPart(*this);
    relatedLoaderCancellable_ = resource->resourceLoader().sink(
        [weak, completion](const restkit::RelatedShowList& list) {
            // Only the first related show is considered. An empty list, or a first entry without
            // an id, withdraws the proposal just as a failed request does.
            if (list.items.empty() || !list.items.front().showId()) {
                completion(nullptr);
                return;
            }
            const std::string id = std::to_string(*list.items.front().showId());
            // The second request is started on the main queue, since it reads the playback and
            // writes a member of this part.
            dispatch::Queue::main().async(weak, [id](JEXPlayerProposalModel& part) { part.getRecommendedShow(id); });
        },
        [completion](const rx::Completion<foundation::ErrorPtr>& end) {
            if (end.isFailure()) completion(nullptr);
        });
}

void JEXPlayerProposalModel::getRecommendedShow(const std::string& showId) {
    auto resource = restkit::Endpoint::show(showId, std::nullopt, std::nullopt, true,
                                            playback_.model().fields().channel, OrvioAPIContext(std::nullopt));
    if (!resource) return;
    auto weak = playback_.weakPart(*this);
    showLoaderCancellable_ = resource->resourceLoader().sink(
        [weak](const restkit::Show& show) {
            // Until this has run, recommendedShow() is empty. A failure of this second request is
            // ignored: the field keeps its value and the proposal already given is not withdrawn.
            dispatch::Queue::main().async(weak, [show](JEXPlayerProposalModel& part) { part.recommendedShow_ = show; });
        },
        [](const rx::Completion<foundation::ErrorPtr>&) {});
}

void JEXPlayerProposalModel::loadPlaylistEndframeForContentProposal(std::uint64_t cuePoint,
                                                                    JEXPlayerProposalCompletion completion) {
    // Held in a local because match points into it until the request is built.
    const auto configs = playback_.config().playlistConfigs();
    const auto& channelID = playback_.playlistChannelID();
    if (!configs || !channelID) {
        completion(nullptr);
        return;
    }
    const PlaylistConfig* match = nullptr;
    for (const auto& config : *configs) {
        if (config.channelID == *channelID) {
            match = &config;
            break;
        }
    }
    // A channel needs both a configured playlist and a place among the supported ids; either one
    // missing means no end frame.
    if (!match || !supportedPlaylistChannelIDsFromRaw(*channelID)) {
        completion(nullptr);
        return;
    }
    auto resource = restkit::Endpoint::categoryV3(match->playlistID, true, OrvioAPIContext(std::nullopt));
    if (!resource) {
        completion(nullptr);
        return;
    }
    // The proposal goes out at once; a failing request withdraws it afterwards.
    completion(playerProposal(static_cast<std::int64_t>(cuePoint), playback_.title()));
    auto weak = playback_.weakPart(*this);
    categoryLoaderCancellable_ = resource->resourceLoader().sink(
        [weak](const restkit::Category& category) {
            // Stored for nextPlaylistCollection(), which looks up the playing collection in this
            // category.
            dispatch::Queue::main().async(
                weak, [category](JEXPlayerProposalModel& part) { part.playlistCategory_ = category; });
        },
        [completion](const rx::Completion<foundation::ErrorPtr>& end) {
            if (end.isFailure()) completion(nullptr);
        });
}

// Empty while the category is loading, when the playing collection has no id or is not in the
// category, and when it is the last one there. The result is a copy, so it does not depend on the
// stored category afterwards.
std::optional<JEXPlayerPlaylistModel> JEXPlayerProposalModel::nextPlaylistCollection() const {
    const auto& playing = playback_.playlistCollection();
    if (!playlistCategory_ || !playing || !playing->collectionId) return std::nullopt;
    const auto* next = playerNextCollection(playlistCategory_->collections, *playing->collectionId);
    if (!next) return std::nullopt;
    JEXPlayerPlaylistModel model;
    model.title = next->title;
    model.collectionId = next->collectionId;
    model.description = next->description;
    model.collectionDisplayDurationAccessible = next->collectionDisplayDurationAccessible;
    for (const auto& item : next->items()) {
        // Entries that are not videos are skipped and the rest keep their order, so the list can
        // be shorter than the collection, or empty.
        if (auto video = std::dynamic_pointer_cast<const restkit::Video>(item)) model.sortedItems.push_back(*video);
    }
    return model;
}

std::optional<JEXLink> JEXPlayerProposalModel::playlistLink(const std::optional<std::string>& path) const {
    const auto& playlist = playback_.playlistCollection();
    if (!path || !playlist || !playlist->collectionId) return std::nullopt;
    // The collection id is required because it tells the opened link which playlist it belongs to;
    // the channel is added only when known.
    LinkQueryItems items{{"playlist", *playlist->collectionId}};
    if (const auto& channelID = playback_.playlistChannelID()) items.emplace_back("channelID", *channelID);
    return playerLink(appendingLinkQuery(*path, items), playback_.linkReferrer());
}

// Leads back to the first video of the playlist, which the player falls back on when
// nextEpisodeLink() gives nothing.
std::optional<JEXLink> JEXPlayerProposalModel::episodeLinkForEndFrame() const {
    const auto videos = playback_.playlistItems();
    if (videos.empty()) return std::nullopt;
    return playlistLink(videos.front().fields().deeplinkHref);
}

// Not const, because asking for the next video can use up the one read after a playlist switch.
// Call it when the link is about to be opened and keep the result.
std::optional<JEXLink> JEXPlayerProposalModel::nextEpisodeLinkInPlaylist() {
    auto next = playback_.nextEpisodeInPlaylistVideo();
    if (!next) return std::nullopt;
    return playlistLink(next->fields().deeplinkHref);
}

std::optional<JEXLink> JEXPlayerProposalModel::nextEpisodeLink() {
    if (playback_.isPlaylistVideo()) return nextEpisodeLinkInPlaylist();
    const auto& href = playback_.model().fields().nextEpisodeHref;
    if (!href) return std::nullopt;
    return playerLink(*href, playback_.linkReferrer());
}

// Empty until the recommended show has loaded, and also when that show has no deep link; the
// player then closes instead of opening anything.
std::optional<JEXLink> JEXPlayerProposalModel::recommendedShowLink() const {
    if (!recommendedShow_) return std::nullopt;
    auto href = recommendedShow_->deeplinkHref();
    if (!href) return std::nullopt;
    return playerLink(*href, playback_.linkReferrer());
}

}  // namespace orvio
