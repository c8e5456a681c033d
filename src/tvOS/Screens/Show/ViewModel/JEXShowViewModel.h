#pragma once
// The model of the show page: the catalogue show, the series on display with the item models of its episodes and
// extras, the item models of the show's own extras, the related shows as cards, the watchlist flag and the
// progress provider; the fixed list of six sections with their row counts, cell sizes and links; and, read afresh
// from that state at every call, a few queries that answer one part of the page each: `summary()` (the texts,
// badges and buttons at the top), `seriesRail(type)` and `moreLikeThisRail()` (a rail's heading, size and count),
// `videoInfo(type, indexPath)` (the panel of the focused episode or extra), the rails' cards and the page's
// analytics context.
//
// The coordinator builds it from a loaded show and feeds it the related shows, the watchlist state, fresh progress
// and another series; the view controller reads it. `empty()` is the placeholder the page shows until then,
// recognised by identity. Main queue only: nothing here is locked.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "rest-kit/orvio/Show/Show.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Config/JEXConfig.h"
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"
#include "shared/Models/ProgressValuesProvider.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Storage/LocalStorageProtocol.h"
#include "shared/Theme/JEXBrandTheme.h"
#include "shared/ViewModels/IconItem.h"
#include "shared/ViewModels/JEXShowVideoItemViewModel.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"
#include "tvOS/Components/CaptionButtonView/JEXCaptionButtonView.h"
#include "tvOS/Screens/Show/JEXShowSectionType.h"
#include "ui/graphics/Geometry.h"
#include "ui/toolkit/CollectionView.h"

namespace orvio {

/// One card of the more-like-this rail.
class JEXShowMoreItemViewModel {
public:
    JEXShowMoreItemViewModel(JEXLink link, std::optional<JEXStatusTheme> status)
        : status(std::move(status)), link_(std::move(link)) {}

    /// The related show's link: path, image, title and spoken title, no user information.
    const JEXLink& link() const { return link_; }
    std::optional<JEXStatusTheme> status;

    /// A new link with this card's path, image and title, the title as spoken text and, as user information, the
    /// referrer of the more-like-this module at `indexPath` of the page of `showSlug`.
    JEXLink linkWithLinkReferrer(std::int64_t indexPath, const std::optional<std::string>& showSlug) const;

private:
    JEXLink link_;
};

class JEXShowViewModel final : public AnalyticsGTM {
public:
    using SeriesType = JEXShowSeriesType;
    using Classification = JEXShowVideoItemViewModel::Classification;
    using Cast = JEXShowVideoItemViewModel::Cast;
    struct HostDirector {
        std::string title;
        std::string name;
        friend bool operator==(const HostDirector&, const HostDirector&) = default;
    };
    struct TvButtonLinks {
        std::vector<JEXLink> links;
        JEXShowTVButtonStyle style;
    };
    /// The summary at the top of the page.
    struct Summary {
        std::optional<std::string> title;
        /// The title (with the status), the genres, the badges and a film's advice as one spoken text.
        std::optional<std::string> accessibilityTitle;
        std::optional<JEXStatusTheme> statusTag;
        /// The first three of the show's phrases (channel, genre, sub-genre, theme, mood, audience, need, other).
        std::vector<std::string> contextualPhrases;
        /// A feature's badges.
        std::optional<IconItem> closedCaption;
        std::optional<Classification> classification;
        /// A film's advice (a show without series: its highlight video's).
        std::optional<std::string> classificationAdvice;
        std::optional<std::string> description;
        std::optional<HostDirector> hostDirector;
        std::optional<Cast> cast;
        /// The broadcast information, else the highlight video's availability.
        std::optional<std::string> availability;
        /// Play (when the highlight video plays), the series selector (more than one series) and the watchlist, as
        /// icon buttons; none on the placeholder.
        std::optional<TvButtonLinks> buttons;
    };
    /// A rail of the page: its heading, the spacing above its cards, its cards' row height and their count.
    struct Rail {
        std::optional<std::string> title;
        float titleSpacing;
        float height;
        ui::Color backgroundColor;
        int count;
    };
    /// The panel beside the rails that tells about the focused episode or extra.
    struct VideoInfo {
        std::optional<std::string> title;
        std::optional<std::string> description;
        std::optional<std::string> availability;
        std::optional<Classification> classification;
        std::optional<IconItem> closedCaption;
        std::optional<Cast> participants;
        std::optional<std::string> classificationAdvice;
    };

