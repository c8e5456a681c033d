/*
 * Answers the result grid's questions from one optional list of hits: how many rows, which cell
 * and size, which card, and which link to open. Hits are read through result(), whose range check
 * turns a missing list or a bad position into null, so cardDataSource() and cardLink() need no
 * check of their own on the position.
 */
#include "tvOS/Screens/Search/JEXSearchViewModel.h"

#include "analytics/Core/Content/LinkReferrer.h"
#include "core-search/JEXAlgoliaSearchContext.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"

namespace orvio {

void JEXSearchViewModel::append(const Results& more) {
    if (!results_) return;
    results_->insert(results_->end(), more.begin(), more.end());
}

int JEXSearchViewModel::rowCount(int) const {
    return results_ ? static_cast<int>(results_->size()) : 0;
}

std::vector<std::string> JEXSearchViewModel::registeredCells() const {
    return {JEXCardCollectionCell::reuseIdentifier};
}

std::string JEXSearchViewModel::reuseIdentifier(ui::IndexPath) const {
    return JEXCardCollectionCell::reuseIdentifier;
}

ui::Size JEXSearchViewModel::railItemSize(ui::IndexPath) const {
    return railItemSizeValue;
}

JEXSearchViewModel::Result JEXSearchViewModel::result(std::int64_t position) const {
    // The size is cast to a signed type to match `position`. With three hits, 0 to 2 pass, while
    // -1 and 3 give null.
    if (!results_ || position < 0 || position >= static_cast<std::int64_t>(results_->size())) return nullptr;
    return (*results_)[static_cast<std::size_t>(position)];
}

std::shared_ptr<const JEXCardViewDataSource> JEXSearchViewModel::cardDataSource(std::int64_t position) const {
    return result(position);
}

std::optional<JEXLink> JEXSearchViewModel::cardLink(ui::IndexPath indexPath) const {
    analytics::LinkReferrer referrer(
        analytics::ModuleType::SearchIndex, coresearch::JEXAlgoliaSearchContext::sharedIndexName(),
        analytics::ContentSource::Search, indexPath.row(), "Search", std::string("Programs"),
        std::string("orvio://search"), std::nullopt, std::nullopt, 0, std::nullopt);
    auto hit = result(indexPath.row());
    if (!hit) return std::nullopt;
    return JEXLink::withUserInfo(hit->canonicalURL(), std::move(referrer));
}

}  // namespace orvio
