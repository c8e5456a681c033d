#pragma once
// The model of the playlist page: the playlist's collection and, when loaded, its channel's playlist category.
// It answers the page's sections, counts and sizes, the header's texts and image ring, the episode cards and the
// video-info panel of an episode, the More Playlists cards, every link the page routes (episode and Play all links
// carry the playlist and channel as encoded query items) and the analytics contexts. Immutable apart from the two
// lists it works out on first read. `empty()` is the placeholder (told apart by identity). Main thread.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/orvio/Video/Video.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Routing/JEXLink.h"
#include "ui/toolkit/CollectionView.h"

namespace orvio {

/// The three sections of the playlist page, in order; the raw value is the main list's section index.
enum class SectionType { playlistDetails = 0, episodeContainer = 1, morePlaylist = 2 };
inline constexpr int kSectionTypeCount = 3;
std::optional<SectionType> sectionTypeFromRaw(int raw);

enum class PlaylistType { normal, special };

/// The header's image ring: a centre image and up to two ring images.
struct PlaylistDetaiImageModel {
    PlaylistType playlistType = PlaylistType::normal;
    std::optional<std::string> centerImagePath;
    std::optional<std::vector<std::string>> ringImagePaths;

    /// The centre for 548 points, the ring for 260, at the screen's scale.
    std::optional<std::string> resizedCenterImagePath() const;
    std::optional<std::vector<std::string>> resizedRingImagePaths() const;
    friend bool operator==(const PlaylistDetaiImageModel&, const PlaylistDetaiImageModel&) = default;
};

class JEXPlaylistDetailViewModel final : public AnalyticsGTM {
public:
    struct CellClass {
        ui::CollectionView::CellFactory cellType;
        std::string id;
    };
    struct Classification {
        std::string code;
        std::optional<std::string> accessibilityText;
        friend bool operator==(const Classification&, const Classification&) = default;
    };
    struct ClosedCaption {
        std::string iconName;
        std::optional<std::string> accessibilityText;
        friend bool operator==(const ClosedCaption&, const ClosedCaption&) = default;
    };

    static constexpr const char* morePlaylistAnalyticsContentID = "more-playlists";
    static constexpr const char* morePlaylistAnalyticsmoduleLabel = "More Playlists";
    static constexpr const char* morePlaylistAnalyticsmoduleContextPrefix = "orvio://playlist/";

    JEXPlaylistDetailViewModel(restkit::MixedCollection model, std::optional<restkit::Category> categoryModel,
                               std::optional<std::string> channelID, std::shared_ptr<const JEXConfig> jexConfig,
                               std::optional<analytics::LinkReferrer> linkReferrer);

    static const std::shared_ptr<const JEXPlaylistDetailViewModel>& empty();
    bool isModelEmpty() const { return this == empty().get(); }

    // MARK: Layout
    std::vector<CellClass> railClassCells() const;
    int sectionCount(bool isMainCV) const { return isMainCV ? kSectionTypeCount : 1; }
    int getItemCount(SectionType section, bool isMainCV) const;
    ui::Size getItemSize(SectionType section, double width, bool isMainCV) const;

    // MARK: Header
    std::string playListTitle() const;
    std::string description() const;
    std::string playlistDuration() const;
    std::string detailsA11yText() const { return "Play all of " + playListTitle(); }
    std::optional<PlaylistDetaiImageModel> getPlayListImages() const;
    std::optional<JEXLink> playAllLink() const { return getVideoLink(0); }

    // MARK: Episodes
    const std::vector<restkit::Video>& episodes() const;
    std::shared_ptr<const JEXCardViewDataSource> cardDataSource(int index) const;
    /// The episode's deep link with "playlist" and the configured channel query item, values percent-encoded and
    /// joined with "&" when the link already holds a query; the page's referrer as user information.
    std::optional<JEXLink> getVideoLink(int index) const;
    std::optional<std::string> showInfoTitle(int index) const;
    std::optional<std::string> videoInfoTitle(int index) const;
    std::optional<std::string> videoInfoDescription(int index) const;
    std::optional<std::string> videoInfoAvailabilityText(int index) const;
    std::optional<Classification> videoInfoclassification(int index) const;
    std::optional<ClosedCaption> videoInfoClosedCaption(int index) const;

    // MARK: More Playlists
    const std::vector<restkit::MixedCollection>& morePlaylists() const;
    std::shared_ptr<const JEXPlaylistDataSource> morePlaylistscardDataSource(int index) const;
    std::optional<JEXLink> linkWithLinkReferrerForMorePlaylists(SectionType section, int itemPosition) const;
    std::optional<analytics::CollectionEventContext> collectionViewEventContext(SectionType section) const;
    std::optional<std::string> getPlaylistId(int index) const;
    const std::optional<restkit::Category>& allPlaylists() const { return categoryModel_; }

    std::optional<std::string> collectionId() const;
    const std::optional<std::string>& channelID() const { return channelID_; }

    // MARK: AnalyticsGTM
    std::optional<std::string> id() const override { return collectionId(); }
    std::optional<std::string> contentType() const override { return std::string("playlist"); }
    std::optional<std::string> gTitle() const override { return playListTitle(); }
    std::optional<std::string> canonicalUrl() const override;
    std::optional<std::string> uri() const override;
    std::optional<std::string> href() const override;
    std::shared_ptr<const JEXConfig> jexConfig() const override { return jexConfig_; }
    std::optional<analytics::LinkReferrer> linkReferrer() const override { return linkReferrer_; }
    std::optional<analytics::MediaType> renderContextType() const override { return analytics::MediaType::Collection; }
    std::optional<std::string> renderContextId() const override;
    std::optional<std::string> screenType() const override { return std::string("wumbly_playlist"); }

private:
    JEXPlaylistDetailViewModel();
    std::optional<std::string> path() const;
    const restkit::Video* episode(int index) const;

    std::optional<restkit::MixedCollection> model_;
    std::optional<restkit::Category> categoryModel_;
    std::shared_ptr<const JEXConfig> jexConfig_;
    std::optional<std::string> channelID_;
    std::optional<analytics::LinkReferrer> linkReferrer_;
    mutable std::optional<std::vector<restkit::Video>> episodes_;
    mutable std::optional<std::vector<restkit::MixedCollection>> morePlaylists_;
};

}  // namespace orvio
