#pragma once
// Whether this device is linked to an account and, if so, to which one. Stored as a dictionary with a "base"
// discriminator: {"base": "notLinked"} or {"base": "linked", "linkedAccountDetail": {...}}.
#include <variant>

#include "device-link/LinkedAccountDetail.h"
#include "foundation/PropertyList.h"
#include "json/Decoder.h"
#include "json/Writer.h"

namespace devicelink {

class LinkState {
public:
    struct NotLinked {
        friend bool operator==(const NotLinked&, const NotLinked&) = default;
    };
    struct Linked {
        LinkedAccountDetail detail;
        friend bool operator==(const Linked&, const Linked&) = default;
    };
    using Case = std::variant<NotLinked, Linked>;

    LinkState() = default;                               // not linked
    LinkState(Case value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    static LinkState notLinked() { return LinkState(); }
    static LinkState linked(LinkedAccountDetail detail) { return LinkState(Case(Linked{std::move(detail)})); }

    const Case& value() const { return value_; }
    bool isLinked() const { return std::holds_alternative<Linked>(value_); }
    /// The linked account; null when not linked.
    const LinkedAccountDetail* linkedAccountDetail() const {
        const auto* linked = std::get_if<Linked>(&value_);
        return linked ? &linked->detail : nullptr;
    }

    /// "base" must be exactly "notLinked" or "linked"; "linked" needs a decodable "linkedAccountDetail";
    /// "notLinked" never reads it.
    static LinkState decode(json::Reader& r);
    /// The same keys; absent optionals are left out.
    void encode(json::KeyedWriter& w) const;
    friend bool operator==(const LinkState&, const LinkState&) = default;

private:
    Case value_;
};

foundation::PlistValue toPlist(const LinkState& state);
/// The same rules as the JSON form.
core::Result<LinkState, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                 foundation::PlistTag<LinkState>);

}  // namespace devicelink
