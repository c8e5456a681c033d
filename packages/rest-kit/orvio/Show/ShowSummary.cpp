/*
 * Builds summaries from shows and decides when two count as the same. make() copies what it needs,
 * and equality and hash fold the link alike, as hashed containers require.
 */
#include "rest-kit/orvio/Show/ShowSummary.h"

#include <functional>

namespace restkit {

namespace {

// Changes A to Z whatever the locale: "/Show/A" becomes "/show/a", and non-ASCII bytes stay.
std::string foldAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

core::Result<ShowSummary, orvioSDKError> ShowSummary::make(const Show& show) {
    const Show::Fields& f = show.fields();
    // Tests presence, not content: an empty thumbnail passes.
    if (!f.showId || !f.updated || !f.thumbnail || !f.selfHref) {
        return core::fail(orvioSDKError::initializationError("Missing itemID, href, updated or thumbnailHref"));
    }
    ShowSummary s;
    s.id = std::to_string(*f.showId);
    s.title = f.title.value_or("_");
    s.displayTitle = f.displayTitle.value_or("_");
    s.updated = *f.updated;
    s.href = *f.selfHref;
    s.thumbnail = *f.thumbnail;
    s.portraitThumbnailHref = f.portraitThumbnail;
    s.characterThumbnaiHref = f.character1Thumbnail;
    s.derivedShowSlug = show.derivedShowSlug();
    return s;
}

bool operator==(const ShowSummary& a, const ShowSummary& b) {
    // Folding keeps the length, so unequal sizes settle it without two copies.
    return a.href.size() == b.href.size() && foldAscii(a.href) == foldAscii(b.href);
}

std::size_t ShowSummary::hash() const {
    return std::hash<std::string>()(foldAscii(href));
}

}  // namespace restkit
