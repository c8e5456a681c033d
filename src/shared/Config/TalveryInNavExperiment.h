#pragma once
// Remote-config adapters handed to A/B testing: they read experiment values from the app's remote
// configuration, and ignore fetch-interval and defaults requests (the remote configuration manages both).
#include <memory>

#include "analytics/Core/ABTesting/RemoteConfigService.h"
#include "shared/Config/JEXRemoteConfigurable.h"

namespace orvio {

/// Reads every value from an optional remote configuration; without one, every value is absent and fetches
/// report `Uninitialized`.
class JEXRemoteConfigExperiment : public analytics::RemoteConfigService {
public:
    explicit JEXRemoteConfigExperiment(std::shared_ptr<JEXRemoteConfigurable> remoteConfig)
        : remoteConfig_(std::move(remoteConfig)) {}

    std::any anyValue(std::string_view key) const override;
    std::optional<bool> boolValue(std::string_view key) const override;
    std::optional<foundation::Data> data(std::string_view key) const override;
    std::optional<double> number(std::string_view key) const override;
    std::optional<std::string> string(std::string_view key) const override;
    void fetchConfig(FetchCompletion completion) override;
    void fetchConfigAndActivate(FetchCompletion completion) override;
    void setMinimumFetchInterval(double) override {}
    void setDefaultConfig(std::optional<std::string>) override {}

    const std::shared_ptr<JEXRemoteConfigurable>& remoteConfig() const { return remoteConfig_; }

private:
    std::shared_ptr<JEXRemoteConfigurable> remoteConfig_;
};

/// The experiment that decides whether adult profiles get the Talvery tab.
class TalveryInNavExperiment final : public JEXRemoteConfigExperiment {
public:
    static constexpr const char* experimentNameKey = "talveryInNavExperiment";
    /// Default: the shared configuration's remote configuration.
    TalveryInNavExperiment();
    explicit TalveryInNavExperiment(std::shared_ptr<JEXRemoteConfigurable> remoteConfig)
        : JEXRemoteConfigExperiment(std::move(remoteConfig)) {}
};

}  // namespace orvio
