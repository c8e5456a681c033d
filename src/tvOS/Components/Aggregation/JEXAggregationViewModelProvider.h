#pragma once
// The model interface of an aggregation page (home, a channel, a category). A page model supplies its sections,
// its user-data inputs and its catalogue record; the default operations turn the sections into everything the
// aggregation controller asks: cell registrations, main and rail cell identifiers, sizes, rail titles, card
// models, card links (with referrer and resume time) and rail analytics.
//
// Every default operation reads the adopter's current `sections()` (and configuration, saved live streams,
// progress) at each call and keeps nothing, so a page model may replace its sections at any time. Indices outside
// the lists never fail: they give an absent result, zero or false. Main thread only.
//
// A "main section" indexes `sections()`; a rail index path is (rail section, card) of a rail's inner collection
// view: rail section 0 holds the cards (or playlists), an optional rail section 1 the view-all tile.
//
// Analytics: the defaults of `collectionEventContext` and `linkReferrer` answer only for adopters that also adopt
// `AnalyticsGTM` (they need the screen's `uri`); any other adopter gets none. Such an adopter inherits two
// `linkReferrer`s (the rail's and the screen's own): bring both in with `using` declarations to call them on the
// adopter's own type. Its single `jexConfig()` answers both bases.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "rest-kit/kolvo/Saved/SavedData.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardViewModel.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"
#include "shared/Config/JEXConfig.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "shared/Models/ProgressValuesProvider.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "tvOS/Components/Aggregation/JEXAggregationModelProvider.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewSectionType.h"
#include "tvOS/Components/Aggregation/JEXViewAllDataSource.h"
#include "tvOS/Components/CollectionRailCell/JEXCellRegistration.h"
#include "tvOS/Components/NowNext/JEXNowNextSource.h"
#include "ui/graphics/Geometry.h"
#include "ui/toolkit/CollectionView.h"

namespace orvio {

class AnalyticsGTM;

/// The analytics context of a shown rail and the rail's title (the key that keeps it from being sent twice).
struct JEXCollectionEventContextAndTitle {
    analytics::CollectionEventContext context;
    std::string title;
};

/// One inner section of a rail.
namespace railsection {
struct CollectionItems {
    std::vector<restkit::MixedCollection::Item> items;
};
struct PlaylistItems {
    std::vector<restkit::MixedCollection> collections;
    std::optional<std::string> channelID;
};
struct ViewAllLink {
    JEXLink link;
};
}  // namespace railsection
using RailSectionType =
    std::variant<railsection::CollectionItems, railsection::PlaylistItems, railsection::ViewAllLink>;

class JEXAggregationViewModelProvider {
public:
    virtual ~JEXAggregationViewModelProvider() = default;

    // MARK: Requirements

    /// The page's main sections, in display order.
    virtual const std::vector<JEXAggregationViewSectionType>& sections() const = 0;
    /// Viewing progress for the cards; may be null.
    virtual std::shared_ptr<const ProgressValuesProvider> progressValuesProvider() const = 0;
    /// Source of now/next for live channel cards; null means no now/next at all.
    virtual std::shared_ptr<const JEXNowNextSource> nowNextUpdater() const = 0;
    /// The viewer's favourite live streams, in the viewer's order.
    virtual std::vector<restkit::SavedData> sortedLiveStreamSavedData() const = 0;
    /// A page-specific rail title. Default: none.
    virtual std::optional<std::string> preferredRailTitleText(int section) const;
    /// Default: false.
    virtual bool shouldCardsDisplayProgress(int section) const;
    /// Default: false.
    virtual bool shouldCardsIncludeResumeTime(int section) const;
    /// The catalogue record the page was built from; may be null.
    virtual std::shared_ptr<const JEXAggregationModelProvider> aggModel() const = 0;
    /// The rail's collection-shown context and title. Default: see the class comment.
    virtual std::optional<JEXCollectionEventContextAndTitle> collectionEventContext(int section) const;
    /// The referrer of a card selection. Default: see the class comment.
    virtual std::optional<analytics::LinkReferrer> linkReferrer(int section, int itemIndex) const;
    /// The sections that show the viewer's own data (continue watching, watchlist, watch live).
    virtual std::set<int> indexPathForKolvoContents() const;
    /// The screen's configuration. Default: `JEXConfig::shared()`. (Same signature as `AnalyticsGTM::jexConfig`,
    /// so an adopter of both answers both at once.)
    virtual std::shared_ptr<const JEXConfig> jexConfig() const;
    /// The link resolver the resume-time rule uses. Default: a resolver over the shared configuration.
    virtual std::shared_ptr<const JEXScreenTypeResolver> screenTypeResolver() const;

    // MARK: Section layout