    static constexpr const char* summaryPresentSeriesSelectorPath = "/presentSeriesSelectorPath";
    static constexpr const char* summaryUpdateWatchlistPath = "/updateWatchlistSetting";

    /// Null stores and configuration take the shared ones.
    explicit JEXShowViewModel(std::optional<restkit::Show> model,
                              std::shared_ptr<LocalStorageProtocol> localStorage = nullptr,
                              std::shared_ptr<const ProgressValuesProvider> progressProvider = nullptr,
                              std::optional<analytics::LinkReferrer> linkReferrer = std::nullopt,
                              std::shared_ptr<const JEXConfig> jexConfig = nullptr);

    /// The placeholder: no show, no provider, no referrer. Made once.
    static const std::shared_ptr<JEXShowViewModel>& empty();
    bool isEmpty() const { return this == empty().get(); }

    // MARK: State

    const std::optional<restkit::Show>& showModel() const { return showModel_; }
    const std::shared_ptr<LocalStorageProtocol>& localStorage() const { return localStorage_; }
    bool isOnWatchlist() const { return isOnWatchlist_; }
    const std::optional<std::vector<JEXShowMoreItemViewModel>>& moreLikeThisViewModels() const {
        return moreLikeThisViewModels_;
    }
    const std::optional<std::vector<restkit::Show>>& relatedShows() const { return relatedShows_; }
    const std::map<SeriesType, std::vector<JEXShowVideoItemViewModel>>& seriesViewModels() const {
        return seriesViewModels_;
    }
    const std::optional<std::vector<JEXShowVideoItemViewModel>>& featureExtrasModels() const {
        return featureExtrasModels_;
    }
    const std::shared_ptr<const ProgressValuesProvider>& progressProvider() const { return progressProvider_; }
    const std::optional<restkit::Series>& displayedSeries() const { return displayedSeries_; }
    const std::optional<restkit::Video>& displayedHighlightVideo() const { return displayedHighlightVideo_; }
    JEXBrandTheme theme() const { return theme_; }
    void setTheme(JEXBrandTheme theme) { theme_ = theme; }

    // MARK: Updates

    void updateDisplayedSeries(const std::optional<restkit::Series>& series);
    void updateDisplayedFeatureExtras();
    void updateHighlightVideo(std::optional<restkit::Video> highlightVideo);
    void updateMoreLikeThis(const std::optional<std::vector<restkit::Show>>& relatedShows);
    void updateWatchlistStatus(bool isOnWatchlist) { isOnWatchlist_ = isOnWatchlist; }
    void updateProgressProvider(std::shared_ptr<const ProgressValuesProvider> progressProvider);

    // MARK: Sections, sizes and links

    const std::vector<JEXShowSectionType>& sections() const { return sectionList_; }
    int mainRowCount(const JEXShowSectionType& section) const;
    ui::Size mainItemSize(std::int64_t section, double cellWidth) const;
    ui::Size railItemSize(const JEXShowSectionType& section) const;
    /// The position of the first occurrence of each given section; ascending.
    std::vector<int> sectionIndexSet(const std::vector<JEXShowSectionType>& sectionTypes) const;
    std::optional<foundation::URL> heroImageUrl() const;
    std::string showSlug() const;
    std::vector<JEXCellRegistration> railClassCells() const;
    bool isAvailableShow() const;
    std::optional<std::string> unavailableMessage() const;
    std::optional<JEXLink> videoLink(std::int64_t index, const JEXShowSectionType& sectionType) const;
    std::optional<JEXLink> moreLikeThisLink(std::int64_t index) const;

    // MARK: Queries

