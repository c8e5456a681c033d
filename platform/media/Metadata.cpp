/*
 * Translates metadata identifiers to their raw strings and back, and builds items with a text
 * value. Both directions search one table, so they cannot disagree.
 */
#include "media/Metadata.h"

#include <array>
#include <utility>

namespace media {
namespace {

// The size must grow with the table: too small does not compile, and too large adds a pair with an
// empty string, which an empty raw text would match.
constexpr std::array<std::pair<MetadataIdentifier, std::string_view>, 6> kRaw{{
    {MetadataIdentifier::Title, "common/title"},
    {MetadataIdentifier::Description, "common/description"},
    {MetadataIdentifier::Artwork, "common/artwork"},
    {MetadataIdentifier::TrackSubtitle, "quickTimeMetadata/trackSubtitle"},
    {MetadataIdentifier::ContentRating, "iTunesMetadata/contentRating"},
    {MetadataIdentifier::ExternalContentIdentifier, "quickTimeMetadata/externalContentIdentifier"},
}};

}  // namespace

std::string_view toRaw(MetadataIdentifier identifier) {
    for (const auto& [id, raw] : kRaw)
        if (id == identifier) return raw;
    return {};
}

std::optional<MetadataIdentifier> metadataIdentifierFromRaw(std::string_view raw) {
    // Matches the whole string, case included.
    for (const auto& [id, text] : kRaw)
        if (text == raw) return id;
    return std::nullopt;
}

MetadataItem MetadataItem::text(MetadataIdentifier identifier, std::string value) {
    MetadataItem item;
    item.identifier = identifier;
    item.value = std::move(value);
    return item;
}

}  // namespace media
