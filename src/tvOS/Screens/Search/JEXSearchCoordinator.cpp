/*
 * Turns typed text into paged program searches and keeps the results grid, the paging state and
 * the search analytics in step. Text passes a typing timer and then a delayed perform before
 * performSearch asks for page 0; scrolling asks for the pages after it. Service answers hop to the
 * main queue with the generation of the search they belong to, and one from an older generation is
 * dropped. Instances have to come from make(), because the delegate, updater and observer links
 * need a shared owner.
 */
#include "tvOS/Screens/Search/JEXSearchCoordinator.h"

#include <algorithm>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/SearchEvents/SearchEventContext.h"
#include "core-search/JEXAlgoliaSearchContext.h"
#include "core-search/JEXAlgoliaSearchFacet.h"
#include "dispatch/Perform.h"
#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "shared/Config/GenericError.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Screens/Search/JEXSearchContainerViewController.h"
#include "ui/graphics/Traits.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/TabBarController.h"

namespace orvio {

namespace {

constexpr const char* kSearchPerformKey = "performSearch";

// No active subprofile and a subprofile without a filter come out the same: nullopt.
std::optional<std::string> searchActiveChannelFilter() {
    auto profile = SubprofilesManager::shared()->activeSubprofile();
    return profile ? profile->channelFilter() : std::nullopt;
}

coresearch::SearchAccount searchAccount() {
    auto config = JEXConfig::shared();
    return {config->environmentValue("searchApplicationId").value_or(""),
            config->environmentValue("searchApiKey").value_or("")};
}

/// Each hit with the page's query id as a card record; hits that make none are left out, the rest keep their order.
JEXSearchViewModel::Results searchResultModels(const coresearch::SearchSuccess& success) {
    JEXSearchViewModel::Results models;
    models.reserve(success.results.size());
    for (const auto& hit : success.results) {
        if (auto record = JEXAlgoliaSearchResult::make(hit, success.queryId))
            models.push_back(std::make_shared<const JEXAlgoliaSearchResult>(std::move(*record)));
    }
    return models;
}

}  // namespace

std::shared_ptr<JEXSearchCoordinator> JEXSearchCoordinator::make(const JEXScreenType& screenType, Options options) {
    // Any other screen type gives null, so callers have to check the result.
    if (!screenType.is<JEXScreenType::Search>()) return nullptr;
    auto coordinator = std::make_shared<JEXSearchCoordinator>(screenType, std::move(options));
    // These links need a shared_ptr to the coordinator, which does not exist while the constructor
    // runs. The packaged navigation controller replaces the bare one that the constructor put in
    // place.
    coordinator->searchResultsVC_->setDelegate(
        std::static_pointer_cast<JEXSearchResultsViewControllerDelegate>(coordinator));
    coordinator->searchNavVc_ = coordinator->packagedSearchController();
    coordinator->setupNotification();
    coordinator->observeReconsent(*coordinator);
    return coordinator;
}

JEXSearchCoordinator::JEXSearchCoordinator(JEXScreenType screenType, Options options)
    : JEXScreenCoordinator(std::move(screenType)),
      emitter_(options.emitter ? *options.emitter : AppEnvironment::currentEmitter()),
      searchNavVc_(ui::make<JEXNavigationController>()),
      searchResultsVC_(ui::make<JEXSearchResultsViewController>()) {
    // An empty function in the options counts as not given, and the active subprofile's filter is
    // used.
    auto channelFilter =
        options.activeChannelFilter ? std::move(options.activeChannelFilter) : searchActiveChannelFilter;
    programSearchService_.emplace(searchAccount(), std::move(channelFilter),
                                  SearchService::Options{.itemsPerPage = kItemsPerPage,
                                                         .facets = {coresearch::JEXAlgoliaSearchFacet::docTypeProgram(),
                                                                    coresearch::JEXAlgoliaSearchFacet::playable()},
                                                         .negateFacets = {}},
                                  searchResultModels);
}

JEXSearchCoordinator::~JEXSearchCoordinator() {
    // Pending performs are filed under this address. Left behind, they could be counted or
    // cancelled by a later object placed at the same address.
    dispatch::cancelAllPerforms(this);
}

// Callbacks take this weak form so that a timer, a request or an observer does not keep the
// coordinator alive.
std::weak_ptr<JEXSearchCoordinator> JEXSearchCoordinator::weakSelf() {
    return std::static_pointer_cast<JEXSearchCoordinator>(shared_from_this());
}

std::shared_ptr<ui::ViewController> JEXSearchCoordinator::viewController() const {
    // The screen in front when the tab shows search is the container that holds the search controller, not the
    // search controller itself.
    if (const auto& screens = searchNavVc_->viewControllers(); !screens.empty()) return screens.front();
    // Reached when the navigation stack is empty: the search controller if one has been packaged,
    // otherwise the navigation controller itself.
    if (searchController_) return searchController_;
    return searchNavVc_;
}

std::shared_ptr<ui::NavigationController> JEXSearchCoordinator::packagedSearchController() {
    // Each call builds a new search controller, container and navigation controller around the
    // same results screen, so the grid carries over when the foreground refresh packages again.
    auto search = ui::make<ui::SearchController>(searchResultsVC_);
    auto bar = search->searchBar();
    bar->setPlaceholder(std::string(kPlaceholder));
    search->view()->setBackgroundColor(searchResultsVC_->theme().backgroundColor());
    bar->setKeyboardAppearance(ui::KeyboardAppearance::dark);
    // The text in force, shown before the coordinator listens: showing it is no change of the viewer's.
    bar->setText(filterString_);
    bar->searchTextField()->setTextColor(ui::Color::white());
    search->setSearchResultsUpdater(std::static_pointer_cast<ui::SearchResultsUpdating>(weakSelf().lock()));
    searchController_ = search;

    auto container = ui::make<JEXSearchContainerViewController>(search, emitter_);
    container->setTitle(std::string("Search"));
    auto navigation = ui::make<JEXNavigationController>(container);
    navigation->setNavigationBarHidden(true);
    // The item is a copy, so the title takes effect only once it is set back on the controller.
    auto item = navigation->tabBarItem();
    item.title = "Search";
    navigation->setTabBarItem(item);
    return navigation;
}

void JEXSearchCoordinator::setupNotification() {
    // The observer holds the coordinator weakly, and a notification that comes after its end does
    // nothing.
    foregroundObserver_ = foundation::NotificationCenter::defaultCenter()->addObserver(
        ui::Application::kWillEnterForegroundNotification, [weak = weakSelf()](const foundation::Notification&) {
            if (auto me = weak.lock()) me->refreshSearchControllerIfNeeded();
        });
}

// MARK: Typing

void JEXSearchCoordinator::updateSearchResults(ui::SearchController& controller) {
    // Every change restarts the timer, so only a pause of kTypingDelay lets the text through.
    // Typing "n", "ne", "new" quickly sets the filter once, to "new", because the field is read
    // when the timer fires.
    timer_.invalidate();
    auto search = std::static_pointer_cast<ui::SearchController>(controller.shared_from_this());
    timer_ = dispatch::Timer::scheduled(kTypingDelay, false, [weak = weakSelf(), search](dispatch::Timer&) {
        auto me = weak.lock();
        if (!me) return;
        auto bar = search->searchBar();
        me->setFilterString(bar ? bar->text() : std::string());
    });
}

bool JEXSearchCoordinator::isSearchScheduled() const {
    // Covers the second delay alone: neither text still waiting on the typing timer nor a request
    // already sent counts as scheduled.
    return dispatch::pendingPerformCount(this, kSearchPerformKey) > 0;
}

void JEXSearchCoordinator::setFilterString(std::string text) {
    // The new text is stored before the comparison, so a change of case alone is kept but starts
    // nothing. Going from "News" to "news" leaves a waiting search in place, and that search will
    // send "news".
    const std::string old = std::exchange(filterString_, std::move(text));
    if (foundation::text::lowercased(filterString_) == foundation::text::lowercased(old)) return;
    dispatch::cancelPerforms(this, kSearchPerformKey);
    // Counts characters as the viewer sees them, so a letter with a combining accent is one and
    // not two. The waiting search is already cancelled at this point, so a text that is too short
    // leaves none behind.
    if (foundation::text::graphemeCount(filterString_) < kMinimumTextLength) {
        // Nothing still under way may replace the empty grid, and the old text's paging ends here.
        programSearchService_->cancelRequest();
        // Cancelling does not reach an answer already queued for the main queue; the new
        // generation makes that one stale.
        ++searchGeneration_;
        searchPage_ = 0;
        prevSearchPage_.reset();
        fetchingNextPage_ = false;
        searchResultsVC_->setViewModel(JEXSearchViewModel::empty());
        return;
    }
    dispatch::performAfter(this, kSearchPerformKey, kSearchDelay, [weak = weakSelf()] {
        if (auto me = weak.lock()) me->performSearch();
    });
}

// MARK: Pages

void JEXSearchCoordinator::performSearch() {
    // Raised before the request goes out, so answers of earlier searches, first or later pages
    // alike, no longer match.
    const std::uint64_t generation = ++searchGeneration_;
    searchPage_ = 0;
    prevSearchPage_.reset();
    // The service cancels the next page still under way, and a cancelled search never completes.
    fetchingNextPage_ = false;
    // The answer is moved on to the main queue, where all paging state is read and changed, so
    // that state needs no lock.
    programSearchService_->search(filterString_, 0, [weak = weakSelf(), generation](auto result) {
        dispatch::Queue::main().async(weak, [generation, result = std::move(result)](JEXSearchCoordinator& me) {
            me.firstPageDelivered(generation, std::move(result));
        });
    });
}

void JEXSearchCoordinator::firstPageDelivered(std::uint64_t generation,
                                              core::Result<SearchService::Page, coresearch::CoreSearchError> result) {
    // A stale answer is dropped before its error is looked at, so a search the viewer has typed
    // past raises no alert.
    if (generation != searchGeneration_) return;
    // On failure the grid keeps what it showed, and prevSearchPage_ stays empty, so scrolling
    // cannot ask for a second page of a search that has no first.
    if (!result) {
        displayErrorMessage(*result.error().asError(), std::string(GenericError::title),
                            std::string(GenericError::message), rootViewController());
        return;
    }
    // The grid is set before the event is sent, because fireSearchEvent reads the results back
    // from the view model.
    searchResultsVC_->setViewModel(std::make_shared<JEXSearchViewModel>(std::move(result->models)));
    prevSearchPage_ = result->page;
    fireSearchEvent();
}

void JEXSearchCoordinator::fetchNextpage() {
    fetchNextSearchPage();
}

void JEXSearchCoordinator::fetchNextSearchPage() {
    // Scrolling can ask many times while one page is under way; this lets a single request
    // through.
    if (fetchingNextPage_) return;
    // prevSearchPage_ is empty until the first page has arrived, so a scroll during a new search
    // asks for nothing.
    if (!prevSearchPage_ || !prevSearchPage_->isNextPageAvailable()) return;
    // Counted up before the answer is in: with page 0 shown, this asks for page 1. If that fails,
    // nextPageDelivered puts the count back to 0, and the next scroll asks for page 1 again.
    searchPage_ += 1;
    const std::uint64_t page = searchPage_;
    const std::uint64_t generation = searchGeneration_;
    fetchingNextPage_ = true;
    programSearchService_->search(filterString_, page, [weak = weakSelf(), generation, page](auto result) {
        dispatch::Queue::main().async(weak, [generation, page, result = std::move(result)](JEXSearchCoordinator& me) {
            me.nextPageDelivered(generation, page, std::move(result));
        });
    });
}

void JEXSearchCoordinator::nextPageDelivered(std::uint64_t generation, std::uint64_t page,
                                             core::Result<SearchService::Page, coresearch::CoreSearchError> result) {
    // Has to come before the marker is cleared: by now the marker may stand for a page of the
    // newer search.
    if (generation != searchGeneration_) return;
    // The marker ends with the page's own work, so a scroll in between cannot ask for the page after it.
    fetchingNextPage_ = false;
    if (!result) {
        // Asked again on the next scroll.
        if (searchPage_ == page) searchPage_ = page - 1;
        return;
    }
    // Added below what the grid already holds, whereas the first page replaces the view model. The
    // event that follows carries this page's number through searchPage_.
    searchResultsVC_->appendSearchResults(result->models);
    prevSearchPage_ = result->page;
    fireSearchEvent();
}

// MARK: Selection and clicks

void JEXSearchCoordinator::didSelectNavigationLink(const JEXLink& link) {
    // Opening a result ends editing: the keyboard would otherwise stay up under the page it opens and take its
    // presses (play/pause typing a space, the first Back closing the keyboard). It comes back when the search
    // field takes focus again.
    if (searchController_) searchController_->searchBar()->searchTextField()->resignFirstResponder();
    performDeeplinkNavigationRouting(link, true, JEXRoutingPresentType::navPush());
}

void JEXSearchCoordinator::sendAlgoliaClickEvent(const coresearch::Hit& rawDictionary, std::int64_t position,
                                                 const std::string& queryId) {
    // The query id has to be the one stored with the clicked result, since it ties the click to
    // the search that returned it.
    programSearchService_->sendClickEvent(kClickEventName, rawDictionary, position, queryId);
}

void JEXSearchCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

void JEXSearchCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    reconsentDidRequestDismiss(*this, coordinator);
}

