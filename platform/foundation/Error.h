#pragma once
// Error objects: a domain, a code and a user-info dictionary, held as std::shared_ptr<const Error>. App errors
// derive from Error and override the accessors so that they bridge like any other error.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "foundation/Data.h"

namespace foundation {

class Error;
using ErrorPtr = std::shared_ptr<const Error>;

struct UserInfoValue;
/// User info: text keys, ordered so that descriptions are deterministic.
using UserInfo = std::map<std::string, UserInfoValue, std::less<>>;
using UserInfoPtr = std::shared_ptr<const UserInfo>;

/// One user-info value: text, integer, floating point, flag, bytes, a nested dictionary or a nested error.
/// A string literal becomes text and an integer literal an int64 (never a flag or a double).
struct UserInfoValue : std::variant<std::string, std::int64_t, double, bool, Data, UserInfoPtr, ErrorPtr> {
    using variant::variant;
};

/// The value under `key` when it holds exactly a T; nullptr otherwise (absent or another type).
template <class T>
const T* userInfoGet(const UserInfo& info, std::string_view key) {
    auto it = info.find(key);
    if (it == info.end()) return nullptr;
    return std::get_if<T>(&static_cast<const UserInfoValue::variant&>(it->second));
}

inline constexpr std::string_view kLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr std::string_view kErrorFailingURLKey = "NSErrorFailingURLKey";
inline constexpr std::string_view kErrorFailingURLStringKey = "NSErrorFailingURLStringKey";
inline constexpr std::string_view kUnderlyingErrorKey = "NSUnderlyingError";
/// Developer detail (never shown to users); descriptions include it.
inline constexpr std::string_view kDebugDescriptionKey = "NSDebugDescription";

class Error {
public:
    Error(std::string domain, std::int64_t code, UserInfo userInfo = {});
    virtual ~Error() = default;

    static ErrorPtr make(std::string domain, std::int64_t code, UserInfo userInfo = {});

    virtual std::string domain() const;
    virtual std::int64_t code() const;
    virtual UserInfo userInfo() const;
    /// The "NSLocalizedDescription" entry, else "The operation couldn’t be completed. (<domain> error <code>.)".
    /// Secrets in URLs are masked.
    virtual std::string localizedDescription() const;

    /// `Error Domain=<domain> Code=<code> "<description>" UserInfo={key=value, ...}` with secrets masked.
    std::string debugDescription() const;
    /// The failing URL text from the user info (unmasked: for retrying, never for printing).
    std::optional<std::string> failingURLString() const;
    /// The "NSUnderlyingError" entry, or nullptr.
    ErrorPtr underlyingError() const;

protected:
    /// For app errors that override every accessor.
    Error() = default;

private:
    std::string domain_;
    std::int64_t code_ = 0;
    UserInfo userInfo_;
};

/// The text with the values of the query items "apikey", "key", "hdnea" and "sig" (any case) replaced by "***".
/// Works on a URL text or on any text containing URLs.
std::string maskSecrets(std::string_view text);

/// A user-info value as descriptions print it (texts masked, bytes as "<n bytes>", errors as their debug text).
std::string describeUserInfoValue(const UserInfoValue& value);

}  // namespace foundation
