/*
 * Converts account types between the enum and stored or received values; both readers share one
 * fallback, so "JEX_Kid" gives Kid while "jex_kid", an empty text or a number gives Standard, and
 * a caller cannot tell a fallback from a real Standard.
 */
#include "device-link/AccountType.h"

namespace devicelink {

AccountType accountTypeLenient(const json::Value& value) {
    const std::string* text = value.ifString();
    if (text == nullptr) return AccountType::Standard;
    return fromRaw<AccountType>(*text).value_or(AccountType::Standard);
}

foundation::PlistValue toPlist(AccountType type) {
    return foundation::PlistValue(toRaw(type));
}

core::Result<AccountType, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                   foundation::PlistTag<AccountType>) {
    const std::string* text = value.text();
    if (text == nullptr) return AccountType::Standard;
    return fromRaw<AccountType>(*text).value_or(AccountType::Standard);
}

}  // namespace devicelink
