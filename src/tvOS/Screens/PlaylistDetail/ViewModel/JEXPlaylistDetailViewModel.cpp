/*
 * Turns a playlist collection and an optional category into the values a playlist page shows,
 * links to and reports. Episode methods go through `episode`, which bounds-checks an index into
 * the list built by `episodes`; the other-playlist methods index the list built by
 * `morePlaylists`. Both lists are built on first read and kept, so an index means the same item in
 * counts, cards and links. With no model, texts come back as empty strings, lists are empty and
 * links are nullopt. No order of calls is needed, since whichever method reads a list first builds
 * it.
 */
#include "tvOS/Screens/PlaylistDetail/ViewModel/JEXPlaylistDetailViewModel.h"

#include <algorithm>

#include "foundation/PercentEncoding.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/CardView/tvos/Playlist/JEXKidPlaylistTheme.h"
#include "shared/EnumsOptionsSets/JEXClassificationType.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Routing/LinkQuery.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Screens/PlaylistDetail/ViewModel/JEXPlaylistEpisodeCardDataSource.h"

namespace orvio {

// The range check comes before the cast, so a caller never holds a `SectionType` outside the
// enumerators: 0 to 2 convert, while -1 and 3 give nullopt. It relies on the enumerators staying
// contiguous from 0 and on `kSectionTypeCount` matching them.
std::optional<SectionType> sectionTypeFromRaw(int raw) {
    if (raw < 0 || raw >= kSectionTypeCount) return std::nullopt;
    return static_cast<SectionType>(raw);
}

std::optional<std::string> PlaylistDetaiImageModel::resizedCenterImagePath() const {
    if (!centerImagePath) return std::nullopt;
    return resizedImagePath(*centerImagePath, 548, true);
}

// Nullopt and an empty vector mean different things here. Nullopt says the model has no ring at
// all, as with a `special` playlist; an empty vector is a `normal` playlist whose only image went
// to the centre. Order is kept.
std::optional<std::vector<std::string>> PlaylistDetaiImageModel::resizedRingImagePaths() const {
    if (!ringImagePaths) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& path : *ringImagePaths) out.push_back(resizedImagePath(path, 260, true));
    return out;
}

// Leaves `model_` disengaged, which is why the getters test it before reading. A real page always
// has a model, because the public constructor takes one by value.
JEXPlaylistDetailViewModel::JEXPlaylistDetailViewModel() : jexConfig_(JEXConfig::shared()) {}

// A null `jexConfig` falls back to the shared configuration, so `jexConfig()` does not pass on a
// caller's null.
JEXPlaylistDetailViewModel::JEXPlaylistDetailViewModel(restkit::MixedCollection model,
                                                       std::optional<restkit::Category> categoryModel,
                                                       std::optional<std::string> channelID,
                                                       std::shared_ptr<const JEXConfig> jexConfig,
                                                       std::optional<analytics::LinkReferrer> linkReferrer)
    : model_(std::move(model)),
      categoryModel_(std::move(categoryModel)),
      jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()),
      channelID_(std::move(channelID)),
      linkReferrer_(std::move(linkReferrer)) {}

// One instance is created on the first call and then shared, because `isModelEmpty` compares
// addresses. Returning a fresh object each time would break that test. Plain `new` is used because
// `std::make_shared` cannot reach the private constructor.
const std::shared_ptr<const JEXPlaylistDetailViewModel>& JEXPlaylistDetailViewModel::empty() {
    static const std::shared_ptr<const JEXPlaylistDetailViewModel> placeholder(new JEXPlaylistDetailViewModel());
    return placeholder;
}

// Pairs each cell factory with the reuse identifier it is to be registered under. The cast gives
// the lambda the base cell pointer type that the factory returns.
std::vector<JEXPlaylistDetailViewModel::CellClass> JEXPlaylistDetailViewModel::railClassCells() const {
    return {{[] { return std::static_pointer_cast<ui::CollectionViewCell>(ui::make<JEXCardCollectionCell>()); },
             JEXCardCollectionCell::reuseIdentifier}};
}

// The main list holds one item per section, and that item hosts the section's content. Otherwise
// the count is that of the cards inside a rail, and it must come from the same cached lists the
// card methods index.
int JEXPlaylistDetailViewModel::getItemCount(SectionType section, bool isMainCV) const {
    if (isMainCV) return 1;
    if (section == SectionType::episodeContainer) return static_cast<int>(episodes().size());
    return static_cast<int>(morePlaylists().size());
}