    struct SectionAndModel {
        const JEXAggregationViewSectionType* type;
        const restkit::MixedCollection* model;  ///< featured and rail collections only
        const restkit::Category* category;      ///< playlist collections only
    };
    /// None for an index outside `sections()`.
    std::optional<SectionAndModel> sectionAndModel(int section) const;
    bool isHeaderLogoSection(int section) const;
    /// None for a header or a missing section; the carousel identifier for a featured collection; the rail
    /// identifier for rail and playlist collections.
    std::optional<std::string> mainCellReuseIdentifier(int mainSection) const;
    /// Whether the rail's collection is portrait-titled (the larger inset of poster rails).
    bool needExtraPadding(int section) const;
    /// "JEXCollectionRailCell_Id_Rail".
    static std::string mainCVRailId();
    /// "JEXCollectionRailCell_Id_Carousel".
    static std::string mainCVCarouselId();
    /// The rail cell under both main identifiers, rail first.
    std::vector<JEXCellRegistration> mainCollectionViewCells() const;
    /// The seven cells every rail registers: view-all ring, standard, carousel, poster, playlist, live, dummy.
    std::vector<JEXCellRegistration> railClassCells() const;

    // MARK: Rails, sizes, titles

    /// The inner sections of a main section's rail (cards first, then an optional view-all tile).
    std::vector<RailSectionType> railItems(int mainSection) const;
    int railNumberOfSection(int mainSection) const;
    int railCount(int mainSection, int railSection) const;
    std::optional<std::string> railCellReuseIdentifier(int mainSection, int railSection) const;
    /// The size of every card of one inner section; 0 x 0 when there is none.
    ui::Size railItemSize(int mainSection, int railSection) const;
    /// The size of the main cell that hosts the rail.
    ui::Size mainItemSize(int mainSection, double cellWidth) const;
    /// The card height plus 10, or 0.
    float railCollectionViewHeight(int mainSection) const;
    /// Rail collections: the preferred title, else the collection's, else ""; playlists: "Playlists For You";
    /// others none. `headlineSmall`, white.
    std::optional<TextStyleItem> railTitle(int mainSection) const;

    // MARK: Card models and links

    /// Standard, carousel and poster cards (and, for a playlist section's index path, its playlist model).
    std::shared_ptr<const JEXCardViewDataSource> cardDataSource(int mainSection, ui::IndexPath railIndexPath) const;
    std::shared_ptr<const JEXPlaylistDataSource> cardPlaylistDataSource(int mainSection,
                                                                        ui::IndexPath railIndexPath) const;
    std::shared_ptr<JEXLiveCardViewModel> liveCardViewModel(int mainSection, ui::IndexPath railIndexPath) const;
    std::shared_ptr<const JEXViewAllDataSource> viewAllDataSource(int mainSection, ui::IndexPath railIndexPath) const;
    /// The link a selected card opens, with the rail's referrer and, where the section asks for it, the resume
    /// time; none when the card has no destination.
    std::optional<JEXLink> cardLink(int mainSection, ui::IndexPath railIndexPath) const;
    /// True for a featured collection.
    bool isCarousel(int mainSection) const;

    // MARK: Rail analytics (the defaults for adopters that are also `AnalyticsGTM`)

    std::optional<JEXCollectionEventContextAndTitle> playlistEventContext(int section) const;
    std::optional<analytics::LinkReferrer> linkReferrerForPlaylist(int section, int itemIndex) const;

protected:
    JEXAggregationViewModelProvider() = default;
    JEXAggregationViewModelProvider(const JEXAggregationViewModelProvider&) = default;
    JEXAggregationViewModelProvider& operator=(const JEXAggregationViewModelProvider&) = default;

    /// The adopter's own analytics description when it adopts `AnalyticsGTM`, else null.
    const AnalyticsGTM* analyticsDescription() const;

private:
    JEXLink rewriteLinkWithResumeTimeIfNeeded(const JEXLink& link) const;
    std::vector<std::string> liveStreamsOrder() const;
};

// MARK: Rail helpers on a collection

/// The cards a collection rail shows, in order: live streams in the saved order (a `livestream` collection, or the
/// watch-live collection), portrait-titled rails only the items that have a portrait-titled image, playlists as
/// they are.
std::vector<restkit::MixedCollection::Item> filteredItems(const restkit::MixedCollection& collection,
                                                          const std::vector<std::string>& livestreamsOrder,
                                                          const JEXConfig& jexConfig);
/// A link to the collection's page titled "View All"; none without `href`.
std::optional<JEXLink> viewAllLink(const restkit::MixedCollection& collection);
/// At least `apiCollectionTruncationSize` filtered items (with no saved order).
bool isPotentiallyTruncated(const restkit::MixedCollection& collection, const JEXConfig& jexConfig);

}  // namespace orvio
