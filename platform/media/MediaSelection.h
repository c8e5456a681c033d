#pragma once
// Media selection: groups of alternative renditions (legible: subtitles and closed captions; audible: audio)
// with their options, and the selection an item holds.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/Playlist.h"

namespace media {

inline constexpr std::string_view kMediaCharacteristicLegible = "public.legible";
inline constexpr std::string_view kMediaCharacteristicAudible = "public.audible";
inline constexpr std::string_view kMediaCharacteristicTranscribesSpokenDialog =
    "public.accessibility.transcribes-spoken-dialog";
inline constexpr std::string_view kMediaCharacteristicDescribesMusicAndSound =
    "public.accessibility.describes-music-and-sound";
inline constexpr std::string_view kMediaCharacteristicDescribesVideo = "public.accessibility.describes-video";

/// One option of a group (shared, compared by identity as the platform's objects are).
class MediaSelectionOption {
public:
    MediaSelectionOption(std::string displayName, std::optional<std::string> extendedLanguageTag,
                         std::vector<std::string> characteristics, bool isDefault,
                         std::optional<std::string> uri = std::nullopt);

    /// Builds the option an `#EXT-X-MEDIA` entry describes (closed captions add the transcription mark).
    static std::shared_ptr<const MediaSelectionOption> fromRendition(const hls::Rendition& rendition);

    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& extendedLanguageTag() const { return extendedLanguageTag_; }
    const std::vector<std::string>& mediaCharacteristics() const { return characteristics_; }
    bool hasMediaCharacteristic(std::string_view characteristic) const;
    /// The playlist marked it DEFAULT=YES.
    bool isDefault() const { return isDefault_; }
    /// The rendition's media playlist, as the master playlist writes it (relative to the master's URL).
    const std::optional<std::string>& uri() const { return uri_; }

private:
    std::string displayName_;
    std::optional<std::string> extendedLanguageTag_;
    std::vector<std::string> characteristics_;
    bool isDefault_;
    std::optional<std::string> uri_;
};

using MediaSelectionOptionPtr = std::shared_ptr<const MediaSelectionOption>;

class MediaSelectionGroup {
public:
    MediaSelectionGroup(std::string characteristic, std::vector<MediaSelectionOptionPtr> options, bool allowsEmpty);

    /// kMediaCharacteristicLegible or kMediaCharacteristicAudible.
    const std::string& characteristic() const { return characteristic_; }
    const std::vector<MediaSelectionOptionPtr>& options() const { return options_; }
    /// Legible groups may have nothing selected; audible ones always have an option.
    bool allowsEmptySelection() const { return allowsEmpty_; }
    /// Audible: the DEFAULT=YES option, else the first; legible: the DEFAULT=YES option, else none.
    MediaSelectionOptionPtr defaultOption() const;

    /// The options whose primary language subtag matches one of `preferredLanguages` (case-insensitive), in
    /// preference order, then group order; options without a language never match.
    static std::vector<MediaSelectionOptionPtr> options(const std::vector<MediaSelectionOptionPtr>& from,
                                                        const std::vector<std::string>& preferredLanguages);
    /// The same with foundation::Locale::preferredLanguages().
    static std::vector<MediaSelectionOptionPtr> filteredAndSortedAccordingToPreferredLanguages(
        const std::vector<MediaSelectionOptionPtr>& from);

private:
    std::string characteristic_;
    std::vector<MediaSelectionOptionPtr> options_;
    bool allowsEmpty_;
};

using MediaSelectionGroupPtr = std::shared_ptr<const MediaSelectionGroup>;

/// The groups of an asset, built from a master playlist's renditions (video renditions make no group).
struct MediaSelectionGroups {
    MediaSelectionGroupPtr legible;
    MediaSelectionGroupPtr audible;
    static MediaSelectionGroups fromRenditions(const std::vector<hls::Rendition>& renditions);
};

/// What an item has selected, group by group (a value: copies do not follow later changes).
class MediaSelection {
public:
    MediaSelectionOptionPtr selectedOption(const MediaSelectionGroupPtr& group) const;
    void set(const MediaSelectionGroupPtr& group, MediaSelectionOptionPtr option);

private:
    std::map<const MediaSelectionGroup*, MediaSelectionOptionPtr> selected_;
};

}  // namespace media
