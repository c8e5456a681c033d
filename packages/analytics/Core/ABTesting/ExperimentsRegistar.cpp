/*
 * Keeps an in-memory list of (experiment id, variant id) pairs and posts the experiment events.
 * Entering an experiment checks and extends the list under the mutex, then emits through the
 * register's own emitter, while leaving and resetting change the list silently. Listing copies the
 * pairs under the lock and builds Experiment objects from the copy, each given a pointer back to
 * this register. The free emit functions touch no register state and can be used with any emitter.
 */
#include "analytics/Core/ABTesting/ExperimentsRegistar.h"

#include <algorithm>

#include "analytics/Core/Events/Event.h"

namespace analytics {

namespace {

core::SingletonSlot<ExperimentsRegistar>& experimentsRegistarSlot() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static core::SingletonSlot<ExperimentsRegistar> instance([] { return ExperimentsRegistar::make(); });
    return instance;
}

}  // namespace

void emitExperimentView(const AnalyticsEmitter& emitter, const std::string& experimentId,
                        const std::string& variantId) {
    emitter.emit(toRaw(Event::Experiment::View), ExperimentEventContext(experimentId, variantId).eventContext());
}

void emitExperimentEntered(const AnalyticsEmitter& emitter, const ExperimentEventContextProtocol& experimentContext) {
    emitter.emit(toRaw(Event::Experiment::Entered), experimentContext.eventContext());
}

void emitExperimentConversion(const AnalyticsEmitter& emitter, const std::string& conversionName) {
    emitter.emit(toRaw(Event::Experiment::Conversion), ExperimentConversionEventContext(conversionName).contextInfo());
}

std::shared_ptr<ExperimentsRegistar> ExperimentsRegistar::make(AnalyticsEmitter emitter) {
    // The constructor is protected, so make_shared cannot call it directly; this local subclass
    // exposes it. Shared ownership matters because participatingExperiments() calls
    // shared_from_this(), which throws on an object no shared_ptr owns.
    struct Constructible : ExperimentsRegistar {
        explicit Constructible(AnalyticsEmitter e) : ExperimentsRegistar(std::move(e)) {}
    };
    return std::make_shared<Constructible>(std::move(emitter));
}

std::shared_ptr<ExperimentsRegistar> ExperimentsRegistar::shared() {
    return experimentsRegistarSlot().get();
}

core::ScopedOverride<ExperimentsRegistar> ExperimentsRegistar::overrideForTest(
    std::shared_ptr<ExperimentsRegistar> replacement) {
    return core::ScopedOverride<ExperimentsRegistar>(experimentsRegistarSlot(), std::move(replacement));
}

void ExperimentsRegistar::enterExperiment(const Experiment& experiment) {
    {
        std::lock_guard lock(mutex_);
        const std::string id = experiment.experimentId();
        // Only the id is compared: after ("x", "a") is entered, entering ("x", "b") keeps "a" and
        // emits nothing. The check and the insertion share one lock, so two threads cannot both
        // add the same id.
        const bool known =
            std::any_of(register_.begin(), register_.end(), [&id](const auto& entry) { return entry.first == id; });
        if (known) return;
        register_.emplace_back(id, experiment.variantId());
    }
    // The mutex is not recursive, so a receiver that called back into this register from the emit
    // would deadlock if the lock were still held.
    emitExperimentEntered(emitter_, experiment);
}

void ExperimentsRegistar::leaveExperiment(const Experiment& experiment) {
    std::lock_guard lock(mutex_);
    const auto entry = std::make_pair(experiment.experimentId(), experiment.variantId());
    // The whole pair must match, so leaving ("x", "b") while ("x", "a") is registered removes
    // nothing.
    std::erase(register_, entry);
}

std::vector<Experiment> ExperimentsRegistar::participatingExperiments() const {
    std::vector<std::pair<std::string, std::string>> entries;
    {
        std::lock_guard lock(mutex_);
        entries = register_;
    }
    // In a const method shared_from_this() yields a pointer to const, but the experiments need a
    // register they can change.
    auto self = std::const_pointer_cast<ExperimentsRegistar>(shared_from_this());
    std::vector<Experiment> experiments;
    experiments.reserve(entries.size());
    for (auto& [id, variant] : entries) experiments.emplace_back(std::move(id), std::move(variant), self);
    return experiments;
}

void ExperimentsRegistar::reset() {
    std::lock_guard lock(mutex_);
    register_.clear();
}

}  // namespace analytics
