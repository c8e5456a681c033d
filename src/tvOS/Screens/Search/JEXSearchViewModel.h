#pragma once
// The model behind the search results grid: the hits of the current search, in order (the first page, then each
// page appended), as one section of standard cards of one size; for a chosen card, the link to open with its
// analytics referrer. The coordinator makes a new model for each first page and shows `empty()` for texts too
// short to search. Main thread only.
//
// `results` none (the empty model) and an empty list look the same to the grid; the search event tells them
// apart (it is sent for an empty list, not for none).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/AlgoliaSearch/JEXAlgoliaSearchResult.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Routing/JEXLink.h"
#include "ui/graphics/Geometry.h"

namespace orvio {

class JEXSearchViewModel {
public:
    using Result = std::shared_ptr<const JEXAlgoliaSearchResult>;
    using Results = std::vector<Result>;

    static constexpr int sectionCount = 1;
    static constexpr double railCellSpacing = 20;
    static constexpr double railCellRowSpacing = 20;
    static constexpr ui::Size railItemSizeValue{405, 340};

    explicit JEXSearchViewModel(std::optional<Results> results) : results_(std::move(results)) {}
    /// A new model without a result list.
    static std::shared_ptr<JEXSearchViewModel> empty() { return std::make_shared<JEXSearchViewModel>(std::nullopt); }

    const std::optional<Results>& results() const { return results_; }
    void setResults(std::optional<Results> results) { results_ = std::move(results); }
    /// Appends to the list; a model without a list stays without one.
    void append(const Results& more);

    /// The number of hits (0 for the empty model); the section is not consulted.
    int rowCount(int section = 0) const;
    /// The one cell type: the standard card cell, under its reuse identifier.
    std::vector<std::string> registeredCells() const;
    std::string reuseIdentifier(ui::IndexPath indexPath) const;
    ui::Size railItemSize(ui::IndexPath indexPath) const;

    /// The hit at `position` as a card model; none out of range or without a list.
    std::shared_ptr<const JEXCardViewDataSource> cardDataSource(std::int64_t position) const;
    /// The hit at the index path's row, or none.
    Result result(std::int64_t position) const;
    /// The hit's canonical URL with the search referrer (its item position the row, from 0); none without a hit.
    std::optional<JEXLink> cardLink(ui::IndexPath indexPath) const;

private:
    std::optional<Results> results_;
};

}  // namespace orvio
