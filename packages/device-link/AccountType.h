#pragma once
// The kind of a linked account. Read leniently: any text other than the two raw values, or a value that is not
// text at all, is a standard account.
#include <optional>
#include <string_view>

#include "foundation/PropertyList.h"
#include "json/Value.h"

namespace devicelink {

enum class AccountType { Standard, Kid };

/// "JEX_Standard", "JEX_Kid".
std::string_view toRaw(AccountType type);
/// The case whose raw value equals the text exactly, or none.
std::optional<AccountType> accountTypeFromRaw(std::string_view raw);
/// The lenient reading: the exact raw value's case, else Standard (also for numbers, booleans, objects).
AccountType accountTypeLenient(const json::Value& value);

foundation::PlistValue toPlist(AccountType type);
/// Never fails: a text that is not a raw value, or another kind, is Standard.
core::Result<AccountType, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                   foundation::PlistTag<AccountType>);

}  // namespace devicelink
