#pragma once
// The model of the series selector: the show's series in catalogue order, one card each, with the heading, the
// panel texts and the link of each series. Immutable once made; main queue.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/Series/Series.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"
#include "ui/graphics/Geometry.h"

namespace orvio {

class JEXSeriesSelectorViewModel {
public:
    JEXSeriesSelectorViewModel() : JEXSeriesSelectorViewModel(std::vector<restkit::Series>{}) {}
    /// A null configuration takes the shared one.
    explicit JEXSeriesSelectorViewModel(std::vector<restkit::Series> models,
                                        std::shared_ptr<const JEXConfig> jexConfig = nullptr);

    /// No series.
    static const std::shared_ptr<JEXSeriesSelectorViewModel>& empty();
    /// A new model over the show page's series list (none before the show has loaded), with the shared
    /// configuration.
    static std::shared_ptr<JEXSeriesSelectorViewModel> forShow(const JEXShowViewModel& show);

    const std::shared_ptr<const JEXConfig>& jexConfig() const { return jexConfig_; }

    /// The show title of the first series; none without series or when the first has none.
    std::optional<std::string> headingText() const;
    int railItemCount() const { return static_cast<int>(seriesModels_.size()); }
    int mainCVCount() const { return railItemCount() > 0 ? 1 : 0; }
    ui::Size railItemSize() const;
    float railCollectionViewHeight() const { return static_cast<float>(railItemSize().height) + 5.0f; }
    std::vector<JEXCellRegistration> railClassCells() const;
    std::shared_ptr<const JEXCardViewDataSource> cardViewDataSource(std::int64_t index) const;
    std::optional<std::string> videoInfoTitle(std::int64_t index) const;
    std::optional<std::string> videoInfoDescription(std::int64_t index) const;
    /// The series' catalogue link as a bare path; none out of range or without one.
    std::optional<JEXLink> link(std::int64_t index) const;

private:
    std::vector<restkit::Series> seriesModels_;
    std::shared_ptr<const JEXConfig> jexConfig_;
};

}  // namespace orvio
