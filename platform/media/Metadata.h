#pragma once
// Metadata items (what the info panel and the now-playing data show) and content proposals (what to play next,
// offered at a transition time near the end of an item).
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/Data.h"
#include "media/Time.h"

namespace media {

enum class MetadataIdentifier {
    Title,
    Description,
    Artwork,
    TrackSubtitle,
    ContentRating,
    ExternalContentIdentifier,
};

/// "common/title", "common/description", "common/artwork", "quickTimeMetadata/trackSubtitle",
/// "iTunesMetadata/contentRating", "quickTimeMetadata/externalContentIdentifier".
std::string_view toRaw(MetadataIdentifier identifier);
std::optional<MetadataIdentifier> metadataIdentifierFromRaw(std::string_view raw);

inline constexpr std::string_view kMetadataDataTypeUTF8 = "com.apple.metadata.datatype.UTF-8";
inline constexpr std::string_view kMetadataDataTypeJPEG = "com.apple.metadata.datatype.JPEG";
inline constexpr std::string_view kMetadataDataTypePNG = "com.apple.metadata.datatype.PNG";

struct MetadataItem {
    MetadataIdentifier identifier = MetadataIdentifier::Title;
    std::variant<std::string, foundation::Data> value;
    std::string dataType = std::string(kMetadataDataTypeUTF8);
    std::optional<std::string> locale;
    std::string extendedLanguageTag = "und";
    Time duration = Time::invalid();

    /// A text item (UTF-8 data type).
    static MetadataItem text(MetadataIdentifier identifier, std::string value);
    /// The text value, absent for data.
    const std::string* stringValue() const { return std::get_if<std::string>(&value); }
    const foundation::Data* dataValue() const { return std::get_if<foundation::Data>(&value); }

    friend bool operator==(const MetadataItem&, const MetadataItem&) = default;
};

/// What to offer next. Shared and compared by identity.
class ContentProposal {
public:
    ContentProposal(Time transitionTime, std::string title, std::any previewImage = {})
        : transitionTime_(transitionTime), title_(std::move(title)), previewImage_(std::move(previewImage)) {}

    static std::shared_ptr<ContentProposal> make(Time transitionTime, std::string title, std::any previewImage = {}) {
        return std::make_shared<ContentProposal>(transitionTime, std::move(title), std::move(previewImage));
    }

    Time transitionTime() const { return transitionTime_; }
    const std::string& title() const { return title_; }
    /// The preview picture as the UI layer holds it (an image handle); empty when none.
    const std::any& previewImage() const { return previewImage_; }
    const std::vector<MetadataItem>& metadata() const { return metadata_; }
    void setMetadata(std::vector<MetadataItem> metadata) { metadata_ = std::move(metadata); }
    /// Where the app hangs what it needs to play the proposal (the platform's URL member).
    const std::any& userInfo() const { return userInfo_; }
    void setUserInfo(std::any userInfo) { userInfo_ = std::move(userInfo); }

private:
    Time transitionTime_;
    std::string title_;
    std::any previewImage_;
    std::vector<MetadataItem> metadata_;
    std::any userInfo_;
};

using ContentProposalPtr = std::shared_ptr<ContentProposal>;

}  // namespace media
