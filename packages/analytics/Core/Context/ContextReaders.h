#pragma once
// The one set of readers the reporters' mappers use on a context dictionary. Each read is exact (a value of
// another kind reads as absent, as `get_as` does) and gives an optional copy, so a mapper writes
//
//   setIf(layer, "e_uri", readers::text(c, "UserEventElement"));
//   p["u_accounttype"] = readers::accountTypeText(c).value_or("unknown");
//
// The consent entries are typed: "consented" holds a `ConsentStatus` and "accountType" an
// `AccountDetails::AccountType`; the readers here are the only place the mappers cast them back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/Context/UserDetails.h"

namespace analytics::readers {

/// The value under `key` when it is of type T exactly (a storage kind or a typed value), else none.
template <class T>
std::optional<T> value(const ContextDict& context, std::string_view key) {
    if (const T* found = get_as<T>(context, key)) return *found;
    return std::nullopt;
}

inline std::optional<std::string> text(const ContextDict& context, std::string_view key) {
    return value<std::string>(context, key);
}
/// The text under `key`, else the text under `fallback`.
inline std::optional<std::string> firstText(const ContextDict& context, std::string_view key,
                                            std::string_view fallback) {
    if (auto found = text(context, key)) return found;
    return text(context, fallback);
}
inline std::optional<double> number(const ContextDict& context, std::string_view key) {
    return value<double>(context, key);
}
inline std::optional<std::int64_t> integer(const ContextDict& context, std::string_view key) {
    return value<std::int64_t>(context, key);
}
inline std::optional<bool> flag(const ContextDict& context, std::string_view key) {
    return value<bool>(context, key);
}
inline const std::vector<std::string>* textList(const ContextDict& context, std::string_view key) {
    return get_as<std::vector<std::string>>(context, key);
}

/// The typed consent status under "consented", none when absent or of another type.
inline std::optional<ConsentStatus> consentStatus(const ContextDict& context) {
    return value<ConsentStatus>(context, UserConsent::InfoKeys::consented);
}
/// The typed account type under "accountType", none when absent or of another type (a raw text included).
inline std::optional<AccountDetails::AccountType> accountType(const ContextDict& context) {
    return value<AccountDetails::AccountType>(context, UserConsent::InfoKeys::accountType);
}
/// The raw text of the typed account type ("JEX_Standard", "JEX_Kid"), none without one.
inline std::optional<std::string> accountTypeText(const ContextDict& context) {
    if (auto type = accountType(context)) return std::string(toRaw(*type));
    return std::nullopt;
}

}  // namespace analytics::readers
