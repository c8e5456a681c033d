#pragma once
// The kind of a linked account. Read leniently: any text other than the two raw values, or a value that is not
// text at all, is a standard account.
#include <optional>
#include <string_view>

#include "core/RawTable.h"
#include "foundation/PropertyList.h"
#include "json/Value.h"

namespace devicelink {

using core::fromRaw;
using core::toRaw;

enum class AccountType { Standard, Kid };

}  // namespace devicelink

/// "JEX_Standard", "JEX_Kid"; `fromRaw` gives the case whose raw value equals the text exactly, or none.
template <>
struct core::RawValues<devicelink::AccountType> {
    using T = devicelink::AccountType;
    static constexpr RawTable<T, 2> table{{{T::Standard, "JEX_Standard"}, {T::Kid, "JEX_Kid"}}};
};

namespace devicelink {

/// The lenient reading: the exact raw value's case, else Standard (also for numbers, booleans, objects).
AccountType accountTypeLenient(const json::Value& value);

foundation::PlistValue toPlist(AccountType type);
/// Never fails: a text that is not a raw value, or another kind, is Standard.
core::Result<AccountType, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                   foundation::PlistTag<AccountType>);

}  // namespace devicelink