// For the two rail sections, `isMainCV` chooses between the full-width row and a single card
// within it. The details section has no inner cards, so it ignores the flag.
ui::Size JEXPlaylistDetailViewModel::getItemSize(SectionType section, double width, bool isMainCV) const {
    switch (section) {
        case SectionType::playlistDetails:
            return {width, 780};
        case SectionType::episodeContainer:
            if (isMainCV) return {width, 693};
            return {JEXConfig::railCardStandardNoLabelSize.width, JEXConfig::railCardStandardNoLabelSize.height};
        case SectionType::morePlaylist:
            if (isMainCV) return {width, 739};
            return {JEXConfig::railPlaylistCardSize.width, JEXConfig::railPlaylistCardSize.height};
    }
    // Reached only by a value that matches no enumerator, since every case above returns.
    return {0, 0};
}

std::string JEXPlaylistDetailViewModel::playListTitle() const {
    return model_ ? model_->title : std::string();
}

std::string JEXPlaylistDetailViewModel::description() const {
    return model_ ? model_->description.value_or("") : std::string();
}

std::string JEXPlaylistDetailViewModel::playlistDuration() const {
    return model_ ? model_->collectionDisplayDuration.value_or("") : std::string();
}

// Prefers the playlist's own square image and otherwise builds a centre and ring from the items'
// images. Nullopt means neither source gave a URL.
std::optional<PlaylistDetaiImageModel> JEXPlaylistDetailViewModel::getPlayListImages() const {
    if (!model_) return std::nullopt;
    if (model_->images) {
        for (const auto& image : *model_->images) {
            // Comparing against an engaged optional means an image with no name simply doesn't
            // match.
            if (image.name != std::optional<std::string>("squareThumbnail")) continue;
            if (image.url) return PlaylistDetaiImageModel{PlaylistType::special, image.url, std::nullopt};
            // The first image with this name decides. If it has no URL, the search stops and the
            // items' images are used instead.
            break;
        }
    }
    std::vector<std::string> urls;
    for (const auto& item : model_->items()) {
        if (!item) continue;
        auto images = item->images();
        if (!images) continue;
        for (const auto& image : *images) {
            if (image.name != std::optional<std::string>("squareOneThumbnail")) continue;
            if (image.url) urls.push_back(*image.url);
            // Each item gives at most one URL, so one item with several matching images can't fill
            // the ring by itself.
            break;
        }
    }
    // This must precede the ring's construction: `urls.begin() + 1` is only valid when there is at
    // least one URL.
    if (urls.empty()) return std::nullopt;
    // The first URL is kept for the centre and the next two at most form the ring. Five URLs give
    // a ring of the second and third; one URL gives the range 1 to 1, an empty ring.
    std::vector<std::string> ring(urls.begin() + 1,
                                  urls.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(urls.size(), 3)));
    return PlaylistDetaiImageModel{PlaylistType::normal, urls.front(), std::move(ring)};
}

// Keeps just the items that are videos, so an episode index is not an index into the model's
// items. With items video, other, video, episode 1 is the third item. A null item fails the cast
// and is dropped too.
const std::vector<restkit::Video>& JEXPlaylistDetailViewModel::episodes() const {
    // The engaged optional marks the list as built, even when it is empty, so a playlist without
    // videos is not scanned again. This const method writes a member without a lock, which is why
    // it must stay on one thread.
    if (!episodes_) {
        episodes_.emplace();
        if (model_) {
            for (const auto& item : model_->items()) {
                if (auto v = std::dynamic_pointer_cast<const restkit::Video>(item)) episodes_->push_back(*v);
            }
        }
    }
    return *episodes_;
}

