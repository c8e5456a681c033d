#pragma once
// One value of remote configuration as the app reads it: the text that was served or defaulted, where it came
// from, and its conversions.
#include <optional>
#include <string>

#include "foundation/Data.h"
#include "json/Value.h"

namespace firebase {

enum class RemoteConfigSource { Remote, Default, Static };

class RemoteConfigValue {
public:
    /// No value: source Static, no text.
    RemoteConfigValue() = default;
    RemoteConfigValue(std::string text, RemoteConfigSource source) : text_(std::move(text)), source_(source) {}

    /// Remote (activated), Default (from the defaults) or Static (neither has the key).
    RemoteConfigSource source() const { return source_; }
    /// Absent when neither the activated values nor the defaults have the key.
    const std::optional<std::string>& stringValue() const { return text_; }
    /// True for "true", "t", "yes", "y", "on" and "1" in any case (surrounding spaces ignored); else false.
    bool boolValue() const;
    /// The whole text as a decimal number (surrounding spaces ignored); 0 when it is not one.
    double numberValue() const;
    /// The text's bytes (empty without a value).
    foundation::Data dataValue() const;
    /// The text parsed as JSON; absent without a value or when it is not JSON.
    std::optional<json::Value> jsonValue() const;

    friend bool operator==(const RemoteConfigValue&, const RemoteConfigValue&) = default;

private:
    std::optional<std::string> text_;
    RemoteConfigSource source_ = RemoteConfigSource::Static;
};

}  // namespace firebase
