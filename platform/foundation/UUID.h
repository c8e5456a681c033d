#pragma once
// UUID: 128 bits shown as upper-case 8-4-4-4-12 hex text.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    /// A random (version 4, RFC 4122 variant) UUID.
    static UUID random();
    /// 00000000-0000-0000-0000-000000000000
    static UUID zero() { return UUID(Bytes{}); }
    /// 8-4-4-4-12 hex digits in either case; absent for anything else (no braces, no spaces).
    static std::optional<UUID> parse(std::string_view text);

    explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    /// Upper-case "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string text() const;
    const Bytes& bytes() const { return bytes_; }

    friend bool operator==(const UUID&, const UUID&) = default;
    friend std::strong_ordering operator<=>(const UUID&, const UUID&) = default;

private:
    Bytes bytes_;
};

}  // namespace foundation

template <>
struct std::hash<foundation::UUID> {
    std::size_t operator()(const foundation::UUID& uuid) const noexcept {
        std::size_t h = 0;
        for (const auto b : uuid.bytes()) h = h * 131 + b;
        return h;
    }
};