// The pointer refers into the cached vector, so it must not outlive this view model. Null stands
// for any index out of range, including index 0 of an empty list, which is how the Play all link
// becomes nullopt.
const restkit::Video* JEXPlaylistDetailViewModel::episode(int index) const {
    const auto& list = episodes();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

std::optional<std::string> JEXPlaylistDetailViewModel::collectionId() const {
    return model_ ? model_->collectionId : std::nullopt;
}

std::shared_ptr<const JEXCardViewDataSource> JEXPlaylistDetailViewModel::cardDataSource(int index) const {
    const auto* video = episode(index);
    if (!video) return nullptr;
    return std::make_shared<const JEXPlaylistEpisodeCardDataSource>(*video);
}

// Needs an episode, a collection id and a deep link; if one is absent there is no link.
std::optional<JEXLink> JEXPlaylistDetailViewModel::getVideoLink(int index) const {
    const auto* video = episode(index);
    auto id = collectionId();
    if (!video || !id) return std::nullopt;
    auto href = video->deeplinkHref();
    if (!href) return std::nullopt;
    LinkQueryItems items{{"playlist", *id}};
    if (channelID_) items.emplace_back(JEXConfig::channelIDParam, *channelID_);
    // Stays an empty `std::any` when the page has no referrer, so a reader of the link must check
    // for a value.
    std::any userInfo;
    if (linkReferrer_) userInfo = *linkReferrer_;
    return JEXLink::withUserInfo(appendingLinkQuery(*href, items), std::move(userInfo));
}

// Nullopt covers both an index out of range and a video without this field; callers can't tell
// them apart. The next three getters work the same way.
std::optional<std::string> JEXPlaylistDetailViewModel::showInfoTitle(int index) const {
    const auto* v = episode(index);
    return v ? v->fields().showTitle : std::nullopt;
}

std::optional<std::string> JEXPlaylistDetailViewModel::videoInfoTitle(int index) const {
    const auto* v = episode(index);
    return v ? v->fields().title : std::nullopt;
}

std::optional<std::string> JEXPlaylistDetailViewModel::videoInfoDescription(int index) const {
    const auto* v = episode(index);
    return v ? v->fields().videoDescription : std::nullopt;
}

std::optional<std::string> JEXPlaylistDetailViewModel::videoInfoAvailabilityText(int index) const {
    const auto* v = episode(index);
    return v ? v->fields().availability : std::nullopt;
}

// The raw classification must map to a known type, as both the code and the spoken text derive
// from it. An unrecognised value gives nullopt rather than showing the raw text.
std::optional<JEXPlaylistDetailViewModel::Classification> JEXPlaylistDetailViewModel::videoInfoclassification(
    int index) const {
    const auto* v = episode(index);
    if (!v || !v->fields().classification) return std::nullopt;
    auto type = classificationTypeFromRaw(*v->fields().classification);
    if (!type) return std::nullopt;
    return Classification{std::string(toRaw(*type)), std::string(accessibilityText(*type))};
}

std::optional<JEXPlaylistDetailViewModel::ClosedCaption> JEXPlaylistDetailViewModel::videoInfoClosedCaption(
    int index) const {
    const auto* v = episode(index);
    if (!v || !v->fields().captionsAvailable) return std::nullopt;
    return ClosedCaption{std::string(toRaw(JEXImageAsset::closedCaptions)), std::string("closed captions available")};
}

// Holds the category's collections without the one on show, in their original order. For A, B, C
// with B on show the result is A, C. If the current playlist isn't found in the category, the list
// stays empty.
const std::vector<restkit::MixedCollection>& JEXPlaylistDetailViewModel::morePlaylists() const {
    if (!morePlaylists_) {
        morePlaylists_.emplace();
        if (categoryModel_) {
            const auto& all = categoryModel_->collections;
            const auto current = collectionId();
            auto it = std::find_if(all.begin(), all.end(),
                                   [&](const restkit::MixedCollection& c) { return c.collectionId == current; });
            if (it != all.end()) {
                // Copies the parts on either side of the match, so only the first match is left
                // out.
                morePlaylists_->insert(morePlaylists_->end(), all.begin(), it);
                morePlaylists_->insert(morePlaylists_->end(), std::next(it), all.end());
            }
        }
    }
    return *morePlaylists_;
}

// The index is also handed to the data source, so it must be the card's position in
// `morePlaylists`.
std::shared_ptr<const JEXPlaylistDataSource> JEXPlaylistDetailViewModel::morePlaylistscardDataSource(int index) const {
    const auto& list = morePlaylists();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return std::make_shared<const JEXPlaylistDataSource>(
        std::make_shared<JEXKidPlaylistTheme>(), list[static_cast<std::size_t>(index)], index, channelID_,
        std::make_shared<JEXDefaultPlaylistImageLoader>(), JEXBrandTheme::light);
}

std::optional<std::string> JEXPlaylistDetailViewModel::getPlaylistId(int index) const {
    const auto& list = morePlaylists();
    if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(index)].collectionId;
}