    Summary summary() const;
    /// The displayed series' episodes or extras (by `type`, not by the section): "Extras", else the series'
    /// subtitle or "Episodes"; no title and no cards without a type.
    Rail seriesRail(std::optional<SeriesType> type) const;
    Rail moreLikeThisRail() const;
    /// The episode or extra at `indexPath` of a series section (of the displayed series' list of `type`) or of the
    /// show's extras; all empty elsewhere.
    VideoInfo videoInfo(std::optional<SeriesType> type, std::optional<ui::IndexPath> indexPath) const;

    // MARK: Cards

    std::shared_ptr<const JEXCardViewDataSource> seriesVideoCardViewDataSource(std::optional<SeriesType> type,
                                                                               std::int64_t index) const;
    std::shared_ptr<const JEXCardViewDataSource> featureVideoCardViewDataSource(std::int64_t index) const;
    std::shared_ptr<const JEXCardViewDataSource> moreLikeThisCardViewDataSource(std::int64_t index) const;
    analytics::CollectionEventContext collectionEventContext(std::int64_t collectionPosition,
                                                             const std::optional<std::string>& showSlug) const;

    // MARK: AnalyticsGTM

    std::optional<std::string> id() const override;
    std::optional<std::string> contentType() const override { return std::string("show"); }
    std::optional<std::string> gTitle() const override { return showTitle(); }
    std::optional<std::string> canonicalUrl() const override;
    std::optional<std::string> uri() const override;
    std::optional<std::string> programId() const override { return id(); }
    std::optional<std::string> programName() const override { return gTitle(); }
    std::optional<std::string> href() const override;
    std::shared_ptr<const JEXConfig> jexConfig() const override { return jexConfig_; }
    std::optional<analytics::LinkReferrer> linkReferrer() const override { return linkReferrer_; }
    std::optional<analytics::MediaType> renderContextType() const override { return analytics::MediaType::Show; }
    std::optional<std::string> renderContextId() const override { return id(); }
    std::optional<std::string> screenType() const override { return std::string("Show"); }

private:
    static constexpr float kRailTitleSpacing = 24.0f;
    static constexpr const char* kMoreLikeThisTitle = "More like this";

    std::optional<std::string> showTitle() const;
    std::optional<std::string> showAccessibilityTitle() const;
    std::vector<std::string> contextualPhrases() const;
    std::optional<IconItem> closedCaption() const;
    std::optional<Classification> classification() const;
    std::optional<std::string> movieClassificationAdvice() const;
    std::optional<TvButtonLinks> tvButtonLinks() const;
    int seriesRowCount(std::optional<SeriesType> type) const;
    std::vector<JEXShowVideoItemViewModel> itemModels(const std::vector<restkit::Video>& videos) const;
    const std::vector<JEXShowVideoItemViewModel>* series(std::optional<SeriesType> type) const;
    const JEXShowVideoItemViewModel* videoViewModel(std::optional<SeriesType> type,
                                                    std::optional<ui::IndexPath> indexPath) const;
    std::optional<restkit::Video> highlightVideo() const;
    std::optional<std::string> videoUnavailableText() const;
    std::optional<JEXLink> videoPlayLink() const;
    std::optional<JEXLink> seriesLink() const;
    JEXLink watchListLink() const;
    std::optional<std::string> path() const;

    std::optional<restkit::Show> showModel_;
    std::shared_ptr<LocalStorageProtocol> localStorage_;
    std::shared_ptr<const JEXConfig> jexConfig_;
    std::optional<analytics::LinkReferrer> linkReferrer_;
    bool isOnWatchlist_ = false;
    std::optional<std::vector<JEXShowMoreItemViewModel>> moreLikeThisViewModels_;
    std::optional<std::vector<restkit::Show>> relatedShows_;
    std::map<SeriesType, std::vector<JEXShowVideoItemViewModel>> seriesViewModels_;
    std::optional<std::vector<JEXShowVideoItemViewModel>> featureExtrasModels_;
    std::shared_ptr<const ProgressValuesProvider> progressProvider_;
    std::optional<restkit::Series> displayedSeries_;
    std::optional<restkit::Video> displayedHighlightVideo_;
    JEXBrandTheme theme_ = JEXBrandTheme::defaultTheme;
    std::vector<JEXShowSectionType> sectionList_;
};

}  // namespace orvio
