/*
 * Turns a master playlist's renditions into options, sorts these into a legible and an audible
 * group, and records what is selected in each group. Options are shared and immutable, and both
 * the language filter and the selection go by pointer, so two options with equal names and
 * languages stay distinct. A selection is keyed by the group's address: ask with the same group
 * object it was set with, not with an equal one from a second fromRenditions call.
 */
#include "media/MediaSelection.h"

#include <algorithm>

#include "foundation/Locale.h"

namespace media {
namespace {

// Changes ASCII letters only, so the result does not depend on the C locale and other bytes pass
// through as they are.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

/// "en-GB" and "en_GB" → "en".
std::string primarySubtag(std::string_view tag) {
    // Without a separator the search gives npos and substr keeps the whole tag, so "EN" becomes
    // "en"; a tag such as "-GB" gives an empty string.
    return lower(tag.substr(0, tag.find_first_of("-_")));
}

}  // namespace

MediaSelectionOption::MediaSelectionOption(std::string displayName, std::optional<std::string> extendedLanguageTag,
                                           std::vector<std::string> characteristics, bool isDefault,
                                           std::optional<std::string> uri)
    : displayName_(std::move(displayName)),
      extendedLanguageTag_(std::move(extendedLanguageTag)),
      characteristics_(std::move(characteristics)),
      isDefault_(isDefault),
      uri_(std::move(uri)) {}

MediaSelectionOptionPtr MediaSelectionOption::fromRendition(const hls::Rendition& rendition) {
    std::vector<std::string> characteristics = rendition.characteristics;
    if (rendition.type == "CLOSED-CAPTIONS") {
        const std::string mark(kMediaCharacteristicTranscribesSpokenDialog);
        // Added only when the playlist did not list it, so the mark appears once.
        if (std::find(characteristics.begin(), characteristics.end(), mark) == characteristics.end())
            characteristics.push_back(mark);
    }
    return std::make_shared<const MediaSelectionOption>(rendition.name, rendition.language, std::move(characteristics),
                                                        rendition.isDefault, rendition.uri);
}

bool MediaSelectionOption::hasMediaCharacteristic(std::string_view characteristic) const {
    return std::find(characteristics_.begin(), characteristics_.end(), characteristic) != characteristics_.end();
}

MediaSelectionGroup::MediaSelectionGroup(std::string characteristic, std::vector<MediaSelectionOptionPtr> options,
                                         bool allowsEmpty)
    : characteristic_(std::move(characteristic)), options_(std::move(options)), allowsEmpty_(allowsEmpty) {}

MediaSelectionOptionPtr MediaSelectionGroup::defaultOption() const {
    // The first option marked as default wins if several are.
    for (const auto& option : options_)
        if (option->isDefault()) return option;
    // allowsEmpty_ decides here, not the characteristic. A group without options gives null even
    // when it must have a selection.
    if (!allowsEmpty_ && !options_.empty()) return options_.front();
    return nullptr;
}

std::vector<MediaSelectionOptionPtr> MediaSelectionGroup::options(const std::vector<MediaSelectionOptionPtr>& from,
                                                                  const std::vector<std::string>& preferredLanguages) {
    std::vector<MediaSelectionOptionPtr> out;
    for (const auto& language : preferredLanguages) {
        const std::string wanted = primarySubtag(language);
        // An empty subtag would otherwise match options whose own tag is empty.
        if (wanted.empty()) continue;
        // The outer loop sets the order: for "fr", "en" the options en, fr, en-AU come out as fr,
        // en, en-AU.
        for (const auto& option : from) {
            if (!option->extendedLanguageTag() || primarySubtag(*option->extendedLanguageTag()) != wanted) continue;
            // Preferences "en-GB" and "en-US" both reduce to "en", so the second pass meets
            // options that are already listed.
            if (std::find(out.begin(), out.end(), option) == out.end()) out.push_back(option);
        }
    }
    return out;
}

std::vector<MediaSelectionOptionPtr> MediaSelectionGroup::filteredAndSortedAccordingToPreferredLanguages(
    const std::vector<MediaSelectionOptionPtr>& from) {
    return options(from, foundation::Locale::preferredLanguages());
}

MediaSelectionGroups MediaSelectionGroups::fromRenditions(const std::vector<hls::Rendition>& renditions) {
    std::vector<MediaSelectionOptionPtr> legible;
    std::vector<MediaSelectionOptionPtr> audible;
    for (const auto& rendition : renditions) {
        if (rendition.type == "AUDIO") {
            audible.push_back(MediaSelectionOption::fromRendition(rendition));
        } else if (rendition.type == "SUBTITLES" || rendition.type == "CLOSED-CAPTIONS") {
            legible.push_back(MediaSelectionOption::fromRendition(rendition));
        }
    }
    MediaSelectionGroups groups;
    // Without such renditions the pointer stays null, so callers must test the group before using
    // it.
    if (!legible.empty())
        groups.legible = std::make_shared<const MediaSelectionGroup>(std::string(kMediaCharacteristicLegible),
                                                                     std::move(legible), true);
    if (!audible.empty())
        groups.audible = std::make_shared<const MediaSelectionGroup>(std::string(kMediaCharacteristicAudible),
                                                                     std::move(audible), false);
    return groups;
}

MediaSelectionOptionPtr MediaSelection::selectedOption(const MediaSelectionGroupPtr& group) const {
    if (!group) return nullptr;
    auto it = selected_.find(group.get());
    // A group never set and one set to null look the same to the caller: nothing selected.
    return it == selected_.end() ? nullptr : it->second;
}

void MediaSelection::set(const MediaSelectionGroupPtr& group, MediaSelectionOptionPtr option) {
    if (!group) return;
    // A null option is stored and replaces the earlier choice; the entry is not erased.
    selected_[group.get()] = std::move(option);
}

}  // namespace media
