#pragma once
// The two entry points of the sign-up prompt, each with its path component: "onboarding", "add-to-watchlist".
#include <optional>
#include <string_view>

namespace orvio {

enum class JEXSignUpPromptType { onboarding, addToWatchlist };

std::string_view pathComponent(JEXSignUpPromptType type);
/// Exact, case-sensitive match of a path component; none for anything else.
std::optional<JEXSignUpPromptType> signUpPromptTypeFromPathComponent(std::string_view component);

inline std::string_view pathComponent(JEXSignUpPromptType type) {
    return type == JEXSignUpPromptType::onboarding ? "onboarding" : "add-to-watchlist";
}

inline std::optional<JEXSignUpPromptType> signUpPromptTypeFromPathComponent(std::string_view component) {
    if (component == "onboarding") return JEXSignUpPromptType::onboarding;
    if (component == "add-to-watchlist") return JEXSignUpPromptType::addToWatchlist;
    return std::nullopt;
}

}  // namespace orvio
