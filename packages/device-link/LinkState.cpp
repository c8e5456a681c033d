/*
 * Converts a link state to and from JSON and property lists. Both forms have the same shape: a
 * base entry that says linked or notLinked, and the account detail beside it only when linked.
 * Reading goes by base first, so a not linked record needs no detail, and an unknown base is an
 * error instead of passing for not linked.
 */
#include "device-link/LinkState.h"

#include <string_view>

namespace devicelink {

namespace {

// The coded form's keys and the discriminator's raw values.
namespace CodingKeys {
constexpr const char* base = "base";
constexpr const char* linkedAccountDetail = "linkedAccountDetail";
}  // namespace CodingKeys

namespace Base {
constexpr std::string_view notLinked = "notLinked";
constexpr std::string_view linked = "linked";
}  // namespace Base

}  // namespace

// Failures are recorded in the reader, and the returned state then means nothing. That includes a
// failure in the detail, which is not checked here, so the caller must look at the reader before
// using the result.
LinkState LinkState::decode(json::Reader& r) {
    const std::string base = r.req<std::string>(CodingKeys::base);
    if (!r.ok()) return LinkState();
    if (base == Base::notLinked) return LinkState();
    if (base != Base::linked) {
        r.failCorrupted("Cannot initialize Base from invalid String value " + base);
        return LinkState();
    }
    auto detail = r.req<LinkedAccountDetail>(CodingKeys::linkedAccountDetail);
    return LinkState::linked(std::move(detail));
}

void LinkState::encode(json::KeyedWriter& w) const {
    if (const auto* detail = linkedAccountDetail()) {
        w.encode(CodingKeys::base, Base::linked);
        w.encode(CodingKeys::linkedAccountDetail, *detail);
    } else {
        w.encode(CodingKeys::base, Base::notLinked);
    }
}

foundation::PlistValue toPlist(const LinkState& state) {
    foundation::PlistRecordWriter writer;
    if (const auto* detail = state.linkedAccountDetail()) {
        writer.field(CodingKeys::base, std::string(Base::linked));
        writer.field(CodingKeys::linkedAccountDetail, *detail);
    } else {
        writer.field(CodingKeys::base, std::string(Base::notLinked));
    }
    return writer.finish();
}

// The first finish is called after base alone, so an absent detail is no error for notLinked. The
// second covers the detail: a record with only base set to linked passes the first and fails
// there.
core::Result<LinkState, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                 foundation::PlistTag<LinkState>) {
    std::string base;
    foundation::PlistRecordReader reader(value);
    reader.field(CodingKeys::base, base);
    if (auto done = reader.finish(); !done) return core::fail(done.error());
    if (base == Base::notLinked) return LinkState();
    if (base != Base::linked) {
        return core::fail(foundation::PropertyListError{foundation::PropertyListError::Kind::TypeMismatch,
                                                        "\"base\": not a link state: " + base});
    }
    LinkedAccountDetail detail;
    reader.field(CodingKeys::linkedAccountDetail, detail);
    if (auto done = reader.finish(); !done) return core::fail(done.error());
    return LinkState::linked(std::move(detail));
}

}  // namespace devicelink
