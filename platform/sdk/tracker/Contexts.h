#pragma once
// The records that travel beside a tracker event, and the numeric codes the tracker operations take. Records are
// plain values with settable fields: callers make one, fill what they know and pass it; absent texts stay unset.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tracker {

// Codes are unsigned 32-bit numbers. Content type and content source codes are the caller's; the tracker sends
// them as they are.
using ContentType = std::uint32_t;
using ContentSource = std::uint32_t;
using ConsentStatus = std::uint32_t;
using AccountType = std::uint32_t;
using AppLaunchSource = std::uint32_t;

namespace consent {
inline constexpr ConsentStatus guest = 0;
inline constexpr ConsentStatus noConsent = 1;
inline constexpr ConsentStatus authenticated = 2;
}  // namespace consent

namespace account {
inline constexpr AccountType standard = 0;
inline constexpr AccountType kid = 1;
inline constexpr AccountType unknown = 2;
}  // namespace account

namespace launch {
inline constexpr AppLaunchSource icon = 0;
inline constexpr AppLaunchSource widget = 1;
inline constexpr AppLaunchSource notification = 2;
inline constexpr AppLaunchSource deepLink = 3;
inline constexpr AppLaunchSource handOff = 6;
}  // namespace launch

/// Where the viewer came from: the module and position of the item that led to this event.
struct LinkReferrer {
    std::optional<std::string> contentId;
    ContentSource contentSource = 0;
    ContentType contentType = 0;
    std::optional<double> itemPosition;
    std::optional<std::string> moduleLabel;
    std::optional<std::string> moduleId;
    std::optional<std::string> moduleContext;
    std::optional<double> listPosition;
    std::optional<std::string> recipeId;
    std::optional<std::string> variantId;
    std::optional<std::string> modulePath;
    friend bool operator==(const LinkReferrer&, const LinkReferrer&) = default;
};

/// What was on screen when the event happened.
struct RenderContext {
    std::optional<std::string> contentId;
    std::optional<std::string> generator;
    ContentSource contentSource = 0;
    ContentType contentType = 0;
    friend bool operator==(const RenderContext&, const RenderContext&) = default;
};

struct CollectionItem {
    std::optional<std::string> contentId;
    std::optional<std::string> recipeId;
    ContentSource contentSource = 0;
    ContentType contentType = 0;
    friend bool operator==(const CollectionItem&, const CollectionItem&) = default;
};

/// A collection (rail, grid) as shown, with its items in order. Its content type is a text, not a code.
struct CollectionContext {
    std::optional<std::string> variantId;
    std::optional<std::string> moduleId;
    std::optional<std::string> moduleLabel;
    std::optional<std::string> moduleContext;
    std::optional<double> listPosition;
    ContentSource contentSource = 0;
    std::optional<std::string> contentId;
    std::optional<std::string> contentType;
    std::vector<CollectionItem> items;
    friend bool operator==(const CollectionContext&, const CollectionContext&) = default;
};

struct SubprofileInfo {
    std::optional<std::string> subprofileType;
    std::optional<std::string> subprofileId;
    std::optional<std::string> subprofileName;
    std::optional<std::int64_t> subprofileYearOfBirth;
    std::optional<std::int64_t> totalSubprofileCount;
    friend bool operator==(const SubprofileInfo&, const SubprofileInfo&) = default;
};

struct MediaMetadata {
    std::vector<std::string> audio;
    friend bool operator==(const MediaMetadata&, const MediaMetadata&) = default;
};

struct TracksPreference {
    std::optional<std::string> tracksAudio;  // "true" or "false"
    friend bool operator==(const TracksPreference&, const TracksPreference&) = default;
};

struct MediaContext {
    bool audioDescriptionOn = false;
    std::optional<std::string> mediaType;
    std::optional<std::string> playType;  // "live" or "on-demand"
    friend bool operator==(const MediaContext&, const MediaContext&) = default;
};

struct ProductExperiment {
    std::optional<std::string> experimentId;
    std::optional<std::string> variantId;
    friend bool operator==(const ProductExperiment&, const ProductExperiment&) = default;
};

using ProductExperiments = std::vector<ProductExperiment>;

/// The arguments most operations end with, in this order.
struct CommonArguments {
    std::optional<std::string> accountId;
    AccountType accountType = account::unknown;
    std::optional<SubprofileInfo> subprofile;
    ConsentStatus consentStatus = consent::guest;
    std::optional<ProductExperiments> productExperiments;
    friend bool operator==(const CommonArguments&, const CommonArguments&) = default;
};

}  // namespace tracker
