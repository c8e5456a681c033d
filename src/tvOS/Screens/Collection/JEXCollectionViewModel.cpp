/*
 * Turns either a catalogue collection or a ready-made list into what the grid screen asks for: the
 * cards, the heading, and the link and view model that belong to an index. The constructors only
 * fill the fields; the accessors work out their answers from those fields on each call. Lookups by
 * index go through one bounds check, so a card's place in the grid is its place in the stored
 * list.
 */
#include "tvOS/Screens/Collection/JEXCollectionViewModel.h"

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Components/Aggregation/JEXAggregationDataSource.h"
#include "tvOS/Components/HeadingView/JEXReusableHeadingView.h"

namespace orvio {

// Leaves both texts unset rather than empty, which is why the placeholder yields neither a title
// nor a description item.
JEXCollectionViewModel::JEXCollectionViewModel() : jexConfig_(JEXConfig::shared()) {}

JEXCollectionViewModel::JEXCollectionViewModel(const restkit::MixedCollection& model,
                                               std::shared_ptr<const JEXConfig> jexConfig)
    : jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()),
      analyticsContext_(AnalyticsContext::fromCollectionModel(model)),
      title_(model.title),
      descriptionText_(model.description) {
    // Null entries are dropped here, so an index counts only real cards: a highlight H with items
    // A, null, B gives H, A, B at 0, 1, 2.
    if (model.highlightItem) sections_.push_back(model.highlightItem);
    for (const auto& item : model.items()) {
        if (item) sections_.push_back(item);
    }
}

// Null entries are not filtered out as they are for a collection, so code that reads a card has to
// allow for them. An empty title still counts as set and gives an item with empty text.
JEXCollectionViewModel::JEXCollectionViewModel(std::vector<Item> sections, std::string title,
                                               std::string descriptionText,
                                               std::shared_ptr<const ProgressValuesProvider> progressValuesProvider,
                                               std::shared_ptr<const JEXConfig> jexConfig,
                                               std::shared_ptr<const AnalyticsGTM> analyticsContext)
    : jexConfig_(jexConfig ? std::move(jexConfig) : JEXConfig::shared()),
      sections_(std::move(sections)),
      analyticsContext_(std::move(analyticsContext)),
      title_(std::move(title)),
      descriptionText_(std::move(descriptionText)),
      progressValuesProvider_(std::move(progressValuesProvider)) {}

const std::shared_ptr<const JEXCollectionViewModel>& JEXCollectionViewModel::empty() {
    // Built with new because the default constructor is private and std::make_shared could not
    // reach it. The static keeps one instance, so the placeholder can be recognised by comparing
    // pointers.
    static const std::shared_ptr<const JEXCollectionViewModel> placeholder(new JEXCollectionViewModel());
    return placeholder;
}

std::vector<JEXCollectionViewModel::CellClass> JEXCollectionViewModel::classCells() const {
    // The id has to stay the one cellReuseIdentifier() returns, or a cell asked for by that name
    // would not match this registration.
    return {{[] { return std::static_pointer_cast<ui::CollectionViewCell>(ui::make<JEXCardCollectionCell>()); },
             JEXCardCollectionCell::reuseIdentifier}};
}

std::vector<JEXCollectionViewModel::ViewClass> JEXCollectionViewModel::reusableNibViews() const {
    return {{[] { return std::static_pointer_cast<ui::CollectionReusableView>(JEXReusableHeadingView::create()); },
             JEXReusableHeadingView::reuseIdentifier}};
}

std::string JEXCollectionViewModel::headerViewIdentifier() const {
    return JEXReusableHeadingView::reuseIdentifier;
}

std::optional<TextStyleItem> JEXCollectionViewModel::titleItem() const {
    if (!title_) return std::nullopt;
    return TextStyleItem{*title_, design::VELTextStyleName::headlineMedium, ui::Color::white()};
}

std::optional<TextStyleItem> JEXCollectionViewModel::descriptionItem() const {
    if (!descriptionText_) return std::nullopt;
    return TextStyleItem{*descriptionText_, design::VELTextStyleName::body, ui::Color::white()};
}

std::string JEXCollectionViewModel::cellReuseIdentifier() const {
    return JEXCardCollectionCell::reuseIdentifier;
}

ui::Size JEXCollectionViewModel::cellItemSize() const {
    return {JEXConfig::railCardStandardSize.width, JEXConfig::railCardStandardSize.height};
}

double JEXCollectionViewModel::cellItemSpacing() const {
    return JEXConfig::cardStandardSpacing;
}

// The pointer leads into sections_ and is good only while this model lives. Null means out of
// range; a pointer to a null item is a separate case.
const JEXCollectionViewModel::Item* JEXCollectionViewModel::card(int index) const {
    if (index < 0 || index >= static_cast<int>(sections_.size())) return nullptr;
    return &sections_[static_cast<std::size_t>(index)];
}

std::optional<JEXLink> JEXCollectionViewModel::cardLink(int index) const {
    const auto* item = card(index);
    // Two different misses: no such index, and an entry that is itself null.
    if (!item || !*item) return std::nullopt;
    auto href = (*item)->deeplinkHref();
    // An empty href counts as a missing one, so the caller gets no link instead of one that leads
    // nowhere.
    if (!href || href->empty()) return std::nullopt;
    return JEXLink(*href);
}

std::shared_ptr<const JEXCardViewDataSource> JEXCollectionViewModel::cardDataSource(int index) const {
    const auto* item = card(index);
    if (!item) return nullptr;
    JEXAggregationDataSource::Arguments arguments;
    arguments.model = *item;
    arguments.isFeatured = false;
    // Models made from a collection hold no provider, so their cards are built with progress
    // display off.
    arguments.displayProgress = progressValuesProvider_ != nullptr;
    arguments.jexConfig = JEXConfig::shared();
    arguments.progressValuesProvider = progressValuesProvider_;
    return JEXAggregationDataSource::make(std::move(arguments));
}

}  // namespace orvio