// MARK: Analytics

void JEXSearchCoordinator::fireSearchEvent() {
    // The first controller in the stack with analytics values speaks for the search. In the stack
    // packaged here that is the search container, and a result page pushed later comes after it.
    const AnalyticsGTM* screen = nullptr;
    for (const auto& controller : searchNavVc_->viewControllers()) {
        if ((screen = dynamic_cast<const AnalyticsGTM*>(controller.get()))) break;
    }
    if (!screen) return;
    const auto& results = searchResultsVC_->viewModel()->results();
    // No results at all and an empty list differ: the first sends no event, the second sends one
    // whose URI ends in "/empty-result".
    if (!results) return;
    const std::string suffix = results->empty() ? "/empty-result" : "";
    auto config = JEXConfig::shared();
    // Text and page are taken from the current state and not from the answer, which the generation
    // check before each call ties to the search in force. The first page is reported as "0".
    analytics::SearchEventContext context(
        screen->gTitle().value_or(""), screen->canonicalUrl().value_or(""), screen->uri().value_or("") + suffix,
        analytics::ContentSourceType::predefined(analytics::ContentSource::Orvio), screen->contentType().value_or(""),
        screen->screenType().value_or(""), filterString_, std::to_string(searchPage_),
        coresearch::JEXAlgoliaSearchContext::sharedIndexName(), "tvos", "orvio", config->settingsAppVersion(),
        config->isProduction() ? "production" : "non production", SubprofilesManager::shared()->userConsent());
    analytics::emitSearchEvent(emitter_, context.eventContext());
}

