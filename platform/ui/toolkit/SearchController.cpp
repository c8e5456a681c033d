/*
 * Builds the search screen, with the bar on top and the results view filling the rest, and carries
 * text changes to the updater. A change runs from the field's hook through the bar's
 * `textDidChange_` to whichever updater is still alive at that moment. `setUp` creates the field
 * and the bar that the layout and loading code dereference unchecked, so it has to run first.
 */
#include "ui/toolkit/SearchController.h"

#include "ui/toolkit/Screen.h"

namespace ui {

namespace {
constexpr double kFieldHeight = 90;
}  // namespace

SearchBar::SearchBar() : View(Rect{{0, 0}, {Screen::main().bounds().width(), kHeight}}) {}

void SearchBar::setUp() {
    View::setUp();
    field_ = make<TextField>();
    field_->setReturnKeyType(ReturnKeyType::search);
    field_->setKeyboardType(KeyboardType::standard);
    // The bar holds the field and the field holds the hook, so a strong reference here would keep
    // all of them alive for good.
    std::weak_ptr<SearchBar> weak = self<SearchBar>();
    field_->setTextDidChangeHook([weak](TextField&) {
        auto bar = weak.lock();
        // Empty until a search controller sets it; a bar used alone ignores the change.
        if (bar && bar->textDidChange_) bar->textDidChange_();
    });
    addSubview(field_);
    layoutSubviews();
}

void SearchBar::layoutSubviews() {
    // The field runs across the keyboard area inside the safe margins, at the top.
    const Rect b = bounds();
    // A bar 1920 wide gets a field of 1760 with 80 left on each side; one narrower than 160 gets
    // width 0, not a negative one.
    field_->setFrame(Rect{{80, 60}, {std::max(0.0, b.width() - 160), kFieldHeight}});
}

std::size_t SearchBar::typeText(const std::string& text) {
    if (!field_->isEditing() && !field_->becomeFirstResponder()) return 0;
    return field_->typeText(text);
}

SearchController::SearchController(std::shared_ptr<ViewController> resultsController)
    : results_(std::move(resultsController)) {}

void SearchController::setUp() {
    ViewController::setUp();
    searchBar_ = make<SearchBar>();
    // `shared_from_this` needs an owning shared pointer, which does not exist yet while the
    // constructor runs.
    std::weak_ptr<SearchController> weak = std::static_pointer_cast<SearchController>(shared_from_this());
    searchBar_->textDidChange_ = [weak] {
        auto controller = weak.lock();
        if (!controller) return;
        if (auto updater = controller->searchResultsUpdater()) updater->updateSearchResults(*controller);
    };
}

void SearchController::loadView() {
    auto root = make<View>(Screen::main().bounds());
    setView(root);
    searchBar_->setFrame(Rect{{0, 0}, {root->bounds().width(), SearchBar::kHeight}});
    root->addSubview(searchBar_);
    if (results_) {
        addChild(results_);
        auto resultsView = results_->view();
        // On a root 1080 high the results start at 400 and get the remaining 680.
        resultsView->setFrame(
            Rect{{0, SearchBar::kHeight}, {root->bounds().width(), root->bounds().height() - SearchBar::kHeight}});
        root->addSubview(resultsView);
        results_->didMoveToParent(this);
    }
}

void SearchController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    searchBar_->searchTextField()->becomeFirstResponder();
}

std::vector<std::shared_ptr<FocusEnvironment>> SearchController::preferredFocusEnvironments() const {
    return {searchBar_->searchTextField()};
}

SearchContainerViewController::SearchContainerViewController(std::shared_ptr<SearchController> searchController)
    : search_(std::move(searchController)) {}

void SearchContainerViewController::loadView() {
    auto root = make<View>(Screen::main().bounds());
    setView(root);
    addChild(search_);
    auto searchView = search_->view();
    searchView->setFrame(root->bounds());
    root->addSubview(searchView);
    search_->didMoveToParent(this);
}

std::vector<std::shared_ptr<FocusEnvironment>> SearchContainerViewController::preferredFocusEnvironments() const {
    // Names the controller, not the field, so that the controller's own preference picks the
    // field.
    return {search_};
}

}  // namespace ui
