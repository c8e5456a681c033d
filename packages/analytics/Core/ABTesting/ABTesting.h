#pragma once
// A/B experiments decided by remote configuration: the remote text under an experiment's name names the
// variant this installation is in. Look-ups run synchronously on the caller's thread.
//
//   auto ab = ABTesting::make(remoteConfig);                     // sets the minimum fetch interval (3 s)
//   auto [on, experiment] = ab->isVariantOn("extra_tab", Variant::VariantA);   // enters the experiment
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/ABTesting/Experiment.h"
#include "analytics/Core/ABTesting/RemoteConfigService.h"
#include "analytics/Core/ABTesting/Variant.h"
#include "core/Result.h"

namespace analytics {

enum class ABTestingError { ExperimentNotFound, VariantNotFound };

/// "experimentNotFound" / "variantNotFound".
std::string describe(ABTestingError error);

class ABTesting : public std::enable_shared_from_this<ABTesting> {
public:
    static constexpr double DefaultThreeSecondRefreshInterval = 3.0;

    struct VariantAnswer {
        bool isOn = false;
        std::optional<Experiment> experiment;
    };

    /// Stores the service and sets its minimum fetch interval; starts no fetch. Experiments are entered into
    /// `experimentRegister` (by default the shared register).
    static std::shared_ptr<ABTesting> make(std::shared_ptr<RemoteConfigService> configService,
                                           double minimumRefreshInterval = DefaultThreeSecondRefreshInterval,
                                           std::shared_ptr<ExperimentsRegister> experimentRegister = nullptr);

    /// Fetches the remote configuration; when the service answers and this object still exists, records the
    /// reported status and runs `completion` on the main queue.
    void fetchExperiments(std::function<void()> completion);

    /// True for the text of any variant but "default".
    static bool isValidVariant(std::string_view variantRawValue);

    /// The experiment named by the remote text, entered when `enterOnValidVariant` is set; `ExperimentNotFound`
    /// when there is no remote text or it is no valid variant.
    core::Result<Experiment, ABTestingError> getExperiment(const std::string& experimentName,
                                                           bool enterOnValidVariant = true) const;

    /// Whether the remote text is the text of any variant, "default" included. Enters nothing.
    bool isFeatureOn(const std::string& featureName) const;

    /// Whether the installation is in `variant` of the experiment. With `enterOnValidVariant` set, a valid
    /// remote variant is entered whichever it is; with it clear, nothing is entered.
    VariantAnswer isVariantOn(const std::string& experimentName, Variant variant,
                              bool enterOnValidVariant = true) const;

    /// The status the latest completed fetch reported (`Uninitialized` before any).
    ConfigStatus configStatus() const;

private:
    ABTesting(std::shared_ptr<RemoteConfigService> configService,
              std::shared_ptr<ExperimentsRegister> experimentRegister);

    std::shared_ptr<RemoteConfigService> configService_;
    std::shared_ptr<ExperimentsRegister> experimentRegister_;
    mutable std::mutex mutex_;
    ConfigStatus abTestingConfigStatus_ = ConfigStatus::of(ConfigStatus::Kind::Uninitialized);
};

}  // namespace analytics