// Requires both ids: the selected one forms the path, the current one tells where the selection
// was made.
std::optional<JEXLink> JEXPlaylistDetailViewModel::linkWithLinkReferrerForMorePlaylists(SectionType section,
                                                                                        int itemPosition) const {
    if (section != SectionType::morePlaylist) return std::nullopt;
    auto current = collectionId();
    auto selected = getPlaylistId(itemPosition);
    if (!current || !selected) return std::nullopt;
    // The id is one path segment whatever it holds ("/", "?", "#", spaces).
    std::string path = "/playlist/" + foundation::percentEncode(*selected, foundation::PercentEncodeSet::PathSegment);
    // The query is added after the id is encoded, so its own separators are not escaped with the
    // path.
    if (channelID_) path = appendingLinkQuery(path, {{"channelID", *channelID_}});
    // Describes the More Playlists rail as the origin, with the card's position and the current
    // playlist in the context string. It takes the place of the page's own referrer, which episode
    // links carry.
    analytics::LinkReferrer referrer(analytics::MediaType::Collection, morePlaylistAnalyticsContentID,
                                     analytics::ContentSource::Orvio, itemPosition, morePlaylistAnalyticsmoduleLabel,
                                     std::string(morePlaylistAnalyticsContentID),
                                     std::string(morePlaylistAnalyticsmoduleContextPrefix) + *current, std::nullopt,
                                     std::nullopt, static_cast<std::int64_t>(SectionType::morePlaylist), std::nullopt);
    return JEXLink::withUserInfo(std::move(path), std::move(referrer));
}

std::optional<analytics::CollectionEventContext> JEXPlaylistDetailViewModel::collectionViewEventContext(
    SectionType section) const {
    auto current = collectionId();
    if (!current || section != SectionType::morePlaylist) return std::nullopt;
    std::vector<analytics::CollectionItem> items;
    for (const auto& playlist : morePlaylists()) {
        // A playlist without an id can't be reported, so the item list may be shorter than the
        // rail.
        if (playlist.collectionId) {
            items.emplace_back(*playlist.collectionId, std::string(), analytics::MediaType::Collection,
                               analytics::ContentSource::Orvio);
        }
    }
    return analytics::CollectionEventContext(analytics::ContentSource::Orvio, morePlaylistAnalyticsContentID, "",
                                             morePlaylistAnalyticsContentID, morePlaylistAnalyticsmoduleLabel,
                                             std::string(morePlaylistAnalyticsmoduleContextPrefix) + *current,
                                             static_cast<std::int64_t>(SectionType::morePlaylist), std::move(items),
                                             std::nullopt, std::nullopt, SubprofilesManager::shared()->userConsent());
}

// Strips one leading slash so callers can add their own separator: "/playlist/abc" becomes
// "playlist/abc". `href` returns the value unstripped.
std::optional<std::string> JEXPlaylistDetailViewModel::path() const {
    if (!model_ || !model_->href) return std::nullopt;
    const auto& href = *model_->href;
    return href.starts_with('/') ? href.substr(1) : href;
}

std::optional<std::string> JEXPlaylistDetailViewModel::canonicalUrl() const {
    auto p = path();
    if (!p) return std::nullopt;
    return std::string(JEXConfig::analyticsBaseUri) + "/" + *p;
}

std::optional<std::string> JEXPlaylistDetailViewModel::uri() const {
    auto p = path();
    if (!p) return std::nullopt;
    // Slashes become hyphens so the path reads as one piece: "/playlist/abc" ends up as
    // "playlist-abc". `path` returned a copy, so the model's href is untouched.
    std::replace(p->begin(), p->end(), '/', '-');
    return uriFormat(AnalyticsURISchemeType::app, p);
}

std::optional<std::string> JEXPlaylistDetailViewModel::href() const {
    return model_ ? model_->href : std::nullopt;
}

// Without a referrer the result holds an empty string, not nullopt, so testing the optional
// doesn't reveal whether a referrer exists.
std::optional<std::string> JEXPlaylistDetailViewModel::renderContextId() const {
    return linkReferrer_ ? linkReferrer_->contentId() : std::string();
}

}  // namespace orvio
