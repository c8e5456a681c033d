#pragma once
// Search: a search bar (a text field in the keyboard area), a controller that shows it above a results
// controller and tells its results updater (held weakly) about every change of the search text, on the main
// thread, and the container that embeds the whole in a tab or navigation stack. The keyboard area sits above the
// results, so down from the search field enters the results. When the search controller appears, its field
// starts editing (the keyboard is up while search is on screen).
#include <memory>
#include <optional>
#include <string>

#include "ui/toolkit/TextField.h"
#include "ui/toolkit/ViewController.h"

namespace ui {

class SearchController;

/// The results updater (held weakly).
class SearchResultsUpdating {
public:
    virtual ~SearchResultsUpdating() = default;
    virtual void updateSearchResults(SearchController& controller) = 0;
};

class SearchBar : public View {
public:
    /// The keyboard area's height at the top of the search screen.
    static constexpr double kHeight = 400;

    SearchBar();
    void setUp() override;
    std::string typeName() const override { return "SearchBar"; }

    std::string text() const { return field_->text(); }
    void setText(std::string text) { field_->setText(std::move(text)); }
    std::optional<std::string> placeholder() const { return field_->placeholder(); }
    void setPlaceholder(std::optional<std::string> placeholder) { field_->setPlaceholder(std::move(placeholder)); }
    KeyboardAppearance keyboardAppearance() const { return field_->keyboardAppearance(); }
    void setKeyboardAppearance(KeyboardAppearance appearance) { field_->setKeyboardAppearance(appearance); }
    std::shared_ptr<TextField> searchTextField() const { return field_; }

    /// Types on the keyboard (opening it first when the field is not editing): each grapheme asks the field's
    /// delegate as typing does. Returns how many graphemes were accepted (0 when the keyboard cannot open).
    std::size_t typeText(const std::string& text);

    void layoutSubviews() override;

private:
    friend class SearchController;
    std::shared_ptr<TextField> field_;
    std::function<void()> textDidChange_;
};

class SearchController : public ViewController {
public:
    /// `resultsController` may be null (results shown elsewhere).
    explicit SearchController(std::shared_ptr<ViewController> resultsController);
    void setUp() override;
    std::string typeName() const override { return "SearchController"; }

    std::shared_ptr<SearchBar> searchBar() const { return searchBar_; }
    std::shared_ptr<ViewController> searchResultsController() const { return results_; }
    std::shared_ptr<SearchResultsUpdating> searchResultsUpdater() const { return updater_.lock(); }
    void setSearchResultsUpdater(std::weak_ptr<SearchResultsUpdating> updater) { updater_ = std::move(updater); }

    bool obscuresBackgroundDuringPresentation() const { return obscuresBackground_; }
    void setObscuresBackgroundDuringPresentation(bool v) { obscuresBackground_ = v; }
    bool hidesNavigationBarDuringPresentation() const { return hidesNavigationBar_; }
    void setHidesNavigationBarDuringPresentation(bool v) { hidesNavigationBar_ = v; }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    /// Focus starts in the search field.
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;

private:
    std::shared_ptr<ViewController> results_;
    std::shared_ptr<SearchBar> searchBar_;
    std::weak_ptr<SearchResultsUpdating> updater_;
    bool obscuresBackground_ = true;
    bool hidesNavigationBar_ = true;
};

class SearchContainerViewController : public ViewController {
public:
    explicit SearchContainerViewController(std::shared_ptr<SearchController> searchController);
    std::string typeName() const override { return "SearchContainerViewController"; }

    std::shared_ptr<SearchController> searchController() const { return search_; }

    void loadView() override;
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;

private:
    std::shared_ptr<SearchController> search_;
};

}  // namespace ui
