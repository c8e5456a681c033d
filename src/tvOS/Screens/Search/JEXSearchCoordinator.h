#pragma once
// The search tab's coordinator. It builds the search screen once (a search controller over the one results screen,
// inside the search container and a navigation controller that is the tab's root), turns what the viewer types
// into searches of the hosted search service, shows the first page of hits, appends further pages on demand,
// routes a chosen card, reports each click to the service and each delivered page to analytics ("Search.Queried"),
// and rebuilds the search screen when the app returns to the foreground in the light interface style.
//
// Typing: every change of the search bar restarts a 0.5 s timer; when it fires, the bar's text becomes the text in
// force. A text that differs from the previous one other than by letter case cancels the search still waiting and,
// with 2 characters or more, searches 0.1 s later; a shorter text shows the empty grid and cancels the search under
// way. The text is sent as typed.
//
// Paging: each new search starts without paging state, so the next page is asked for only once the current text's
// first page has arrived and says there is one; one next page at a time; a failed next page is asked for again
// on the next scroll. A first-page failure shows "Something went wrong" and leaves the grid as it was.
//
// For a child's profile the service narrows every search to the profile's channels. Main thread only; every
// asynchronous step holds the coordinator weakly.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "core-search/CoreSearchPage.h"
#include "core-search/JEXAlgoliaSearchService.h"
#include "dispatch/Timer.h"
#include "foundation/NotificationCenter.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Core/JEXNavigationController.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Screens/Search/JEXSearchResultsViewController.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/SearchController.h"

namespace orvio {

/// What a search coordinator may be given instead of the app's own.
struct JEXSearchCoordinatorOptions {
    /// Default: the environment's emitter.
    std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt;
    /// The active profile's channel filter; default: the profile manager's active profile.
    coresearch::ParentFilter::ActiveChannelFilter activeChannelFilter = {};
};

class JEXSearchCoordinator final : public JEXScreenCoordinator,
                                   public ReconsentObservable,
                                   public JEXAlertDisplayable,
                                   public JEXSearchResultsViewControllerDelegate,
                                   public ui::SearchResultsUpdating {
public:
    using SearchService = coresearch::JEXAlgoliaSearchService<JEXSearchViewModel::Result>;

    static constexpr double kTypingDelay = 0.5;
    static constexpr double kSearchDelay = 0.1;
    static constexpr std::uint64_t kItemsPerPage = 40;
    static constexpr std::size_t kMinimumTextLength = 2;
    static constexpr const char* kPlaceholder = "Search for a program";
    static constexpr const char* kClickEventName = "interact";

    using Options = JEXSearchCoordinatorOptions;

    /// Null for any screen type but `search`.
    static std::shared_ptr<JEXSearchCoordinator> make(const JEXScreenType& screenType, Options options = {});
    ~JEXSearchCoordinator() override;

    std::shared_ptr<ui::ViewController> rootViewController() const override { return searchNavVc_; }
    std::shared_ptr<ui::ViewController> viewController() const override;
    /// Nothing to do: the screen is complete once made.
    void start() override {}

    // ui::SearchResultsUpdating
    void updateSearchResults(ui::SearchController& controller) override;

    // JEXSearchResultsViewControllerDelegate
    void didSelectNavigationLink(const JEXLink& link) override;
    void fetchNextpage() override;
    void sendAlgoliaClickEvent(const coresearch::Hit& rawDictionary, std::int64_t position,
                               const std::string& queryId) override;
    void didDismissViewController(ui::ViewController& controller) override;

    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override;

    /// The text in force; setting it runs the change rule (see the header comment).
    const std::string& filterString() const { return filterString_; }
    void setFilterString(std::string text);
    /// Searches the text in force from its first page at once (no delay, no length check).
    void performSearch();
    /// On the foreground notification: in the light interface style, a new search screen around the same results
    /// screen at the same tab position, then a search for the text in force.
    void refreshSearchControllerIfNeeded();

    // State, for tests and diagnostics.
    std::uint64_t searchPage() const { return searchPage_; }
    const std::optional<coresearch::CoreSearchPage>& prevSearchPage() const { return prevSearchPage_; }
    bool isFetchingNextPage() const { return fetchingNextPage_; }
    bool isSearchScheduled() const;
    const std::shared_ptr<ui::NavigationController>& searchNavVc() const { return searchNavVc_; }
    const std::shared_ptr<ui::SearchController>& searchController() const { return searchController_; }
    const std::shared_ptr<JEXSearchResultsViewController>& searchResultsVC() const { return searchResultsVC_; }
    const SearchService& programSearchService() const { return *programSearchService_; }

    JEXSearchCoordinator(JEXScreenType screenType, Options options);

private:
    std::shared_ptr<ui::NavigationController> packagedSearchController();
    void setupNotification();
    void fetchNextSearchPage();
    void firstPageDelivered(std::uint64_t generation,
                            core::Result<SearchService::Page, coresearch::CoreSearchError> result);
    void nextPageDelivered(std::uint64_t generation, std::uint64_t page,
                           core::Result<SearchService::Page, coresearch::CoreSearchError> result);
    void fireSearchEvent();
    std::weak_ptr<JEXSearchCoordinator> weakSelf();

    analytics::AnalyticsEmitter emitter_;
    std::shared_ptr<ui::NavigationController> searchNavVc_;
    std::shared_ptr<ui::SearchController> searchController_;
    std::shared_ptr<JEXSearchResultsViewController> searchResultsVC_;
    std::optional<SearchService> programSearchService_;
    std::uint64_t searchPage_ = 0;
    bool fetchingNextPage_ = false;
    std::optional<coresearch::CoreSearchPage> prevSearchPage_;
    /// Counts the searches started and the clears, so that a page delivered for an older one is dropped.
    std::uint64_t searchGeneration_ = 0;
    dispatch::Timer timer_;
    std::string filterString_;
    foundation::NotificationObserver foregroundObserver_;
};

}  // namespace orvio