// MARK: Foreground

void JEXSearchCoordinator::refreshSearchControllerIfNeeded() {
    // Without a tab bar, or when the tabs do not list this navigation controller, there is no
    // place to put a new one and nothing is rebuilt.
    auto tabs = searchNavVc_->tabBarController();
    if (!tabs) return;
    const auto& controllers = tabs->viewControllers();
    auto found = std::find(controllers.begin(), controllers.end(), searchNavVc_);
    if (found == controllers.end()) return;
    // Worked out while searchNavVc_ is still the old controller; after the replacement below, the
    // search through the tabs would not find it.
    const auto index = static_cast<std::size_t>(found - controllers.begin());
    // The rebuild is for the light interface style alone; under any other the screen is left as it
    // is.
    if (ui::TraitCollection::current().userInterfaceStyle != ui::UserInterfaceStyle::light) return;
    searchNavVc_ = packagedSearchController();
    // Works on a copy of the list, read after the packaging, so the saved index is checked against
    // its size before use.
    auto updated = tabs->viewControllers();
    if (index < updated.size()) {
        updated[index] = searchNavVc_;
        tabs->setViewControllers(std::move(updated));
    }
    // Searches at once for the text in force, skipping both delays and starting again from page 0,
    // so the old paging state does not carry over.
    performSearch();
}

}  // namespace orvio
