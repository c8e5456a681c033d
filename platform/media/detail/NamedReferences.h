#pragma once
// HTML's named character references, for reading cue text. Not part of the public interface.
#include <span>
#include <string_view>

namespace media::detail {

/// A name as HTML lists it (with its ";", or a legacy name without one) and the one or two code points it stands
/// for (`second` is 0 for one).
struct NamedReference {
    std::string_view name;
    char32_t first;
    char32_t second;
};

/// Every named reference of HTML, sorted by name (byte order). Written by scripts/named-references.
std::span<const NamedReference> namedReferences();

}  // namespace media::detail
