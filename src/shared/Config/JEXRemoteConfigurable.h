#pragma once
// The remote-configuration source the app reads its switches from: typed values per key, with the bundle's
// defaults under the fetched values. Values are read at every call; safe from any thread.
#include <optional>
#include <string>
#include <string_view>

namespace orvio {

class JEXRemoteConfigurable {
public:
    virtual ~JEXRemoteConfigurable() = default;

    /// The text value; none when neither a fetched nor a default value exists.
    virtual std::optional<std::string> string(std::string_view key) const = 0;
    /// The Boolean reading of the value ("1", "true", "t", "yes", "y", "on" in any case are true, any other text
    /// false); none when there is no value.
    virtual std::optional<bool> boolValue(std::string_view key) const = 0;
    /// The numeric reading of the value (text that is not a number reads 0); none when there is no value.
    virtual std::optional<double> number(std::string_view key) const = 0;
};

}  // namespace orvio
