/*
 * Builds the contexts of the experiment events and passes participation on to a register. The two
 * eventContext methods read their values through virtual getters, so every context class derived
 * from the same base yields the same keys. An Experiment carries its own register, and the
 * generator adds the current participants to other events' contexts.
 */
#include "analytics/Core/ABTesting/Experiment.h"

#include <functional>

#include "analytics/Core/ABTesting/ExperimentsRegistar.h"
#include "core/Hash.h"

namespace analytics {

ContextDict ExperimentEventContextProtocol::eventContext() const {
    return ContextDict{
        {std::string(Event::eventFamilyNameKey), ContextValue::text(std::string(toRaw(eventFamily())))},
        {std::string(ExperimentEventContext::ExperimentIdKey), ContextValue::text(experimentId())},
        {std::string(ExperimentEventContext::VariantIdKey), ContextValue::text(variantId())},
    };
}

ContextDict ExperimentConversionEventContextProtocol::eventContext() const {
    return ContextDict{
        {std::string(Event::eventFamilyNameKey), ContextValue::text(std::string(toRaw(eventFamily())))},
        {std::string(ExperimentEventContext::ConversionEventNameKey), ContextValue::text(conversionName())},
    };
}

// A null register is resolved to the shared one here, so replacing the shared register later does
// not move an existing experiment.
Experiment::Experiment(std::string experimentId, std::string variantId,
                       std::shared_ptr<ExperimentsRegister> experimentRegister)
    : experimentId_(std::move(experimentId)),
      variantId_(std::move(variantId)),
      experimentRegister_(experimentRegister ? std::move(experimentRegister) : ExperimentsRegistar::shared()) {}

// Stores the variant's text, so VariantA gives "variant_a", and uses the shared register.
Experiment::Experiment(std::string experimentId, Variant variant)
    : Experiment(std::move(experimentId), std::string(id(variant))) {}

void Experiment::enterExperiment() const {
    experimentRegister_->enterExperiment(*this);
}

void Experiment::leaveExperiment() const {
    experimentRegister_->leaveExperiment(*this);
}

// Leaves the register out, as equality does, so equal experiments hash alike.
std::size_t hashValue(const Experiment& experiment) {
    std::size_t seed = std::hash<std::string>{}(experiment.experimentId());
    return core::hashCombine(seed, std::hash<std::string>{}(experiment.variantId()));
}

std::size_t hashValue(const std::vector<Experiment>& experiments) {
    // Seeded with the count; an empty list therefore hashes to 0.
    std::size_t seed = experiments.size();
    for (const auto& e : experiments) seed = core::hashCombine(seed, hashValue(e));
    return seed;
}

ContextDict ExperimentsContextGenerator::addExperimentsContext(ContextDict context) const {
    // Taken once, so the emptiness check and the stored list agree.
    auto experiments = participatingExperiments();
    if (experiments.empty()) return context;
    context.set(toRaw(ExperimentContextKeys::ExperimentsInfo), ContextValue::typed(std::move(experiments)));
    return context;
}

}  // namespace analytics
