// End-of-item content proposals, the loads behind them, the next-playlist switch and the player links.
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
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"

namespace orvio {

namespace {

media::ContentProposalPtr playerProposal(std::int64_t seconds, std::string title, std::any image = {}) {
    return media::ContentProposal::make(media::Time::seconds(static_cast<double>(seconds), 1), std::move(title),
                                        std::move(image));
}

/// The collection after the one with this id; a collection without an id never matches.
const restkit::MixedCollection* playerNextCollection(const std::vector<restkit::MixedCollection>& collections,
                                                     const std::string& collectionId) {
    for (std::size_t i = 0; i < collections.size(); ++i) {
        if (collections[i].collectionId && *collections[i].collectionId == collectionId) {
            return i + 1 < collections.size() ? &collections[i + 1] : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

std::string JEXPlayerViewModel::title() const {
    const auto& f = model_.fields();
    std::string text;
    bool first = true;
    for (const auto* part : {&f.displayTitle, &f.displaySubtitle}) {
        if (!*part) continue;
        if (!first) text += ' ';
        text += **part;
        first = false;
    }
    return text;
}

bool JEXPlayerViewModel::isLastVideo() const {
    return !model_.fields().nextEpisodeHref.has_value();
}

void JEXPlayerViewModel::nextEpisode(ProposalCompletion completion) {
    if (isPlaylistVideo()) {
        nextEpisodeInPlaylist(std::move(completion));
        return;
    }
    const auto& f = model_.fields();
    if (f.nextEpisodeHref && f.nextEpisodeTitle) {
        const auto& href = *f.nextEpisodeHref;
        const auto slash = href.rfind('/');
        const std::string houseNumber = slash == std::string::npos ? href : href.substr(slash + 1);
        if (!houseNumber.empty() && f.duration && *f.duration != 0 && f.nextVideoCuePoint) {
            loadVideoForContentProposal(houseNumber, *f.nextEpisodeTitle, *f.nextVideoCuePoint, std::move(completion));
            return;
        }
    }
    recommendationProposal(std::move(completion));
}

void JEXPlayerViewModel::nextEpisodeInPlaylist(ProposalCompletion completion) {
    const auto& f = model_.fields();
    if (!f.duration || *f.duration == 0) {
        completion(nullptr);
        return;
    }
    // Signed: a programme of 2 seconds or less has no valid fallback time and gets no proposal.
    const std::int64_t fallback = static_cast<std::int64_t>(*f.duration) - 2;
    std::optional<std::int64_t> cuePoint;
    if (f.nextVideoCuePoint) {
        cuePoint = static_cast<std::int64_t>(*f.nextVideoCuePoint);
    } else if (f.doneCuePoint) {
        cuePoint = static_cast<std::int64_t>(*f.doneCuePoint);
    }
    auto next = nextEpisodeInPlaylistVideo();
    if (next && next->fields().title && next->fields().houseNumber && !next->fields().houseNumber->empty()) {
        const std::int64_t at = cuePoint.value_or(fallback);
        if (at <= 0 && !cuePoint) {
            completion(nullptr);
            return;
        }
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

void JEXPlayerViewModel::loadVideoForContentProposal(const std::string& houseNumber, const std::string& title,
                                                     std::uint64_t cuePoint, ProposalCompletion completion) {
    auto resource = restkit::Endpoint::video(houseNumber, OrvioAPIContext(std::nullopt));
    if (!resource) {
        completion(nullptr);
        return;
    }
    std::weak_ptr<JEXPlayerViewModel> weak = weak_from_this();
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
                std::any preview;
                if (image) preview = image.value();
                auto proposal = playerProposal(static_cast<std::int64_t>(cuePoint), title, std::move(preview));
                proposal->setMetadata({makeMetadataItem(media::MetadataIdentifier::Description,
                                                        video.fields().videoDescription.value_or("")),
                                       makeMetadataItem(media::MetadataIdentifier::ContentRating,
                                                        video.fields().classification.value_or(""))});
                completion(proposal);
            });
        });
    });
}

void JEXPlayerViewModel::recommendationProposal(ProposalCompletion completion) {
    const auto& f = model_.fields();
    if (!f.duration || *f.duration == 0) {
        completion(nullptr);
        return;
    }
    auto slug = model_.derivedShowSlug();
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

void JEXPlayerViewModel::loadInPlayerRecContentProposal(std::uint64_t time, const std::string& showSlug,
                                                        const std::string& channelId, ProposalCompletion completion) {
    auto resource = restkit::Endpoint::relatedShows(showSlug, channelId, OrvioAPIContext(std::nullopt));
    if (!resource) {
        completion(nullptr);
        return;
    }
    // The proposal goes out at once; a failing request withdraws it afterwards.
    completion(playerProposal(static_cast<std::int64_t>(time), title()));
    std::weak_ptr<JEXPlayerViewModel> weak = weak_from_this();
    relatedLoaderCancellable_ = resource->resourceLoader().sink(
        [weak, completion](const restkit::RelatedShowList& list) {
            if (list.items.empty() || !list.items.front().showId()) {
                completion(nullptr);
                return;
            }
            const std::string id = std::to_string(*list.items.front().showId());
            dispatch::Queue::main().async(weak, [id](JEXPlayerViewModel& model) { model.getRecommendedShow(id); });
        },
        [completion](const rx::Completion<foundation::ErrorPtr>& end) {
            if (end.isFailure()) completion(nullptr);
        });
}

void JEXPlayerViewModel::getRecommendedShow(const std::string& showId) {
    auto resource = restkit::Endpoint::show(showId, std::nullopt, std::nullopt, true, model_.fields().channel,
                                            OrvioAPIContext(std::nullopt));
    if (!resource) return;
    std::weak_ptr<JEXPlayerViewModel> weak = weak_from_this();
    showLoaderCancellable_ = resource->resourceLoader().sink(
        [weak](const restkit::Show& show) {
            dispatch::Queue::main().async(weak, [show](JEXPlayerViewModel& model) { model.recommendedShow_ = show; });
        },
        [](const rx::Completion<foundation::ErrorPtr>&) {});
}

void JEXPlayerViewModel::loadPlaylistEndframeForContentProposal(std::uint64_t cuePoint, ProposalCompletion completion) {
    const auto configs = jexConfig_->playlistConfigs();
    if (!configs || !playlistChannelID_) {
        completion(nullptr);
        return;
    }
    const PlaylistConfig* match = nullptr;
    for (const auto& config : *configs) {
        if (config.channelID == *playlistChannelID_) {
            match = &config;
            break;
        }
    }
    if (!match || !supportedPlaylistChannelIDsFromRaw(*playlistChannelID_)) {
        completion(nullptr);
        return;
    }
    auto resource = restkit::Endpoint::categoryV3(match->playlistID, true, OrvioAPIContext(std::nullopt));
    if (!resource) {
        completion(nullptr);
        return;
    }
    // The proposal goes out at once; a failing request withdraws it afterwards.
    completion(playerProposal(static_cast<std::int64_t>(cuePoint), title()));
    std::weak_ptr<JEXPlayerViewModel> weak = weak_from_this();
    categoryLoaderCancellable_ = resource->resourceLoader().sink(
        [weak](const restkit::Category& category) {
            dispatch::Queue::main().async(
                weak, [category](JEXPlayerViewModel& model) { model.playlistCategory_ = category; });
        },
        [completion](const rx::Completion<foundation::ErrorPtr>& end) {
            if (end.isFailure()) completion(nullptr);
        });
}

void JEXPlayerViewModel::updateNextPlayListCollection() {
    if (!playlistCategory_ || !playlistCollection_ || !playlistCollection_->collectionId) return;
    const auto* next = playerNextCollection(playlistCategory_->collections, *playlistCollection_->collectionId);
    if (!next) return;
    JEXPlayerPlaylistModel model;
    model.title = next->title;
    model.collectionId = next->collectionId;
    model.description = next->description;
    model.collectionDisplayDurationAccessible = next->collectionDisplayDurationAccessible;
    for (const auto& item : next->items()) {
        if (auto video = std::dynamic_pointer_cast<const restkit::Video>(item)) model.sortedItems.push_back(*video);
    }
    playlistCollection_ = std::move(model);
    playlistHasChanged_ = true;
}

std::optional<JEXLink> JEXPlayerViewModel::playlistLink(const std::optional<std::string>& path) const {
    if (!path || !playlistCollection_ || !playlistCollection_->collectionId) return std::nullopt;
    LinkQueryItems items{{"playlist", *playlistCollection_->collectionId}};
    if (playlistChannelID_) items.emplace_back("channelID", *playlistChannelID_);
    std::any userInfo;
    if (linkReferrer_) userInfo = *linkReferrer_;
    return JEXLink::withUserInfo(appendingLinkQuery(*path, items), std::move(userInfo));
}

std::optional<JEXLink> JEXPlayerViewModel::episodeLinkForEndFrame() const {
    const auto videos = playlistItems();
    if (videos.empty()) return std::nullopt;
    return playlistLink(videos.front().fields().deeplinkHref);
}

std::optional<JEXLink> JEXPlayerViewModel::nextEpisodeLinkInPlaylist() {
    auto next = nextEpisodeInPlaylistVideo();
    if (!next) return std::nullopt;
    return playlistLink(next->fields().deeplinkHref);
}

std::optional<JEXLink> JEXPlayerViewModel::nextEpisodeLink() {
    if (isPlaylistVideo()) return nextEpisodeLinkInPlaylist();
    const auto& href = model_.fields().nextEpisodeHref;
    if (!href) return std::nullopt;
    std::any userInfo;
    if (linkReferrer_) userInfo = *linkReferrer_;
    return JEXLink::withUserInfo(*href, std::move(userInfo));
}

std::optional<JEXLink> JEXPlayerViewModel::recommendedShowLink() const {
    if (!recommendedShow_) return std::nullopt;
    auto href = recommendedShow_->deeplinkHref();
    if (!href) return std::nullopt;
    std::any userInfo;
    if (linkReferrer_) userInfo = *linkReferrer_;
    return JEXLink::withUserInfo(*href, std::move(userInfo));
}

}  // namespace orvio
