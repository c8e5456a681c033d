/*
 * Turns remote configuration text into experiment answers. A look-up reads the text under the
 * experiment's name, accepts it if it names a variant other than the default one, and wraps it in
 * an Experiment bound to this object's register, which it may enter at once. Look-ups read the
 * service directly and do not wait for a fetch; the mutex guards only the recorded fetch status.
 */
#include "analytics/Core/ABTesting/ABTesting.h"

#include "analytics/Core/ABTesting/ExperimentsRegistar.h"
#include "dispatch/Queue.h"

namespace analytics {

std::string describe(ABTestingError error) {
    return error == ABTestingError::ExperimentNotFound ? "experimentNotFound" : "variantNotFound";
}

std::shared_ptr<ABTesting> ABTesting::make(std::shared_ptr<RemoteConfigService> configService,
                                           double minimumRefreshInterval,
                                           std::shared_ptr<ExperimentsRegister> experimentRegister) {
    // The constructor is private, so std::make_shared cannot call it. Shared ownership is
    // required: fetchExperiments relies on weak_from_this.
    std::shared_ptr<ABTesting> testing(new ABTesting(std::move(configService), std::move(experimentRegister)));
    testing->configService_->setMinimumFetchInterval(minimumRefreshInterval);
    return testing;
}

// A null register is replaced by the shared one here, once, and kept for the object's life.
ABTesting::ABTesting(std::shared_ptr<RemoteConfigService> configService,
                     std::shared_ptr<ExperimentsRegister> experimentRegister)
    : configService_(std::move(configService)),
      experimentRegister_(experimentRegister ? std::move(experimentRegister) : ExperimentsRegistar::shared()) {}

void ABTesting::fetchExperiments(std::function<void()> completion) {
    // Held weakly so that a pending fetch does not keep this object alive.
    std::weak_ptr<ABTesting> weakSelf = weak_from_this();
    configService_->fetchConfig(
        [weakSelf, completion = std::move(completion)](ConfigStatus status, std::shared_ptr<const foundation::Error>) {
            // If the object is gone, both the status and the completion are dropped.
            auto self = weakSelf.lock();
            if (!self) return;
            {
                std::lock_guard lock(self->mutex_);
                self->abTestingConfigStatus_ = std::move(status);
            }
            // Queued after the status is stored and the lock released; an empty completion is
            // allowed.
            if (completion) dispatch::Queue::main().async(completion);
        });
}

bool ABTesting::isValidVariant(std::string_view variantRawValue) {
    const auto variant = fromRaw<Variant>(variantRawValue);
    return variant && *variant != Variant::NotInExperiment;
}

core::Result<Experiment, ABTestingError> ABTesting::getExperiment(const std::string& experimentName,
                                                                  bool enterOnValidVariant) const {
    const auto remote = configService_->string(experimentName);
    if (!remote || !isValidVariant(*remote)) return core::fail(ABTestingError::ExperimentNotFound);
    Experiment experiment(experimentName, *remote, experimentRegister_);
    if (enterOnValidVariant) experiment.enterExperiment();
    return experiment;
}

bool ABTesting::isFeatureOn(const std::string& featureName) const {
    const auto remote = configService_->string(featureName);
    return remote && fromRaw<Variant>(*remote).has_value();
}

ABTesting::VariantAnswer ABTesting::isVariantOn(const std::string& experimentName, Variant variant,
                                                bool enterOnValidVariant) const {
    // With entering on, this already enters any valid remote variant, before the comparison:
    // remote "baseline" asked about VariantA is entered, yet the answer is off and carries no
    // experiment.
    auto experiment = getExperiment(experimentName, enterOnValidVariant);
    if (experiment && experiment->variantId() == id(variant)) {
        if (enterOnValidVariant) experiment->enterExperiment();
        return VariantAnswer{true, std::move(*experiment)};
    }
    return VariantAnswer{false, std::nullopt};
}

ConfigStatus ABTesting::configStatus() const {
    std::lock_guard lock(mutex_);
    return abTestingConfigStatus_;
}

}  // namespace analytics
