// The marks' home spells them out: that is what it is for.
#include <string_view>

inline constexpr std::string_view kPhrases = " \u00b7 ";
inline constexpr std::string_view kCards = " | ";
inline constexpr std::string_view kFocused = "* ";
inline constexpr std::string_view kController = "@";
