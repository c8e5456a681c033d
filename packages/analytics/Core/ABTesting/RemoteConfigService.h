#pragma once
// The remote-configuration service that A/B testing reads experiments from. The app's remote-config adapter is
// the conformer; tests use a fake.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Data.h"
#include "foundation/Error.h"

namespace analytics {

/// The status a remote-configuration service reports at the end of a fetch.
struct ConfigStatus {
    enum class Kind { FailedToFetch, Uninitialized, Fetching, Fetched, UnexpectedFetchStatusReturned };
    Kind kind = Kind::Uninitialized;
    /// Only with `FailedToFetch`, and optional there.
    std::shared_ptr<const foundation::Error> error;

    static ConfigStatus failedToFetch(std::shared_ptr<const foundation::Error> e = nullptr) {
        return {Kind::FailedToFetch, std::move(e)};
    }
    static ConfigStatus of(Kind k) { return {k, nullptr}; }
};

class RemoteConfigService {
public:
    /// Called once when a fetch ends, on any thread.
    using FetchCompletion = std::function<void(ConfigStatus, std::shared_ptr<const foundation::Error>)>;

    virtual ~RemoteConfigService() = default;
    /// Any value under the key (empty when there is none).
    virtual std::any anyValue(std::string_view key) const = 0;
    virtual std::optional<bool> boolValue(std::string_view key) const = 0;
    virtual std::optional<foundation::Data> data(std::string_view key) const = 0;
    virtual std::optional<double> number(std::string_view key) const = 0;
    /// The current remote text for the key, or absent.
    virtual std::optional<std::string> string(std::string_view key) const = 0;
    virtual void fetchConfig(FetchCompletion completion) = 0;
    virtual void fetchConfigAndActivate(FetchCompletion completion) = 0;
    virtual void setMinimumFetchInterval(double seconds) = 0;
    virtual void setDefaultConfig(std::optional<std::string> plistName) = 0;
};

}  // namespace analytics
