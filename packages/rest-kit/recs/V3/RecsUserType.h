#pragma once
// Which kind of identifier a V3 request's user id is; written as its raw value ("account_id", "sub_profile_id",
// "user_id", matched exactly).
#include "json/Writer.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class RecsUserType { AccountID, SubprofileID, UserID };

}  // namespace restkit

template <>
struct core::RawValues<restkit::RecsUserType> {
    using T = restkit::RecsUserType;
    static constexpr RawTable<T, 3> table{
        {{T::AccountID, "account_id"}, {T::SubprofileID, "sub_profile_id"}, {T::UserID, "user_id"}}};
};

template <>
struct json::RawValue<restkit::RecsUserType> {
    static std::string_view toRaw(restkit::RecsUserType v) { return core::toRaw(v); }
};
