#pragma once
// The app's localised strings, and the keys of the in-player recommendation and the featured card.
#include <string>
#include <vector>

namespace orvio {

/// The main bundle's text for `key` in `table` ("Localizable" by default); the key itself when missing.
std::string localizedString(const std::string& key, const std::string& table = "Localizable");
/// The localised text used as a format: each "%@" (or "%1$@", "%2$@"...) takes the next (or the numbered)
/// argument; "%%" is a percent sign. Arguments beyond the format are ignored, missing ones leave "".
std::string localizedFormattedString(const std::string& key, const std::vector<std::string>& arguments,
                                     const std::string& table = "Localizable");

namespace LocalizableKeys {
namespace Player::Recommendation {
inline constexpr const char* accept = "player.recommendation.accept";
inline constexpr const char* reject = "player.recommendation.reject";
inline constexpr const char* topLabel = "player.recommendation.topLabel";
inline constexpr const char* episodes = "player.recommendation.episodes";
}  // namespace Player::Recommendation
namespace FeaturedCard {
inline constexpr const char* playButton = "featuredcard.playButton";
inline constexpr const char* playButtonHint = "featuredcard.playButton.hint";
}  // namespace FeaturedCard
}  // namespace LocalizableKeys

}  // namespace orvio
