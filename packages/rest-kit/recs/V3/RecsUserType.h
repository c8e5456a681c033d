#pragma once
// Which kind of identifier a V3 request's user id is; written as its raw value.
#include <optional>
#include <string_view>

#include "json/Writer.h"

namespace restkit {

enum class RecsUserType { AccountID, SubprofileID, UserID };

/// Exact, case-sensitive match of "account_id", "sub_profile_id" or "user_id".
std::optional<RecsUserType> recsUserTypeFromRaw(std::string_view raw);
std::string_view toRaw(RecsUserType type);

}  // namespace restkit

template <>
struct json::RawValue<restkit::RecsUserType> {
    static std::string_view toRaw(restkit::RecsUserType v) { return restkit::toRaw(v); }
};
