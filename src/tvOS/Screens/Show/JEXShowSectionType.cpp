/*
 * Gives each kind of section the reuse identifier of its cell; a series rail and the show's own
 * extras share one container cell, so both use the same identifier.
 */
#include "tvOS/Screens/Show/JEXShowSectionType.h"

namespace orvio {

std::string_view JEXShowSectionType::cellId() const {
    switch (kind_) {
        case Kind::seriesContainer:
        case Kind::featureExtras:
            return "JEXShowSeriesContainer_Id";
        case Kind::summary:
            return "JEXShowSummaryCell_Id";
        case Kind::moreLikeThis:
            return "JEXShowMoreLikeThisContainer_Id";
        case Kind::unavailableMessage:
            return "JEXShowUnavailableCell_Id";
    }
    return "";
}

}  // namespace orvio
