#pragma once
// The sections of the show page and the cell that draws each: the summary, the unavailable message, the episodes
// and the extras of the displayed series, the show's own extras and the related shows.
#include <optional>
#include <string_view>
#include <variant>

#include "shared/ViewModels/JEXShowVideoItemViewModel.h"

namespace orvio {

class JEXShowSectionType {
public:
    enum class Kind { seriesContainer, summary, featureExtras, moreLikeThis, unavailableMessage };

    static JEXShowSectionType seriesContainer(JEXShowSeriesType type) { return {Kind::seriesContainer, type}; }
    static JEXShowSectionType summary() { return {Kind::summary, std::nullopt}; }
    static JEXShowSectionType featureExtras() { return {Kind::featureExtras, std::nullopt}; }
    static JEXShowSectionType moreLikeThis() { return {Kind::moreLikeThis, std::nullopt}; }
    static JEXShowSectionType unavailableMessage() { return {Kind::unavailableMessage, std::nullopt}; }

    Kind kind() const { return kind_; }
    /// The payload of `seriesContainer`; none for every other case.
    std::optional<JEXShowSeriesType> seriesType() const { return seriesType_; }
    /// The reuse identifier of the section's cell.
    std::string_view cellId() const;

    /// Equal cases, and for `seriesContainer` equal payloads.
    friend bool operator==(const JEXShowSectionType&, const JEXShowSectionType&) = default;

private:
    JEXShowSectionType(Kind kind, std::optional<JEXShowSeriesType> seriesType) : kind_(kind), seriesType_(seriesType) {}

    Kind kind_;
    std::optional<JEXShowSeriesType> seriesType_;
};

}  // namespace orvio
