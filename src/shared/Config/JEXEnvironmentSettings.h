#pragma once
// The environment settings of the bundle (config/environments.json): per environment entry its type, service
// hosts and addresses, account identities, keys and secrets.
//
// "{services}" in a value stands for the origin of the local stand-in services and "{servicesHost}" for the same
// without scheme; both are filled in when the settings are loaded. A secret may be overridden by the process
// environment variable ORVIO_<KEY IN UPPER SNAKE CASE> (ORVIO_LOGIN_API_KEY). Values are never logged: nothing
// here prints them, and error texts name files and members only.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "shared/Config/JEXEnvironmentType.h"

namespace orvio {

struct JEXEnvironment {
    std::string name;
    JEXEnvironmentType type = JEXEnvironmentType::Production;
    /// Every text member of the entry, placeholders filled in, overrides applied.
    std::map<std::string, std::string> values;

    std::optional<std::string> value(std::string_view key) const;
};

class JEXEnvironmentSettings {
public:
    /// The origin used for "{services}" when none is given: the stand-in executable's default.
    static constexpr const char* kDefaultServicesOrigin = "https://127.0.0.1:8443";
    /// The keys that hold secrets (these may be overridden from the process environment).
    static bool isSecretKey(std::string_view key);
    /// "loginApiKey" -> "ORVIO_LOGIN_API_KEY".
    static std::string overrideVariable(std::string_view key);

    /// Parses the document. Every entry needs a "type" of "production", "staging", "uat" or "test"; a
    /// "production" entry is required. Non-text members are ignored.
    static core::Result<JEXEnvironmentSettings, std::string> parse(
        std::string_view json, std::string_view servicesOrigin,
        const std::map<std::string, std::string>& processEnvironment = {});
    static core::Result<JEXEnvironmentSettings, std::string> load(
        const std::filesystem::path& file, std::string_view servicesOrigin,
        const std::map<std::string, std::string>& processEnvironment = {});

    /// The entry of that name; none when there is no such entry.
    const JEXEnvironment* entry(std::string_view name) const;
    /// The entry selected by a stored environment id: the named entry, or the production entry when the id is
    /// absent or names no entry.
    const JEXEnvironment& select(const std::optional<std::string>& environmentId) const;

    const std::map<std::string, JEXEnvironment, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, JEXEnvironment, std::less<>> entries_;
};

}  // namespace orvio
