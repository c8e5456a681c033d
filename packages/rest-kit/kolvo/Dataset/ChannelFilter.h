#pragma once
// A child profile's channel filter: channel ids joined by "," (the profile screens write them without blanks).
// Screens read the text in different ways: the profile editor keeps every piece as it stands, the parental
// filter trims blanks and keeps only known ids, the search filter lower-cases. Every reader goes through
// `ChannelFilter::parse` with the options it needs; `allows` is the one test of whether a filter admits a channel
// or a tag.
#include <string>
#include <string_view>
#include <vector>

namespace restkit {

struct ChannelFilter {
    struct ParseOptions {
        /// Remove spaces and tabs from both ends of each piece.
        bool trimBlanks = false;
        /// Leave out pieces that are empty (after trimming, when asked).
        bool dropEmpty = false;
        /// Lower-case each piece (after trimming, when asked).
        bool lowercase = false;
    };

    /// The text split at every ","; an empty text gives one empty piece unless empty pieces are dropped.
    static std::vector<std::string> parse(std::string_view filter, ParseOptions options);
    /// The pieces joined with ",", nothing added or removed.
    static std::string join(const std::vector<std::string>& ids);
    /// Whether `candidate` is one of the filter's ids: pieces trimmed of blanks, empty pieces dropped, whole ids
    /// compared case-sensitively. An empty candidate is never allowed.
    static bool allows(std::string_view filter, std::string_view candidate);
};

}  // namespace restkit
