/*
 * Builds the paths and query items of the saved-item requests from values fixed at construction.
 * Query items are returned in a set order, which ends with the source.
 */
#include "rest-kit/kolvo/Saved/SavedURI.h"

namespace restkit {

std::string AddLivestreamURI::path() const {
    // A house number that cannot form a segment leaves the path ending in a slash; isBuildable()
    // is false for that same input.
    return "v2/saved/livestreams/video/" + pathSegment(houseNumber_).value_or("");
}

QueryItems AddLivestreamURI::queryItems() const {
    return {{"UID", uid_}, {"raw", "1"}, {"order", "1"}, {"source", core::rawText(source_)}};
}

std::string AddShowURI::path() const {
    // The id is used only together with a slug: id 7 without one gives plain "v2/saved".
    return slug_ ? "v2/saved/" + core::rawText(*slug_) + "/show/" + std::to_string(id_) : "v2/saved";
}

QueryItems AddShowURI::queryItems() const {
    return {{"UID", uid_}, {"raw", "1"}, {"source", core::rawText(source_)}};
}

std::string DeleteSavedURI::path() const {
    return slug_ ? "v2/saved/" + core::rawText(*slug_) : "v2/saved";
}

QueryItems DeleteSavedURI::queryItems() const {
    return {{"UID", uid_}, {"source", core::rawText(source_)}};
}

std::string DeleteShowURI::path() const {
    // The slug is not optional here, so the path always names one show.
    return "v2/saved/" + core::rawText(slug_) + "/show/" + std::to_string(id_);
}

QueryItems DeleteShowURI::queryItems() const {
    return {{"UID", uid_}, {"source", core::rawText(source_)}};
}

QueryItems ListAllLivestreamsURI::queryItems() const {
    return {{"UID", uid_}, {"raw", "1"}, {"orderBy", "updated"}, {"source", core::rawText(source_)}};
}

std::string ListAllShowsURI::path() const {
    return slug_ ? "v2/saved/" + core::rawText(*slug_) + "/show" : "v2/saved";
}

QueryItems ListAllShowsURI::queryItems() const {
    return {{"UID", uid_}, {"raw", "1"}, {"source", core::rawText(source_)}};
}

}  // namespace restkit
