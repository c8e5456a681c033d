#include "device-link/AccountType.h"

#include <array>
#include <utility>

namespace devicelink {

namespace {

constexpr std::array<std::pair<AccountType, std::string_view>, 2> kAccountType{{
    {AccountType::Standard, "JEX_Standard"},
    {AccountType::Kid, "JEX_Kid"},
}};

}  // namespace

std::string_view toRaw(AccountType type) {
    for (const auto& [value, raw] : kAccountType) {
        if (value == type) return raw;
    }
    return kAccountType.front().second;
}

std::optional<AccountType> accountTypeFromRaw(std::string_view raw) {
    for (const auto& [value, text] : kAccountType) {
        if (text == raw) return value;
    }
    return std::nullopt;
}

AccountType accountTypeLenient(const json::Value& value) {
    const std::string* text = value.ifString();
    if (text == nullptr) return AccountType::Standard;
    return accountTypeFromRaw(*text).value_or(AccountType::Standard);
}

foundation::PlistValue toPlist(AccountType type) { return foundation::PlistValue(toRaw(type)); }

core::Result<AccountType, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                   foundation::PlistTag<AccountType>) {
    const std::string* text = value.text();
    if (text == nullptr) return AccountType::Standard;
    return accountTypeFromRaw(*text).value_or(AccountType::Standard);
}

}  // namespace devicelink
