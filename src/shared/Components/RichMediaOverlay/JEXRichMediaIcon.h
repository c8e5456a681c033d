#pragma once
// The two icons card models put into the overlay badge: `collections` (the catalogue's `Series` icon) and `play`
// (`Play`), each as the asset name of its 16-point (`small`), 24-point (`large`) or vector (`image`) rendition.
//
//   JEXRichMediaIcon::collections.image()   // "series/vector"
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orvio {

class JEXRichMediaIcon {
public:
    enum class Kind { collections, play };

    constexpr explicit JEXRichMediaIcon(Kind kind) : kind_(kind) {}
    static const JEXRichMediaIcon collections, play;

    Kind kind() const { return kind_; }

    /// The 16-point rendition's name (always present).
    std::optional<std::string> small() const;
    /// The 24-point rendition's name (always present).
    std::optional<std::string> large() const;
    /// The vector rendition's name.
    std::string image() const;

    friend constexpr bool operator==(JEXRichMediaIcon, JEXRichMediaIcon) = default;

private:
    Kind kind_;
};

inline constexpr JEXRichMediaIcon JEXRichMediaIcon::collections{JEXRichMediaIcon::Kind::collections};
inline constexpr JEXRichMediaIcon JEXRichMediaIcon::play{JEXRichMediaIcon::Kind::play};

}  // namespace orvio

template <>
struct std::hash<orvio::JEXRichMediaIcon> {
    std::size_t operator()(orvio::JEXRichMediaIcon icon) const noexcept {
        return std::hash<int>{}(static_cast<int>(icon.kind()));
    }
};
