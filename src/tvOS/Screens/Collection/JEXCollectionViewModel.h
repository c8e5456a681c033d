#pragma once
// The display model of a full-screen grid of standard cards: a catalogue collection (highlight item first, then
// its card items), or a list handed over by the watchlist and continue-watching grids. It gives the screen its
// cards, registrations, heading, card size and spacing, each card's view model and link, and the screen's analytics
// context. Immutable; new data means a new model. `empty()` is the shared placeholder (no cards, no heading, no
// analytics context). Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Config/JEXConfig.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "shared/Models/ProgressValuesProvider.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Components/CollectionGrid/JEXCollectionGridAnalyticsContext.h"
#include "ui/toolkit/CollectionView.h"

namespace orvio {

class JEXCollectionViewModel : public JEXThemeable {
public:
    using AnalyticsContext = JEXCollectionGridAnalyticsContext;
    using Item = restkit::MixedCollection::Item;

    struct CellClass {
        ui::CollectionView::CellFactory cellType;
        std::string id;
    };
    struct ViewClass {
        ui::CollectionView::SupplementaryFactory viewName;
        std::string id;
    };

    /// The grid of a catalogue collection.
    explicit JEXCollectionViewModel(const restkit::MixedCollection& model,
                                    std::shared_ptr<const JEXConfig> jexConfig = nullptr);
    /// Every argument kept as given; the title and description items are always present.
    JEXCollectionViewModel(std::vector<Item> sections, std::string title, std::string descriptionText,
                           std::shared_ptr<const ProgressValuesProvider> progressValuesProvider,
                           std::shared_ptr<const JEXConfig> jexConfig,
                           std::shared_ptr<const AnalyticsGTM> analyticsContext);

    static const std::shared_ptr<const JEXCollectionViewModel>& empty();

    const std::shared_ptr<const JEXConfig>& jexConfig() const { return jexConfig_; }
    const std::vector<Item>& sections() const { return sections_; }
    const std::shared_ptr<const AnalyticsGTM>& analyticsContext() const { return analyticsContext_; }

    std::vector<CellClass> classCells() const;
    std::vector<ViewClass> reusableNibViews() const;
    std::string headerViewIdentifier() const;
    std::optional<TextStyleItem> titleItem() const;
    std::optional<TextStyleItem> descriptionItem() const;
    std::string cellReuseIdentifier() const;
    ui::Size cellItemSize() const;
    double cellItemSpacing() const;
    /// The card's link path alone; none out of range or for a card without a link path.
    std::optional<JEXLink> cardLink(int index) const;
    /// A new card view model; none out of range. Shows watch progress exactly when a progress provider is held.
    std::shared_ptr<const JEXCardViewDataSource> cardDataSource(int index) const;

private:
    JEXCollectionViewModel();
    const Item* card(int index) const;

    std::shared_ptr<const JEXConfig> jexConfig_;
    std::vector<Item> sections_;
    std::shared_ptr<const AnalyticsGTM> analyticsContext_;
    std::optional<std::string> title_;
    std::optional<std::string> descriptionText_;
    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider_;
};

}  // namespace orvio
