#pragma once
// The colour theme of a catalogue page or a show. Records read it from a string: anything but "light" is
// `Default`.
#include <optional>
#include <string>

#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class Theme { Default, Light };

}  // namespace restkit

template <>
struct core::RawValues<restkit::Theme> {
    static constexpr RawTable<restkit::Theme, 2> table{
        {{restkit::Theme::Default, "default"}, {restkit::Theme::Light, "light"}}};
};

namespace restkit {

/// The theme a record takes from its soft "theme" string: no text or an unknown text gives `Default`.
inline Theme themeFrom(const std::optional<std::string>& text) {
    if (!text) return Theme::Default;
    return fromRaw<Theme>(*text).value_or(Theme::Default);
}

}  // namespace restkit
